#pragma once
// The process-wide utility object of both programs: discovery of the user's
// Trash folders and of the archives in them, and removal of items, plainly with
// /bin/rm or securely with Brellow's own srm.

#include "ChildProcess.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

class SharedUtilities {
public:
    // Records appID (the last caller wins) and gives the single instance.
    static SharedUtilities& sharedUtilitiesForAppID(const std::string& appID);
    // The single instance, created on first use and never destroyed.
    static SharedUtilities& init();
    // The settings domain the removal operations read.
    static std::string appID();

    SharedUtilities(const SharedUtilities&) = delete;
    SharedUtilities& operator=(const SharedUtilities&) = delete;

    // Discovery (rebuilt from the file system on every call).
    void findTrashFolders(std::vector<std::string>& trashPaths);
    std::optional<std::string> trashPathForVolume(const std::string& volumePath);
    void findAllCompactedTrash(std::vector<std::string>& archives);

    // Removal. Each runs the tool to completion on the caller's thread and
    // gives how it ended, or nothing when it could not be started; a tool
    // that fails is logged with the item, the tool and its exit status.
    bool getSecureDeleteFlags(std::optional<std::string>& levelOption);
    std::optional<ExitStatus> removePath(const std::string& path);
    std::optional<ExitStatus> secureRemovePath(const std::string& path);
    std::optional<ExitStatus> insecureRemovePath(const std::string& path);

    // The secure-removal program (Brellow's srm, beside the helper or among the
    // settings window's resources). Set once at start-up.
    void setSecureRemoveTool(std::string path);
    const std::string& secureRemoveTool() const { return mSecureRemoveTool; }

    // How removal tools are run; the tests record command lines through it.
    // Gives the exit status, or nothing when the tool could not be started.
    using ToolRunner = std::function<std::optional<ExitStatus>(const std::string& program,
                                                               const std::vector<std::string>& arguments)>;
    void setToolRunner(ToolRunner runner);

    static constexpr const char* kRemoveTool = "/bin/rm";

private:
    SharedUtilities();
    std::optional<ExitStatus> runRemoval(const std::string& program, std::vector<std::string> arguments,
                                         const std::string& path);

    SharedUtilities* mSharedUtilities = nullptr;
    std::string mSecureRemoveTool;
    ToolRunner mToolRunner;
};

// The names of a folder's entries in the file system's order, hidden ones
// included and "." and ".." left out; nothing when the folder cannot be read.
std::optional<std::vector<std::string>> folderEntryNames(const std::string& folder);

// The first mount point (from this process's mount table) that is path or
// lies below it: removing or packing path would reach into another volume.
std::optional<std::string> mountPointWithin(const std::string& path);

} // namespace brellow
