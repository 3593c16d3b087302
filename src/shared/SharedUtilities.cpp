#include "SharedUtilities.h"

#include "ChildProcess.h"
#include "FolderListing.h"
#include "MountTable.h"
#include "MyExtensions.h"
#include "ProcessInfo.h"
#include "TrashPlatform.h"
#include "UniqueFd.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace brellow {

namespace {

// The settings domain of the last sharedUtilitiesForAppID() call.
std::string sAppID;
std::mutex sAppIDLock;

constexpr const char* kMountInfoPath = "/proc/self/mountinfo";
constexpr const char* kSysfsRoot = "/sys";

std::string readWholeFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<ExitStatus> runToolToCompletion(const std::string& program, const std::vector<std::string>& arguments)
{
    return runToCompletion(program, arguments);
}

// The archives directly in folder, in listing order; nothing when it cannot be
// read. Plain names, no path object per entry: the settings window rebuilds
// this list for a table of possibly thousands of rows.
void appendArchivesIn(const std::string& folder, std::vector<std::string>& archives)
{
    for (const std::string& name : folderEntryNames(folder).value_or(std::vector<std::string> {})) {
        if (isArchiveName(name))
            archives.push_back(folder + "/" + name);
    }
}

} // namespace

std::optional<std::vector<std::string>> folderEntryNames(const std::string& folder)
{
    UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> names;
    if (!folderFd || !listFolderNames(folderFd.get(), names))
        return std::nullopt;
    return names;
}

std::optional<std::string> mountPointWithin(const std::string& path)
{
    return currentMountPointAtOrUnder(path);
}

SharedUtilities& SharedUtilities::sharedUtilitiesForAppID(const std::string& appID)
{
    {
        std::lock_guard<std::mutex> lock(sAppIDLock);
        sAppID = appID;
    }
    return init();
}

SharedUtilities& SharedUtilities::init()
{
    // Built in place on first use and never destroyed, so that detached
    // workers can still use it while the process ends. A local class shares
    // this function's access to the private constructor.
    union Storage {
        SharedUtilities instance;
        Storage() : instance() {}
        ~Storage() {}
    };
    static Storage storage;
    return storage.instance;
}

std::string SharedUtilities::appID()
{
    std::lock_guard<std::mutex> lock(sAppIDLock);
    return sAppID;
}

SharedUtilities::SharedUtilities()
    : mSharedUtilities(this),
      mSecureRemoveTool((programFolder() / "srm").string()),
      mToolRunner(runToolToCompletion)
{
}

void SharedUtilities::setSecureRemoveTool(std::string path)
{
    mSecureRemoveTool = std::move(path);
}

void SharedUtilities::setToolRunner(ToolRunner runner)
{
    mToolRunner = runner ? std::move(runner) : ToolRunner(runToolToCompletion);
}

void SharedUtilities::findTrashFolders(std::vector<std::string>& trashPaths)
{
    trashPaths.clear();
    std::optional<std::string> homeTrash =
        trash::homeTrashFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // Both volume lists are taken before either is looked at.
    trash::MountedVolumes volumes = trash::mountedVolumes(readWholeFile(kMountInfoPath), kSysfsRoot);
    const uid_t uid = getuid();
    trashPaths = trash::orderedTrashFolders(homeTrash, volumes, [uid](const std::string& top) {
        return trash::volumeTrashFolder(top, uid);
    });
}

std::optional<std::string> SharedUtilities::trashPathForVolume(const std::string& volumePath)
{
    return trash::volumeTrashFolder(volumePath, getuid());
}

void SharedUtilities::findAllCompactedTrash(std::vector<std::string>& archives)
{
    archives.clear();
    std::vector<std::string> trashPaths;
    findTrashFolders(trashPaths);
    for (const std::string& folder : trashPaths)
        appendArchivesIn(folder, archives);
}

} // namespace brellow
