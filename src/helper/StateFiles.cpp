#include "StateFiles.h"

#include "MyExtensions.h"
#include "SmallFile.h"
#include "UniqueFd.h"
#include "WriteAll.h"
#include "Xdg.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace brellow::statefiles {

namespace {

// The state folder; empty when no home is known.
std::string folder()
{
    const std::string cache = xdg::cacheHome();
    return cache.empty() ? cache : cache + "/brellow";
}

} // namespace

bool write(const std::string& name, const std::string& bytes)
{
    const std::string base = folder();
    // What could not be read back is not written.
    if (base.empty() || bytes.size() > kSmallFileLimit)
        return false;
    createDirectoriesAtPath(base);
    const std::string path = base + "/" + name;
    const std::string temporary = path + ".tmp";
    UniqueFd file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file)
        return false;
    const bool written = writeAll(file.get(), bytes) == 0 && ::fsync(file.get()) == 0;
    if (file.close() && written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

std::optional<std::string> read(const std::string& name)
{
    const std::string base = folder();
    if (base.empty())
        return std::nullopt;
    SmallFile file = readSmallFile(base + "/" + name);
    if (!file.read())
        return std::nullopt;
    return std::move(file.text);
}

void remove(const std::string& name)
{
    if (const std::string base = folder(); !base.empty())
        ::unlink((base + "/" + name).c_str());
}

} // namespace brellow::statefiles
