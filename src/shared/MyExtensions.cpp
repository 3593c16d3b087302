/*
 * Escapes and decodes text, takes paths and names apart, words byte counts and creates folders.
 * The two escaping functions share one form for control characters, and escapedString also writes
 * six named entities that unescapedString turns back. The path functions work on the string alone
 * and never look at the disk; only createDirectoriesAtPath does, and it reports its failure
 * through errno.
 */
#include "MyExtensions.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <cerrno>
#include <sys/stat.h>

namespace brellow {

namespace {

// The entity escapedString writes for one of its six characters, else null.
const char* entityFor(char c)
{
    // The table in unescapedString must list the same six pairs, or escaped text no longer reads
    // back.
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '%':
        return "&pct;";
    case '@':
        return "&at;";
    case '"':
        return "&quot;";
    default:
        return nullptr;
    }
}

bool isControl(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20; without
    // the cast, UTF-8 letters would count as control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

void appendControl(std::string& out, char c)
{
    // The byte's decimal value goes between "&#" and ";": a newline becomes "&#10;".
    out += "&#";
    out += std::to_string(static_cast<unsigned char>(c));
    out += ';';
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
        // Both digits must lie within the text. A "%" without two hex digits after it is copied as
        // it stands, so "%4" and "%zz" come out unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%41" gives 4 * 16 + 1 = 65, the letter A. Decoded bytes are not looked at
                // again, so "%2541" becomes "%41" and not "A".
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
    // A log line seldom holds a control character: then it is one copy.
    const auto first = std::find_if(text.begin(), text.end(), isControl);
    std::string escaped(text.begin(), first);
    if (first == text.end())
        return escaped;
    escaped.reserve(text.size() + 8);
    for (auto c = first; c != text.end(); ++c) {
        if (isControl(*c))
            appendControl(escaped, *c);
        else
            escaped += *c;
    }
    return escaped;
}

std::string escapedString(const std::string& text)
{
    // One pass: each byte is replaced on its own, so an entity written here is
    // never escaped again.
    const std::string_view kept = std::string_view(text).substr(0, kEscapedStringLimit);
    std::string escaped;
    escaped.reserve(kept.size() + 16);
    for (const char c : kept) {
        if (const char* entity = entityFor(c))
            escaped += entity;
        else if (isControl(c))
            appendControl(escaped, c);
        else
            escaped += c;
    }
    // The limit counts bytes before escaping, so no entity is cut in half and the result may be
    // longer than the limit. A text of exactly the limit gets no mark.
    if (text.size() > kEscapedStringLimit)
        escaped += "[cut]";
    return escaped;
}

std::string pathExtension(const std::string& name)
{
    // "a.tar.gz" gives "gz" and "name." gives an empty string. A slash after the last dot means
    // the dot belongs to a folder, as in "a.d/file", which has no extension.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.find('/', dot) != std::string::npos)
        return {};
    return name.substr(dot + 1);
}

std::string sizeText(std::uint64_t bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    // Units are steps of 1000, not 1024: 1500 bytes become 1.5 and "1.5 kB". The loop stops at the
    // last unit, so the index stays inside the table.
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    // 999 950 bytes rounds to "1.0 MB", not "1000.0 kB".
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string lastPathComponent(const std::string& path)
{
    // A path ending in a slash gives an empty name.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parentPath(const std::string& path)
{
    // "/a" gives "/", "a/b" gives "a", and a name without a slash gives an empty string.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool isArchiveName(const std::string& name)
{
    // The comparison is case-sensitive: "a.ZIP" is no archive name, and neither is ".zip", which
    // has no extension.
    const std::string extension = pathExtension(name);
    return extension == "zip" || extension == "7z";
}

bool createDirectoriesAtPath(const std::string& path, mode_t mode, std::string* failedAt)
{
    const auto fail = [&](const std::string& prefix, int error) {
        if (failedAt)
            *failedAt = prefix;
        // Set last, since copying the prefix may allocate and change errno.
        errno = error;
        return false;
    };
    // Walk the prefixes ending at each separator, then the whole path.
    for (std::size_t end = 1; end <= path.size(); ++end) {
        // For "/a/b" the prefixes tried are "/a" and "/a/b". An empty path has none and counts as
        // success.
        if (end < path.size() && path[end] != '/')
            continue;
        const std::string prefix = path.substr(0, end);
        // Doubled and trailing slashes end here: their folder was already handled without the
        // slash.
        if (prefix.empty() || prefix.back() == '/')
            continue;
        if (::mkdir(prefix.c_str(), mode) == 0) {
            // mkdir applies the umask; the folder gets exactly the mode asked for.
            ::chmod(prefix.c_str(), mode);
            continue;
        }
        // Kept before stat, which may overwrite errno; it is the error reported when nothing can
        // be found at the prefix.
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
    return true;
}

} // namespace brellow

namespace brellow {

std::string unescapedString(const std::string& escaped)
{
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&pct;", '%'}, {"&at;", '@'}, {"&quot;", '"'},
    };
    std::string text;
    text.reserve(escaped.size());
    // The scan moves past each entity it replaces, so "&amp;lt;" becomes "&lt;" and not "<". An
    // ampersand that begins none of the six is copied, which leaves "&#10;" as it is.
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
        if (!replaced)
            text += escaped[i++];
    }
    return text;
}

} // namespace brellow
