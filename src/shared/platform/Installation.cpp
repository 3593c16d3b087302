#include "Installation.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace brellow {

namespace fs = std::filesystem;

namespace {

std::string sArgument0;

// More links than this between a program and its file are a loop.
constexpr int kMaxLinks = 40;

// path, then the target of each link in turn, up to the file itself.
std::vector<fs::path> linkChain(const fs::path& path)
{
    std::vector<fs::path> chain {fs::absolute(path)};
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code error;
        const fs::path target = fs::read_symlink(chain.back(), error);
        if (error)
            break;
        chain.push_back(target.is_absolute() ? target : chain.back().parent_path() / target);
    }
    return chain;
}

fs::path resourcesBeside(const fs::path& program, const fs::path& resourcesFromProgram)
{
    if (resourcesFromProgram.empty())
        return program.parent_path();
    return (program.parent_path() / resourcesFromProgram).lexically_normal();
}

bool isThere(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool isFolder(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<fs::path> runningFile()
{
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return executable;
}

} // namespace

void setProgramArguments(int argc, char** argv)
{
    if (argc > 0 && argv[0])
        sArgument0 = argv[0];
}

Installation Installation::find(const fs::path& startedAs, const fs::path& resourcesFromProgram,
                                const fs::path& runningFile)
{
    std::vector<fs::path> candidates;
    if (!startedAs.empty())
        candidates = linkChain(startedAs);
    if (!runningFile.empty())
        candidates.push_back(runningFile);
    for (const fs::path& program : candidates) {
        if (!isThere(program))
            continue;
        fs::path folder = resourcesBeside(program, resourcesFromProgram);
        if (isFolder(folder))
            return Installation(std::move(folder));
    }
    // Nowhere: the companions are missing, and say so where they are asked for.
    return Installation(candidates.empty() ? fs::path() : resourcesBeside(candidates.back(), resourcesFromProgram));
}

Installation Installation::ofThisProgram(Place place)
{
    const fs::path resourcesFromProgram = place == Place::Bin ? fs::path(BRELLOW_RESOURCES_FROM_BIN) : fs::path();
    const fs::path running = runningFile().value_or(fs::path());
    // A bare name came through PATH and says nothing about the folder.
    if (sArgument0.find('/') == std::string::npos)
        return find(running.empty() ? fs::path(sArgument0) : running, resourcesFromProgram);
    return find(sArgument0, resourcesFromProgram, running);
}

Archiver Installation::archiver() const
{
    // Follows the link: 7za leads to the system's 7-Zip.
    struct stat info {};
    if (::stat(sevenZip().c_str(), &info) == 0)
        return {sevenZip().string(), Archiver::Kind::SevenZip};
    return {kZipTool, Archiver::Kind::Zip};
}

} // namespace brellow
