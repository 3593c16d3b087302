#include "RemovalJournal.h"

#include "MyExtensions.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace brellow::removaljournal {

namespace {

// Paths may hold any byte but NUL, which separates them.
constexpr char kSeparator = '\0';

std::string folder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/brellow";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.cache/brellow";
}

std::string notePath() { return folder() + "/removal-in-progress"; }

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t count = ::write(fd, data.data(), data.size());
        if (count <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace

void begin(const Removal& removal)
{
    createDirectoriesAtPath(folder());
    const std::string path = notePath();
    const std::string temporary = path + ".tmp";
    UniqueFd file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file)
        return;
    const std::string text = removal.entryPath + kSeparator + removal.archivePath + kSeparator;
    const bool written = writeAll(file.get(), text) && ::fsync(file.get()) == 0;
    if (file.close() && written)
        std::rename(temporary.c_str(), path.c_str());
    else
        ::unlink(temporary.c_str());
}

void end()
{
    ::unlink(notePath().c_str());
}

std::optional<Removal> pending()
{
    UniqueFd file(::open(notePath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(file.get(), buffer, sizeof buffer)) > 0 && text.size() < 65536)
        text.append(buffer, static_cast<std::size_t>(count));
    const auto first = text.find(kSeparator);
    if (first == std::string::npos || first == 0)
        return std::nullopt;
    const auto second = text.find(kSeparator, first + 1);
    if (second == std::string::npos || second == first + 1)
        return std::nullopt;
    return Removal {text.substr(0, first), text.substr(first + 1, second - first - 1)};
}

} // namespace brellow::removaljournal
