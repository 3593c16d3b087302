#include "NoReplaceFile.h"

#include "MyExtensions.h"
#include "RenameNoReplace.h"
#include "UniqueFd.h"
#include "WriteAll.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace brellow {

namespace {

constexpr std::string_view kTempPrefix = ".brellow-";
constexpr std::string_view kTempSuffix = ".tmp";

// Creates a fresh temporary file in folder; its name goes to tempName. The
// name is hidden and has no ".trashinfo" or ".desktop" ending, so no tool takes
// it for an entry.
UniqueFd createTempFile(int folder, std::string& tempName)
{
    static std::atomic<unsigned> counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                   std::string(kTempSuffix);
        UniqueFd file(
            ::openat(folder, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.valid() || errno != EEXIST)
            return file;
    }
    return UniqueFd(-1);
}

} // namespace

bool isTempName(std::string_view name)
{
    return name.size() > kTempPrefix.size() + kTempSuffix.size() && name.starts_with(kTempPrefix) &&
           name.ends_with(kTempSuffix);
}

bool writeTempFile(int folder, const std::string& content, std::string& tempName, bool synced)
{
    UniqueFd file = createTempFile(folder, tempName);
    if (!file.valid())
        return false;
    bool written = writeAll(file.get(), content) == 0 && (!synced || ::fsync(file.get()) == 0);
    bool closed = file.close();
    if (written && closed)
        return true;
    ::unlinkat(folder, tempName.c_str(), 0);
    return false;
}

bool moveIntoPlaceWithoutReplacing(int folder, const std::string& tempName, const std::string& targetName)
{
    const bool moved = renameNoReplace(folder, tempName, folder, targetName);
    const int error = errno;
    if (!moved)
        ::unlinkat(folder, tempName.c_str(), 0);
    errno = error;
    return moved;
}

bool replaceFile(const std::string& folder, const std::string& name, const std::string& content, bool synced)
{
    if (folder.empty() || !createDirectoriesAtPath(folder))
        return false;
    const UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string temporary;
    if (!directory.valid() || !writeTempFile(directory.get(), content, temporary, synced))
        return false;
    if (::renameat(directory.get(), temporary.c_str(), directory.get(), name.c_str()) != 0) {
        ::unlinkat(directory.get(), temporary.c_str(), 0);
        return false;
    }
    // The rename is an entry of the folder: only its sync makes it survive a crash.
    return !synced || ::fsync(directory.get()) == 0;
}

} // namespace brellow
