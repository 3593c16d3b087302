#pragma once
// The program's own path, which decides where its companions (the archiver,
// the removal tool, the edition marker) are looked up.

#include <filesystem>

namespace brellow {

// Records element 0 of the argument list; call first thing in main().
void setProgramArguments(int argc, char** argv);
// The program's path: element 0 when it names a path, else the running
// executable as the kernel reports it.
std::filesystem::path programPath();
// The folder of programPath().
std::filesystem::path programFolder();

} // namespace brellow
