/*
 * Converts between the text of a desktop entry and the values a login item needs. Reading runs
 * from parseDesktopEntry, whose values are still escaped, through unescapeValue to splitExec;
 * writing goes the other way, from quoteExecArgument to escapeValue. The two layers must be undone
 * in that order, because both use the backslash. The file URL functions are a separate pair, and
 * no function here keeps state between calls.
 */
#include "DesktopEntry.h"

#include "KeyFile.h"
#include "MyExtensions.h"

namespace brellow::desktop {

namespace {

// The slash counts as unreserved here, so a path's separators stay readable in its URL.
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~/").find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::optional<std::map<std::string, std::string>> parseDesktopEntry(std::string_view text)
{
    std::map<std::string, std::string> entry;
    // emplace leaves a key that is already present alone; assigning instead would let the last
    // duplicate win.
    const auto keep = [&](std::string_view key, std::string_view value) { entry.emplace(key, value); };
    if (!keyfile::forEachKey(text, "Desktop Entry", keep))
        return std::nullopt;
    return entry;
}

std::string unescapeValue(std::string_view value)
{
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept as it is; the size check also keeps the ++i below
        // inside the value.
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': result += ' '; break;
        case 'n': result += '\n'; break;
        case 't': result += '\t'; break;
        case 'r': result += '\r'; break;
        case '\\': result += '\\'; break;
        // An unknown escape keeps its backslash: \; stays \; in the result.
        default: result += '\\'; result += value[i];
        }
    }
    return result;
}

std::string escapeValue(std::string_view value)
{
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        switch (value[i]) {
        case '\n': result += "\\n"; break;
        case '\t': result += "\\t"; break;
        case '\r': result += "\\r"; break;
        case '\\': result += "\\\\"; break;
        // A reader trims the blanks around a value: the first and the last
        // must be written as escapes to survive.
        case ' ': result += i == 0 || i + 1 == value.size() ? "\\s" : " "; break;
        default: result += value[i];
        }
    }
    return result;
}

std::optional<std::vector<std::string>> splitExec(std::string_view exec)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false; // an argument has begun (a quoted one may be empty)
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Only inside quotes, and only before these four characters, is a backslash an escape;
        // elsewhere it is an ordinary character.
        if (quoted && c == '\\' && i + 1 < exec.size() &&
            std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
            current += exec[++i];
        } else if (c == '"') {
            // A quote may open or close in mid-argument: a"b c"d gives the single argument ab cd.
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
            if (inArgument)
                arguments.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is emptied before the next
            // argument.
            current.clear();
            inArgument = false;
        } else if (c == '%' && i + 1 < exec.size()) {
            // %% is a literal percent sign; any other code stands for what the
            // launcher would pass, which a login item never has: dropped.
            if (exec[++i] == '%') {
                current += '%';
                inArgument = true;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

std::string quoteExecArgument(std::string_view argument)
{
    // Always quoted: simpler than deciding which characters are reserved, and
    // just as valid.
    std::string result = "\"";
    for (char c : argument) {
        // The argument a\b becomes "a\\b" here, and escapeValue doubles both backslashes again, so
        // the file holds four.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            result += '\\';
        if (c == '%')
            result += '%';
        result += c;
    }
    result += '"';
    return result;
}

bool isTrue(const std::map<std::string, std::string>& entry, const std::string& key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->second == "true";
}

std::string fileURLForPath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : path) {
        // Plain char may be signed; without the cast a byte from 0x80 up could give a negative
        // index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            url += c;
        } else {
            url += '%';
            // High half first: a space, 0x20, becomes %20.
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

std::optional<std::string> pathForFileURL(std::string_view url)
{
    constexpr std::string_view kScheme = "file://";
    if (url.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    url.remove_prefix(kScheme.size());
    std::string path = percentDecoded(url);
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    return path;
}

} // namespace brellow::desktop
