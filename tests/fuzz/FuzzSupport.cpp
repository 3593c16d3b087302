/*
 * Creates the process's scratch folder during static initialization, points the home variables at
 * it and writes files for the fuzz targets. The sReady initializer triggers this through
 * scratchFolder(), and the folder object's destructor deletes the tree at exit.
 */
#include "FuzzSupport.h"

#include "Log.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace brellow::fuzz {

namespace {

std::string makeScratchFolder()
{
    std::string pattern = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    pattern += "/brellow-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern then holds the real path.
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
        FUZZ_CHECK(::setenv(name, pattern.c_str(), 1) == 0);
    return pattern;
}

struct ScratchFolder {
    std::string path = makeScratchFolder();
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Before any input: the scratch home, and no log line in the system log.
[[maybe_unused]] const bool sReady = [] {
    keepOffSystemLog();
    return !scratchFolder().empty();
}();

} // namespace

const std::string& scratchFolder()
{
    // Built on the first call, so a static initializer in another file can use it too.
    static const ScratchFolder folder;
    return folder.path;
}

void writeFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    // A short write resumes where it stopped: after 4 of 10 bytes, 6 remain.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        FUZZ_CHECK(written > 0);
        done += static_cast<std::size_t>(written);
    }
    ::close(fd);
}

} // namespace brellow::fuzz
