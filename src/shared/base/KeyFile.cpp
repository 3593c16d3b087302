/*
 * Walks the text once, line by line, handing each pair of the wanted group to the visitor as views
 * into the caller's text, without copying.
 */
#include "KeyFile.h"

namespace brellow::keyfile {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool isHeaderOf(std::string_view line, std::string_view group)
{
    // The length test comes first, so front() and back() never meet an empty line.
    return line.size() == group.size() + 2 && line.front() == '[' && line.back() == ']' &&
           line.substr(1, group.size()) == group;
}

} // namespace

bool forEachKey(std::string_view text, std::string_view group, const KeyVisitor& found)
{
    bool seenGroup = false;
    bool inGroup = false;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, newline));
        // Without a last newline, npos + 1 would wrap to 0 and the loop would never end.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inGroup = isHeaderOf(line, group);
            // Stays true once a later header ends the group; a repeated group is read again.
            seenGroup = seenGroup || inGroup;
            continue;
        }
        // Only the first "=" splits: "a=b=c" gives "a" and "b=c".
        const auto equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos)
            continue;
        found(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    return seenGroup;
}

} // namespace brellow::keyfile
