#pragma once
// The commands of `brellow`. Each prints its results on standard output and
// its errors, one line each, on standard error, and gives the exit status.

#include "CommandLine.h"
#include "Installation.h"

#include <filesystem>
#include <string>

namespace brellow::cli {

class HelperClient;

struct Context {
    Installation installation; // brellowd, srm, 7za, the edition marker
    std::string appID;         // the settings domain of that edition

    // The installation's archiver, and whether it is there to run.
    std::filesystem::path archiverPath() const { return installation.sevenZip(); }
    bool hasArchiver() const;
};

// One line "brellow: MESSAGE" on standard error.
void printError(const std::string& message);

// Helper commands: status, compact, cancel, quit.
int runHelperCommand(const Invocation& invocation, HelperClient& client, const Context& context);

int runList(const Invocation& invocation, const Context& context);
int runExtract(const Invocation& invocation, const Context& context);
int runRestore(const Invocation& invocation, const Context& context);
int runRemove(const Invocation& invocation, const Context& context);
int runEmpty(const Invocation& invocation, const Context& context);

} // namespace brellow::cli
