#include "MyExtensions.h"

#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>

#include <cerrno>
#include <sys/stat.h>

namespace brellow {

namespace {

// The entity escapedString writes for one of its six characters, else null.
const char* entityFor(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '%': return "&pct;";
    case '@': return "&at;";
    case '"': return "&quot;";
    default: return nullptr;
    }
}

bool isControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

void appendControl(std::string& out, unsigned code)
{
    out += "&#";
    out += std::to_string(code);
    out += ';';
}

// A byte that is not part of valid UTF-8: "&x" and two lower-case hex digits.
void appendStrayByte(std::string& out, unsigned char byte)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "&x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
    out += ';';
}

// Whether the byte may need escaping: a C0 control, DEL, or the start of
// anything but ASCII (a C1 control or invalid UTF-8 among them).
bool mayNeedEscape(char c)
{
    return isControl(c) || static_cast<unsigned char>(c) >= 0x80;
}

// Appends what begins at text[at], escaped when it is a control character
// (C0, DEL, C1: "&#N;") or a byte outside valid UTF-8 ("&xHH;"), and gives
// how many bytes it took.
std::size_t appendEscapedControl(std::string& out, std::string_view text, std::size_t at)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = utf8SequenceLength(text, at);
    if (length == 0) {
        appendStrayByte(out, byte);
        return 1;
    }
    if (length == 1 && isControl(text[at])) {
        appendControl(out, byte);
        return 1;
    }
    // U+0080 to U+009F are the two bytes C2 80 to C2 9F.
    const auto second = length == 2 ? static_cast<unsigned char>(text[at + 1]) : 0;
    if (byte == 0xC2 && second < 0xA0 && length == 2) {
        appendControl(out, second);
        return 2;
    }
    out.append(text.substr(at, length));
    return length;
}

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

} // namespace

std::string percentDecoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

std::string escapedControls(std::string_view text)
{
    // A log line seldom holds anything but ASCII text: then it is one copy.
    const auto first = std::find_if(text.begin(), text.end(), mayNeedEscape);
    std::string escaped(text.begin(), first);
    if (first == text.end())
        return escaped;
    escaped.reserve(text.size() + 8);
    for (auto at = static_cast<std::size_t>(first - text.begin()); at < text.size();)
        at += appendEscapedControl(escaped, text, at);
    return escaped;
}

std::string escapedString(const std::string& text)
{
    // One pass: each character is replaced on its own, so an entity written
    // here is never escaped again.
    const std::string_view kept = std::string_view(text).substr(0, kEscapedStringLimit);
    std::string escaped;
    escaped.reserve(kept.size() + 16);
    for (std::size_t at = 0; at < kept.size();) {
        if (const char* entity = entityFor(kept[at])) {
            escaped += entity;
            ++at;
        } else {
            at += appendEscapedControl(escaped, kept, at);
        }
    }
    if (text.size() > kEscapedStringLimit)
        escaped += "[cut]";
    return escaped;
}

std::string pathExtension(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.find('/', dot) != std::string::npos)
        return {};
    return name.substr(dot + 1);
}

ScaledSize scaledSize(std::uint64_t bytes)
{
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    // 999 950 bytes rounds to "1.0 MB", not "1000.0 kB".
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000.0;
        ++unit;
    }
    return {value, units[unit]};
}

std::string sizeText(std::uint64_t bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const ScaledSize scaled = scaledSize(bytes);
    // to_chars writes "1.5" whatever LC_NUMERIC says: this form is for logs
    // and scripts; shownSize is the user's.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, scaled.value, std::chars_format::fixed, 1);
    return std::string(text, written.ptr) + " " + scaled.unit;
}

std::string lastPathComponent(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parentPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string joinPath(std::string folder, const std::string& name)
{
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + "/" + name;
}

bool isArchiveName(const std::string& name)
{
    const std::string extension = pathExtension(name);
    return extension == "zip" || extension == "7z";
}

Result<void> createDirectoriesAtPath(const std::string& path, mode_t mode)
{
    const auto fail = [](const std::string& prefix, int error) {
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "cannot create %1"), prefix, error);
    };
    // Walk the prefixes ending at each separator, then the whole path.
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/')
            continue;
        const std::string prefix = path.substr(0, end);
        if (prefix.empty() || prefix.back() == '/')
            continue;
        if (::mkdir(prefix.c_str(), mode) == 0) {
            // mkdir applies the umask; the folder gets exactly the mode asked for.
            ::chmod(prefix.c_str(), mode);
            continue;
        }
        const int error = errno;
        // Already there (perhaps made by someone else meanwhile): it must be a folder.
        struct stat info {};
        if (::stat(prefix.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                continue;
            return fail(prefix, ENOTDIR);
        }
        return fail(prefix, error);
    }
    return {};
}

} // namespace brellow

namespace brellow {

namespace {

// The bytes "&#N;" (N a control character's code, 0 to 159) or "&xHH;" at
// text[at] stand for, with their length; nothing for any other text.
std::optional<std::pair<std::string, std::size_t>> escapedByteAt(std::string_view text, std::size_t at)
{
    if (text.substr(at, 2) == "&x" && at + 4 < text.size() && text[at + 4] == ';') {
        const int high = hexValue(text[at + 2]);
        const int low = hexValue(text[at + 3]);
        if (high < 0 || low < 0)
            return std::nullopt;
        return std::pair {std::string(1, static_cast<char>(high * 16 + low)), std::size_t {5}};
    }
    if (text.substr(at, 2) != "&#")
        return std::nullopt;
    unsigned code = 0;
    std::size_t end = at + 2;
    for (; end < text.size() && end < at + 5 && text[end] >= '0' && text[end] <= '9'; ++end)
        code = code * 10 + static_cast<unsigned>(text[end] - '0');
    if (end == at + 2 || end >= text.size() || text[end] != ';' || code >= 0xA0)
        return std::nullopt;
    std::string bytes;
    if (code >= 0x80)
        bytes += static_cast<char>(0xC2);
    bytes += static_cast<char>(code);
    return std::pair {std::move(bytes), end + 1 - at};
}

} // namespace

std::string unescapedString(const std::string& escaped)
{
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&pct;", '%'}, {"&at;", '@'}, {"&quot;", '"'},
    };
    std::string text;
    text.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : entities) {
            if (std::string_view(escaped).substr(i, entity.size()) == entity) {
                text += character;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        if (const auto bytes = escaped[i] == '&' ? escapedByteAt(escaped, i) : std::nullopt) {
            text += bytes->first;
            i += bytes->second;
            continue;
        }
        text += escaped[i++];
    }
    return text;
}

} // namespace brellow
