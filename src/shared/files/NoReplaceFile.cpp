/*
 * Writes small files whole by way of a hidden temporary file in the target's own folder, so that
 * the last step is a rename within that folder. A name from writeTempFile can go to
 * moveIntoPlaceWithoutReplacing, which refuses a taken name; replaceFile does both steps itself
 * and takes the name over. A process that dies in between leaves its temporary file behind, which
 * isAbandonedTempFile recognises by process id and age. It parses the name that createTempFile
 * builds, so the two must change together.
 */
#include "NoReplaceFile.h"

#include "MyExtensions.h"
#include "RenameNoReplace.h"
#include "UniqueFd.h"
#include "WriteAll.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <ctime>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brellow {

namespace {

constexpr std::string_view kTempPrefix = ".brellow-";
constexpr std::string_view kTempSuffix = ".tmp";

// Creates a fresh temporary file in folder; its name goes to tempName (the
// last one tried when none could be made). The name is hidden and has no
// ".trashinfo" or ".desktop" ending, so no tool takes it for an entry.
UniqueFd createTempFile(int folder, std::string& tempName)
{
    // Atomic, so that threads of one process get different numbers; the process id keeps processes
    // apart.
    static std::atomic<unsigned> counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                   std::string(kTempSuffix);
        UniqueFd file(::openat(folder, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.valid() && errno == EEXIST)
            continue;
        // Mode 0600 whatever the umask: these files are the user's own state,
        // for nobody else to read and always for the owner to replace.
        if (file.valid() && ::fchmod(file.get(), 0600) != 0) {
            const int error = errno;
            ::unlinkat(folder, tempName.c_str(), 0);
            errno = error;
            return UniqueFd(-1);
        }
        return file;
    }
    // A hundred names in a row were taken: errno is still EEXIST from the last try, and
    // writeTempFile reports it.
    return UniqueFd(-1);
}

} // namespace

bool isTempName(std::string_view name)
{
    return name.size() > kTempPrefix.size() + kTempSuffix.size() && name.starts_with(kTempPrefix) &&
           name.ends_with(kTempSuffix);
}

bool isAbandonedTempFile(int folder, const std::string& name)
{
    constexpr std::time_t kWriting = 60;
    constexpr std::time_t kForgotten = 24 * 60 * 60;
    if (!isTempName(name))
        return false;
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return false;
    // A modification time in the future gives a negative age, which reaches neither limit, so the
    // file does not count as abandoned.
    const std::time_t age = std::time(nullptr) - status.st_mtime;
    if (age >= kForgotten)
        return true;
    // ".brellow-PID-N.tmp"
    const std::string_view rest = std::string_view(name).substr(kTempPrefix.size());
    pid_t writer = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), writer);
    // The ".tmp" ending keeps end inside the name, so it may be read. An id of 0 or less is
    // refused because kill would not take it for a single process.
    if (error != std::errc() || end == rest.data() || *end != '-' || writer <= 0)
        return false;
    // Signal 0 sends nothing and only asks whether the process exists; EPERM means that it does,
    // so ESRCH alone counts as gone.
    const bool gone = ::kill(writer, 0) != 0 && errno == ESRCH;
    return gone && age >= kWriting;
}

Result<std::string> writeTempFile(int folder, const std::string& content, bool synced)
{
    std::string tempName;
    UniqueFd file = createTempFile(folder, tempName);
    if (!file.valid())
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot create %1"), tempName);
    int error = writeAll(file.get(), content);
    if (error == 0 && synced && ::fsync(file.get()) != 0)
        error = errno;
    // close() stands first in the condition so that it runs after an earlier failure too, whose
    // error is then kept.
    if (!file.close() && error == 0)
        error = errno;
    if (error == 0)
        return tempName;
    ::unlinkat(folder, tempName.c_str(), 0);
    return Error(QT_TRANSLATE_NOOP("brellow::Error", "cannot write %1"), tempName, error);
}

Result<void> moveIntoPlaceWithoutReplacing(int folder, const std::string& tempName, const std::string& targetName)
{
    if (renameNoReplace(folder, tempName, folder, targetName))
        return {};
    const int error = errno;
    ::unlinkat(folder, tempName.c_str(), 0);
    return Error(QT_TRANSLATE_NOOP("brellow::Error", "cannot create %1"), targetName, error);
}

Result<void> replaceFile(const std::string& folder, const std::string& name, const std::string& content, bool synced)
{
    if (folder.empty())
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "no folder is known for %1"), name);
    if (auto made = createDirectoriesAtPath(folder); !made)
        return std::move(made).error();
    const char* const cannotReplace = QT_TRANSLATE_NOOP("brellow::Error", "cannot replace %1");
    const std::string path = joinPath(folder, name);
    // The write, the rename and the sync all go through this one descriptor, so they reach the
    // same folder even if its path changes meanwhile.
    const UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid())
        return Error::fromErrno(cannotReplace, path);
    auto temporary = writeTempFile(directory.get(), content, synced);
    if (!temporary)
        return Error(cannotReplace, path).because(std::move(temporary).error());
    // With synced set, the content was synced before this rename, so that after a crash the name
    // does not lead to a file whose data never reached storage.
    if (::renameat(directory.get(), temporary->c_str(), directory.get(), name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(directory.get(), temporary->c_str(), 0);
        return Error(cannotReplace, path, error);
    }
    // The rename is an entry of the folder: only its sync makes it survive a crash.
    if (synced && ::fsync(directory.get()) != 0)
        return Error::fromErrno(cannotReplace, path);
    return {};
}

} // namespace brellow
