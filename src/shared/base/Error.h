#pragma once
// The one way the core reports a failure upward: what could not be done, the
// file it concerns, the system's error number when a system call failed, and
// the failure beneath it, if any. It reads two ways: message() in English for
// the log, shown() in the user's language for a window or the command line.
//
// Thin wrappers of one system call (renameNoReplace, writeAll, ...) keep the
// system's own convention (false or -1 with errno), like the calls they wrap;
// whatever gives a failure to someone who reports it gives an Error.
//
//     return Error(QT_TRANSLATE_NOOP("brellow::Error", "cannot create %1"), folder, errno);
//     // English: "cannot create /home/me/a: Permission denied"
//
// The text is marked so that lupdate finds it; it is an English phrase that
// reads after "Could not restore notes.txt: ", with "%1" for the file (escaped
// as escapedString writes it) and "%2".. for the arguments.

#include "Translation.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace brellow {

// A word or number inside an error's text, in English and as the user reads
// it (a size "1.2 MB" and "1,2 MB"); a plain string reads the same both ways.
struct ErrorArgument {
    ErrorArgument(std::string text) : english(text), shown(std::move(text)) {} // NOLINT: the same both ways
    ErrorArgument(const char* text) : ErrorArgument(std::string(text)) {}      // NOLINT
    ErrorArgument(std::string inEnglish, std::string inLanguage)
        : english(std::move(inEnglish))
        , shown(std::move(inLanguage))
    {
    }
    // A size in bytes, as sizeText and shownSize write it.
    static ErrorArgument size(std::uint64_t bytes);
    // A count, as a number.
    static ErrorArgument count(std::uint64_t value);

    std::string english;
    std::string shown;
};

class Error {
public:
    // what: a text marked with QT_TRANSLATE_NOOP("brellow::Error", ...); file
    // fills "%1" (escaped), arguments "%2" on; code is an errno, or 0 when no
    // system call failed.
    explicit Error(const char* what, std::string file = {}, int code = 0, std::vector<ErrorArgument> arguments = {});

    // An errno's failure: "cannot open %1" with the current errno.
    static Error fromErrno(const char* what, std::string file, int code = errno)
    {
        return Error(what, std::move(file), code);
    }

    // This failure, happening because of cause ("cannot move a into b: …").
    Error& because(Error cause);

    int code() const { return mCode; }
    const std::string& file() const { return mFile; }
    const Error* cause() const { return mCause.get(); }

    // In English, for the log: "cannot create /x/y: Permission denied".
    std::string message() const;
    // In the user's language, for a window or the command line.
    std::string shown() const;

    Error(const Error& other);
    Error& operator=(const Error& other);
    Error(Error&&) noexcept = default;
    Error& operator=(Error&&) noexcept = default;
    ~Error() = default;

private:
    std::string text(bool translated) const;

    const char* mWhat;
    std::string mFile;
    int mCode = 0;
    std::vector<ErrorArgument> mArguments;
    std::unique_ptr<Error> mCause;
};

// A value or the Error that kept it from being made; the names are those of
// C++23's std::expected, so code reads the same once the project moves on.
template <typename T>
class Result {
public:
    Result(T value) : mValue(std::move(value)) {}     // NOLINT: a value is a result
    Result(Error error) : mValue(std::move(error)) {} // NOLINT: so is a failure

    bool has_value() const { return mValue.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(mValue); }
    const T& value() const& { return std::get<0>(mValue); }
    T&& value() && { return std::get<0>(std::move(mValue)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const& { return std::get<1>(mValue); }
    Error&& error() && { return std::get<1>(std::move(mValue)); }

private:
    std::variant<T, Error> mValue;
};

// Success, or the Error: for work that makes no value.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : mError(std::move(error)) {} // NOLINT: a failure is a result

    bool has_value() const { return !mError; }
    explicit operator bool() const { return has_value(); }
    const Error& error() const& { return *mError; }
    Error&& error() && { return std::move(*mError); }

private:
    std::optional<Error> mError;
};

// The English text of an errno, whatever the locale: for log lines.
std::string errnoText(int code);

} // namespace brellow
