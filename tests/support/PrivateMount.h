#pragma once
// Mounts for tests that need a file system boundary inside a Trash item: the
// test process moves into a mount namespace of its own (once, on the calling
// thread; children it starts later follow), so that nothing it mounts is seen
// outside it. Needs CAP_SYS_ADMIN (CI runs as root); a test skips otherwise.

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace brellow::test {

// Nothing on success, else why the mount could not be made. type "bind"
// bind-mounts source onto target; any other type mounts a small file system
// of that type (tmpfs) at target.
inline std::optional<std::string> mountPrivately(const std::string& type, const std::string& source,
                                                 const std::string& target)
{
    const auto failed = [](const char* step) { return std::string(step) + ": " + std::strerror(errno); };
    static const std::optional<std::string> entered = [&]() -> std::optional<std::string> {
        if (::unshare(CLONE_NEWNS) != 0)
            return failed("unshare(CLONE_NEWNS)");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return failed("making / private");
        return std::nullopt;
    }();
    if (entered)
        return entered;
    const bool bind = type == "bind";
    if (::mount(source.c_str(), target.c_str(), bind ? nullptr : type.c_str(), bind ? MS_BIND : 0,
                bind ? nullptr : "size=1m") != 0)
        return failed("mount");
    return std::nullopt;
}

// Undoes a mount so that its folder can be removed.
inline void unmountPrivately(const std::string& target)
{
    ::umount2(target.c_str(), MNT_DETACH);
}

} // namespace brellow::test
