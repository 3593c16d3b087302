// The work of one Trash folder: every entry is packed into an archive beside
// it and removed once the archive is written; existing archives go to expiry.

#include "Compressor.h"

#include "ControlNotifications.h"
#include "Log.h"
#include "MyExtensions.h"
#include "Preferences.h"
#include "SettingsKeys.h"
#include "TrashInfo.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace brellow {

namespace {

constexpr const char* kZipTool = "/usr/bin/zip";
constexpr int kMaxNameCounter = 1024;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The names of a folder's entries in the file system's order, or nothing
// when the folder cannot be read.
std::optional<std::vector<std::string>> entryNames(const std::string& folder)
{
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

bool existsNoFollow(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::string lastPathComponent(const std::string& name)
{
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

std::vector<std::string> Compressor::archiverArguments(const std::string& format, const std::string& archivePath,
                                                       const std::string& entryPath) const
{
    // zip follows links unless told -y: a trashed link to a folder would pull
    // the whole target into the Trash.
    if (mPathTo7zip == kZipTool)
        return {"-r", "-y", archivePath, entryPath};

    std::vector<std::string> arguments {"a", "-t" + format, "-mx=9"};
    if (format == "7z")
        arguments.insert(arguments.end(), {"-m0=lzma", "-mfb=64", "-md=32m"});
    // -spd: names are names, never wildcards ("w*" must not take in its neighbours).
    arguments.insert(arguments.end(), {"-spd", archivePath, entryPath});
    return arguments;
}

void Compressor::compressThisTrash(const std::string& trashPath)
{
    const auto removalDate = getRemovalDate();

    std::string format = "zip";
    const auto stored = Preferences::forAppID(mAppID).copyAppValue(keys::kArchiveFormat);
    // The format is also the archive's extension: one that could name another
    // folder is not used.
    if (stored && stored->isString() && !stored->string.empty() && stored->string.find('/') == std::string::npos)
        format = stored->string;

    const auto names = entryNames(trashPath);
    if (!names)
        return;

    for (const auto& name : *names) {
        const std::string extension = pathExtension(name);
        if (extension == "zip" || extension == "7z")
            removeArchive(trashPath + "/" + name, removalDate);
        else if (name[0] != '.')
            packEntry(trashPath, name, format);
        if (mUserDidCancel)
            return;
    }
}

void Compressor::packEntry(const std::string& folder, const std::string& entryName, const std::string& format)
{
    const std::string entryPath = folder + "/" + entryName;
    const std::string extension = mPathTo7zip == kZipTool ? "zip" : format;
    const auto archivePath = uniqueFilename(entryName, folder, extension);
    if (!archivePath) {
        // Every name is taken: the entry waits for a later pass.
        logLine("No free archive name for trash item named: " + escapedString(entryPath));
        return;
    }

    const bool infoWritten = trashinfo::writeArchiveInfo(entryPath, *archivePath, "." + extension);
    const auto arguments = archiverArguments(format, *archivePath, entryPath);

    // Started under the child lock, so a cancel that comes meanwhile finds
    // the child and ends it.
    int error = 0;
    std::unique_lock taskLock(mTaskLock);
    auto child = ChildProcess::spawn(mPathTo7zip, arguments, ChildProcess::Output::Discard, error);
    mTask = child ? &*child : nullptr;
    taskLock.unlock();
    if (!child) {
        logLine("Could not start the archiver " + mPathTo7zip + ": " + std::strerror(error));
        if (infoWritten)
            trashinfo::forgetRemovedItem(*archivePath);
        return;
    }

    // The child stays unreaped until mTask is cleared: its id cannot be
    // reused while a cancel may still signal it.
    child->waitUntilExitKeepingId();
    taskLock.lock();
    mTask = nullptr;
    taskLock.unlock();
    if (child->reap() != 0) {
        // Whatever the failed run left is removed; the entry stays for later.
        removeReportingProgress(*archivePath);
        return;
    }

    logLine("Successfully compacted trash item named: " + escapedString(entryPath));
    removeReportingProgress(entryPath);
}

std::optional<std::string> Compressor::uniqueFilename(const std::string& entryName, const std::string& folderPath,
                                                      const std::string& extension)
{
    createDirectoriesAtPath(folderPath);
    const std::string base = folderPath + "/" + lastPathComponent(entryName);

    std::string candidate = base + "." + extension;
    if (!existsNoFollow(candidate))
        return candidate;
    for (int i = 1; i <= kMaxNameCounter; ++i) {
        candidate = base + " " + std::to_string(i) + "." + extension;
        if (!existsNoFollow(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace brellow
