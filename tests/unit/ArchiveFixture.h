#pragma once
// A Trash directory and a scratch folder for extraction and restore tests
// with the real 7za: archives packed as a pass packs them, crafted archives,
// and a picture of a folder tree to show that nothing in it changed.

#include "ChildProcess.h"
#include "Removal.h"
#include "UnitSupport.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sched.h>

namespace brellow::test {

namespace fs = std::filesystem;

inline const std::string kSevenZip = BRELLOW_RESOURCE_DIR "/7za";

// Every node below folder (links not followed): kind, mode and content or
// link target, by relative path.
inline std::map<std::string, std::string> treePicture(const fs::path& folder)
{
    std::map<std::string, std::string> picture;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        struct stat status {};
        ::lstat(it->path().c_str(), &status);
        std::string what = std::to_string(status.st_mode) + ":";
        if (S_ISLNK(status.st_mode))
            what += fs::read_symlink(it->path()).string();
        else if (S_ISREG(status.st_mode))
            what += readFile(it->path());
        picture[fs::relative(it->path(), folder).string()] = what;
    }
    return picture;
}

inline std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool run(const std::string& program, const std::vector<std::string>& arguments)
{
    const auto status = runToCompletion(program, arguments, ChildProcess::Output::Discard);
    return status && status->succeeded();
}

// Runs a short Python program with the given arguments (crafted zips).
inline bool python(const std::string& code, const std::vector<std::string>& arguments = {})
{
    std::vector<std::string> all {"-c", code};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run("/usr/bin/python3", all);
}

// Mounts a tmpfs with the given options on folder, in a mount namespace
// private to this test process. Nothing, or why it cannot be done.
inline std::optional<std::string> mountTmpfs(const fs::path& folder, const std::string& options)
{
    static bool ownNamespace = false;
    if (!ownNamespace) {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("no private mount namespace: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make / private: ") + std::strerror(errno);
        ownNamespace = true;
    }
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return std::nullopt;
}

class ArchiveFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        privateHome();
        fs::create_directories(files());
        fs::create_directories(info());
    }
    void TearDown() override
    {
        for (auto it = mMounts.rbegin(); it != mMounts.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
    }

    fs::path files() const { return mTrash / "Trash/files"; }
    fs::path info() const { return mTrash / "Trash/info"; }
    fs::path scratch(const std::string& name) const { return mScratch / name; }

    // Packs source (a file or folder) into files/archiveName as a pass does.
    fs::path pack(const fs::path& source, const std::string& archiveName, const std::string& format)
    {
        const fs::path archive = files() / archiveName;
        EXPECT_TRUE(run(kSevenZip, {"a", "-t" + format, "-mx=1", "-spd", archive.string(), source.string()}));
        return archive;
    }
    void writeInfo(const std::string& archiveName, const std::string& path, const std::string& extra = "")
    {
        writeFile(info() / (archiveName + ".trashinfo"),
                  "[Trash Info]\nPath=" + path + "\nDeletionDate=2024-01-01T00:00:00\n" + extra);
    }
    // A tmpfs on a fresh folder in the scratch folder; skips the test when
    // none can be mounted here.
    std::optional<fs::path> tmpfs(const std::string& name, const std::string& options)
    {
        const fs::path folder = scratch(name);
        fs::create_directories(folder);
        if (auto why = mountTmpfs(folder, options)) {
            mSkipReason = *why;
            return std::nullopt;
        }
        mMounts.push_back(folder.string());
        return folder;
    }

    TempDir mTrash;
    TempDir mScratch;
    // Nothing here stores settings: every removal is a plain one.
    const Removal mRemoval {"test.archives", BRELLOW_RESOURCE_DIR "/srm"};
    std::vector<std::string> mMounts;
    std::string mSkipReason;
};

// True when something named like the engine's work folder is in folder.
inline bool holdsWorkFolder(const fs::path& folder)
{
    for (const auto& name : namesIn(folder)) {
        if (name.starts_with(".brellow-unpack-"))
            return true;
    }
    return false;
}

} // namespace brellow::test
