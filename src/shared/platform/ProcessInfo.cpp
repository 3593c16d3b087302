#include "ProcessInfo.h"

#include <string>
#include <system_error>

namespace brellow {

namespace {
std::string sArgument0;
}

void setProgramArguments(int argc, char** argv)
{
    if (argc > 0 && argv[0])
        sArgument0 = argv[0];
}

std::filesystem::path programPath()
{
    // A bare name came through PATH and says nothing about the folder; ask the
    // kernel which file is running instead.
    if (sArgument0.find('/') != std::string::npos)
        return std::filesystem::absolute(sArgument0);
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(sArgument0) : executable;
}

std::filesystem::path programFolder()
{
    return programPath().parent_path();
}

} // namespace brellow
