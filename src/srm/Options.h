#pragma once

#include <string>
#include <vector>

namespace brellow::srm {

// How many overwrite passes a regular file gets before it is unlinked.
enum class Level {
    Random1,   // -s
    DoD7,      // -m
    Gutmann35, // no level option
};

struct Options {
    bool recursive = false;
    bool force = false;
    bool verbose = false;
    Level level = Level::Gutmann35;
    std::vector<std::string> paths;
};

struct ParseResult {
    Options options;
    bool help = false;
    std::string error; // non-empty on a usage error
};

// Parses the command line. Options end at "--" or at the first operand, so a
// name that starts with "-" after a path is always a path. When both -s and
// -m are given, -m wins whatever the order: the stronger level is never
// silently downgraded.
ParseResult parseArguments(int argc, char* const argv[]);

extern const char* const kUsage;

} // namespace brellow::srm
