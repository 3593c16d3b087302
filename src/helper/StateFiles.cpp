#include "StateFiles.h"

#include "Log.h"
#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "SmallFile.h"
#include "Xdg.h"

#include <unistd.h>

namespace brellow::statefiles {

namespace {

std::string brellowFolderIn(const std::string& base)
{
    return base.empty() ? base : base + "/brellow";
}

// Where earlier versions kept the state files; empty when it is the state
// folder itself (XDG_CACHE_HOME and XDG_STATE_HOME set alike), or unknown.
std::string earlierFolder()
{
    const std::string earlier = brellowFolderIn(xdg::cacheHome());
    return earlier == folder() ? std::string() : earlier;
}

void removeEarlier(const std::string& name)
{
    if (const std::string earlier = earlierFolder(); !earlier.empty())
        ::unlink(joinPath(earlier, name).c_str());
}

// A file only an earlier version's place holds: moved into the state folder,
// so that it is read from there once.
std::optional<std::string> takeOverEarlier(const std::string& name)
{
    const std::string earlier = earlierFolder();
    if (earlier.empty())
        return std::nullopt;
    SmallFile file = readSmallFile(joinPath(earlier, name));
    if (!file.read())
        return std::nullopt;
    if (write(name, file.text))
        logLine("Moved " + escapedString(joinPath(earlier, name)) + " to " + escapedString(joinPath(folder(), name)));
    return std::move(file.text);
}

} // namespace

std::string folder()
{
    return brellowFolderIn(xdg::stateHome());
}

bool write(const std::string& name, const std::string& bytes)
{
    // What could not be read back is not written.
    if (bytes.size() > kSmallFileLimit || !replaceFile(folder(), name, bytes).has_value())
        return false;
    // An earlier version's copy must never come back in its place.
    removeEarlier(name);
    return true;
}

std::optional<std::string> read(const std::string& name)
{
    const std::string base = folder();
    if (base.empty())
        return std::nullopt;
    SmallFile file = readSmallFile(joinPath(base, name));
    if (file.read())
        return std::move(file.text);
    if (file.status != SmallFile::Status::Missing)
        return std::nullopt;
    return takeOverEarlier(name);
}

void remove(const std::string& name)
{
    if (const std::string base = folder(); !base.empty())
        ::unlink(joinPath(base, name).c_str());
    removeEarlier(name);
}

} // namespace brellow::statefiles
