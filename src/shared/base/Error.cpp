#include "Error.h"

#include "MyExtensions.h"

#include <locale.h>
#include <string.h>

namespace brellow {

namespace {

constexpr const char* kContext = "brellow::Error";

// The errno's text in the locale the program runs in (translated where the
// C library's own translations are installed); thread-safe, unlike strerror.
std::string localErrnoText(int code)
{
    return ::strerror_l(code, ::uselocale(locale_t(0)));
}

} // namespace

std::string errnoText(int code)
{
    // strerrordesc_np never translates; unknown numbers get a name of their own.
    if (const char* text = ::strerrordesc_np(code))
        return text;
    return "error " + std::to_string(code);
}

ErrorArgument ErrorArgument::size(std::uint64_t bytes)
{
    return {sizeText(bytes), shownSize(bytes)};
}

ErrorArgument ErrorArgument::count(std::uint64_t value)
{
    return {std::to_string(value), shownNumber(value)};
}

Error::Error(const char* what, std::string file, int code, std::vector<ErrorArgument> arguments)
    : mWhat(what)
    , mFile(std::move(file))
    , mCode(code)
    , mArguments(std::move(arguments))
{
}

Error::Error(const Error& other)
    : mWhat(other.mWhat)
    , mFile(other.mFile)
    , mCode(other.mCode)
    , mArguments(other.mArguments)
    , mCause(other.mCause ? std::make_unique<Error>(*other.mCause) : nullptr)
{
}

Error& Error::operator=(const Error& other)
{
    if (this != &other)
        *this = Error(other);
    return *this;
}

Error& Error::because(Error cause)
{
    mCause = std::make_unique<Error>(std::move(cause));
    return *this;
}

std::string Error::message() const
{
    return text(false);
}

std::string Error::shown() const
{
    return text(true);
}

std::string Error::text(bool translated) const
{
    // "%1" is the file, "%2" on the arguments.
    std::vector<std::string> words {escapedString(mFile)};
    for (const ErrorArgument& argument : mArguments)
        words.push_back(translated ? argument.shown : argument.english);
    std::string result = withArguments(translated ? translate(kContext, mWhat) : std::string(mWhat), words);
    if (mCause)
        result += ": " + mCause->text(translated);
    if (mCode != 0)
        result += ": " + (translated ? localErrnoText(mCode) : errnoText(mCode));
    return result;
}

} // namespace brellow
