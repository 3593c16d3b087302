/*
 * Works out the base folders by one shared rule: each getter but home() hands its variable to
 * folderFrom(), with the home when there is a default below it. Nothing is kept between calls, so
 * the environment is read afresh each time.
 */
#include "Xdg.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace brellow::xdg {

namespace {

bool isAbsolute(const char* path)
{
    return path && path[0] == '/';
}

std::string passwordHome()
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // A user without an entry also gives 0, with found left null, so both are checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    // pw_dir points into buffer, so it is returned as a string of its own.
    return isAbsolute(found->pw_dir) ? found->pw_dir : std::string();
}

} // namespace

std::string folderFrom(const char* variable, const std::string& home, std::string_view underHome)
{
    if (isAbsolute(variable))
        return variable;
    if (home.empty())
        return {};
    // A home of / gives /.cache, not //.cache.
    return home + (home.back() == '/' ? "" : "/") + std::string(underHome);
}

std::string home()
{
    const char* variable = std::getenv("HOME");
    return isAbsolute(variable) ? std::string(variable) : passwordHome();
}

std::string configHome()
{
    return folderFrom(std::getenv("XDG_CONFIG_HOME"), home(), ".config");
}

std::string cacheHome()
{
    return folderFrom(std::getenv("XDG_CACHE_HOME"), home(), ".cache");
}

std::string dataHome()
{
    return folderFrom(std::getenv("XDG_DATA_HOME"), home(), ".local/share");
}

std::string stateHome()
{
    return folderFrom(std::getenv("XDG_STATE_HOME"), home(), ".local/state");
}

std::string runtimeDir()
{
    return folderFrom(std::getenv("XDG_RUNTIME_DIR"), {}, {});
}

} // namespace brellow::xdg
