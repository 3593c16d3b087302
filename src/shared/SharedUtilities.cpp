#include "SharedUtilities.h"

#include "ChildProcess.h"
#include "MyExtensions.h"
#include "ProcessInfo.h"
#include "TrashPlatform.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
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

std::optional<int> runToolToCompletion(const std::string& program, const std::vector<std::string>& arguments)
{
    return runToCompletion(program, arguments);
}

// The archives directly in folder, in listing order; nothing when it cannot be
// read. A plain readdir: the settings window rebuilds this list for a table of
// possibly thousands of rows, and a path object per entry costs more than the
// listing itself.
void appendArchivesIn(const std::string& folder, std::vector<std::string>& archives)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == ".." || !isArchiveName(std::string(name)))
            continue;
        std::string path;
        path.reserve(folder.size() + 1 + name.size());
        path.append(folder).append(1, '/').append(name);
        archives.push_back(std::move(path));
    }
}

} // namespace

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
