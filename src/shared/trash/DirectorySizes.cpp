#include "DirectorySizes.h"

#include "NoReplaceFile.h"
#include "SmallFile.h"
#include "TrashInfo.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace brellow::directorysizes {

namespace {

constexpr const char* kCacheName = "directorysizes";
// Another program may replace the cache while it is rewritten: read again,
// a few times at most.
constexpr int kAttempts = 4;

// The name a line is for: the text after its second space, its escapes
// undone; empty for a line of another shape.
std::string nameOfLine(const std::string& line)
{
    const auto first = line.find(' ');
    const auto second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos || second + 1 >= line.size())
        return {};
    return trashinfo::unescapedPath(line.substr(second + 1));
}

// The cache without the lines of names; the same text when it has none of them.
std::string without(const std::string& text, const std::vector<std::string>& names)
{
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        auto end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        const std::string name = nameOfLine(line.ends_with('\n') ? line.substr(0, line.size() - 1) : line);
        if (name.empty() || std::find(names.begin(), names.end(), name) == names.end())
            kept += line;
        at = end;
    }
    return kept;
}

} // namespace

void forget(const std::string& trashDirectory, const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    UniqueFd folder(::open(trashDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder)
        return;
    SmallFile cache = readSmallFileAt(folder.get(), kCacheName);
    for (int attempt = 0; attempt < kAttempts && cache.read(); ++attempt) {
        const std::string kept = without(cache.text, names);
        if (kept.size() == cache.text.size())
            return;
        auto temp = writeTempFile(folder.get(), kept, false);
        if (!temp)
            return;
        if (cache.mode != 0)
            ::fchmodat(folder.get(), temp->c_str(), cache.mode & 07777, 0);
        // What another program wrote since the first reading is not lost:
        // with the cache changed, its new text is worked on instead.
        SmallFile now = readSmallFileAt(folder.get(), kCacheName);
        if (now.read() && now.text == cache.text) {
            if (::renameat(folder.get(), temp->c_str(), folder.get(), kCacheName) != 0)
                ::unlinkat(folder.get(), temp->c_str(), 0);
            return;
        }
        ::unlinkat(folder.get(), temp->c_str(), 0);
        cache = std::move(now);
    }
}

} // namespace brellow::directorysizes
