#include "StateFiles.h"

#include "MyExtensions.h"
#include "SmallFile.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace brellow::statefiles {

namespace {

// State files are small; anything bigger is not one of them.
constexpr std::size_t kMaxSize = 16 * 1024 * 1024;

std::string folder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/brellow";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.cache/brellow";
}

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

bool write(const std::string& name, const std::string& bytes)
{
    createDirectoriesAtPath(folder());
    const std::string path = folder() + "/" + name;
    const std::string temporary = path + ".tmp";
    UniqueFd file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file)
        return false;
    const bool written = writeAll(file.get(), bytes) && ::fsync(file.get()) == 0;
    if (file.close() && written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

std::optional<std::string> read(const std::string& name)
{
    SmallFile file = readSmallFile(folder() + "/" + name, kMaxSize);
    if (!file.read())
        return std::nullopt;
    return std::move(file.text);
}

void remove(const std::string& name)
{
    ::unlink((folder() + "/" + name).c_str());
}

} // namespace brellow::statefiles
