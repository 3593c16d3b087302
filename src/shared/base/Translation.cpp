/*
 * Gives texts, counts, sizes and times the form the user reads, through one program-wide
 * Localization whose function pointers may each be null. The display functions test the pointer
 * they need at call time and fall back to English or locale-free output, so a partly filled
 * Localization works too. Overloads without a language forward the installed one to those that
 * take it. That shared state is read without a lock, so it must be set before other threads show
 * texts.
 */
#include "Translation.h"

#include "ClockTime.h"
#include "MyExtensions.h"

#include <climits>

namespace brellow {

namespace {

Localization gLocalization;

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains from is not
    // replaced again. An empty from would match forever.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The English text of a count: "(s)" goes for one and is "s" otherwise.
std::string englishCount(const char* source, int n)
{
    std::string text = source;
    replaceAll(text, "(s)", n == 1 ? "" : "s");
    replaceAll(text, "%Ln", shownNumber(static_cast<std::uint64_t>(n)));
    replaceAll(text, "%n", std::to_string(n));
    return text;
}

} // namespace

void setLocalization(const Localization& localization)
{
    gLocalization = localization;
}

std::string translate(const char* context, const char* source, const char* disambiguation, int n)
{
    return translate(gLocalization, context, source, disambiguation, n);
}

const Localization& installedLocalization()
{
    return gLocalization;
}

std::string translate(const Localization& language, const char* context, const char* source, const char* disambiguation,
                      int n)
{
    if (language.translate)
        return language.translate(context, source, disambiguation, n);
    // A negative n means that the text has no count, so it is returned as it is; this also keeps
    // negative values away from the unsigned cast in englishCount.
    return n >= 0 ? englishCount(source, n) : std::string(source);
}

int countArgument(std::uint64_t count)
{
    return count > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

std::string withArguments(const std::string& text, std::initializer_list<std::string> arguments)
{
    return withArguments(text, std::span<const std::string>(arguments.begin(), arguments.size()));
}

std::string withArguments(const std::string& text, std::span<const std::string> arguments)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        // With two arguments, "%2" gives index 1 and is replaced, while "%3" gives 2 and stays in
        // the text. For a character below '1' the cast wraps to a huge index, which the tests
        // below reject.
        const auto index = static_cast<std::size_t>(next - '1');
        if (text[at] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
            result += arguments[index];
            ++at;
            continue;
        }
        result += text[at];
    }
    return result;
}

std::string joinedList(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

std::string groupedCount(std::uint64_t count)
{
    std::string digits = std::to_string(count);
    // 1234567 has 7 digits: spaces go in at 4, then at 1, giving "1 234 567". Working from the
    // right keeps the later positions valid, and the signed type lets numbers of up to three
    // digits start at 0 or below and stay unchanged.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ' ');
    return digits;
}

std::string shownNumber(std::uint64_t value)
{
    return gLocalization.number ? gLocalization.number(value) : groupedCount(value);
}

std::string shownSize(std::uint64_t bytes)
{
    return shownSize(gLocalization, bytes);
}

std::string shownSize(const Localization& language, std::uint64_t bytes)
{
    return language.size ? language.size(bytes) : sizeText(bytes);
}

std::string shownTime(const std::string& timestamp)
{
    if (gLocalization.localTime) {
        if (auto local = gLocalization.localTime(timestamp))
            return *local;
    }
    // "2026-12-16T21:30:05" as "2026-12-16 21:30:05".
    std::string shown = timestamp;
    if (shown.size() > 10 && shown[10] == 'T')
        shown[10] = ' ';
    return shown;
}

std::string shownDateTime(std::time_t when)
{
    if (gLocalization.dateTime)
        return gLocalization.dateTime(when);
    std::string shown = localTimestamp(when);
    if (shown.size() > 10)
        shown[10] = ' ';
    return shown;
}

} // namespace brellow
