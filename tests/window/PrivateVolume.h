#pragma once
// A folder that the Trash discovery sees as a mounted local volume: the calling
// thread (and every thread it starts later) moves into a private mount
// namespace, in which the folder is bind-mounted onto itself and so is listed in
// /proc/self/mountinfo with its own file system's type. Needs CAP_SYS_ADMIN
// (CI runs as root); call it on the main thread before any worker starts.

#include <cerrno>
#include <cstring>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>

namespace brellow::test {

// Nothing on success, else why the volume could not be made.
inline std::optional<std::string> mountPrivateVolume(const std::string& folder)
{
    const auto failed = [](const char* step) { return std::string(step) + ": " + std::strerror(errno); };
    if (::unshare(CLONE_NEWNS) != 0)
        return failed("unshare(CLONE_NEWNS)");
    // Keep the new mount from reaching the machine's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("making / private");
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return failed("bind mount");
    return std::nullopt;
}

// Undoes the bind mount so that the folder can be removed.
inline void unmountPrivateVolume(const std::string& folder)
{
    ::umount2(folder.c_str(), MNT_DETACH);
}

} // namespace brellow::test
