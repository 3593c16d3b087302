/*
 * Turns the argument vector into a ParseResult: one loop consumes options, then a second copies
 * what remains as paths. The first bad option ends parsing with its message and leaves the paths
 * empty.
 */
#include "Options.h"

#include <string_view>

namespace brellow::srm {

const char* const kUsage = "usage: srm [-r] [-f] [-s|-m] [-v] [--] PATH...\n";

namespace {

// Applies one group of short options such as "-rf". Returns false with an
// error message on an unknown letter.
bool applyShortOptions(std::string_view group, Options& options, bool& sawDoD, std::string& error)
{
    for (char letter : group) {
        switch (letter) {
        case 'r':
        case 'R': options.recursive = true; break;
        case 'f': options.force = true; break;
        case 'v': options.verbose = true; break;
        case 's':
            // The caller owns sawDoD, so it carries over between groups: "-ms" and "-m -s" both
            // stay at DoD7.
            if (!sawDoD)
                options.level = Level::Random1;
            break;
        case 'm':
            sawDoD = true;
            options.level = Level::DoD7;
            break;
        default: error = std::string("unknown option -- '") + letter + "'"; return false;
        }
    }
    return true;
}

} // namespace

ParseResult parseArguments(int argc, char* const argv[])
{
    ParseResult result;
    bool sawDoD = false;
    int index = 1;
    for (; index < argc; ++index) {
        std::string_view arg = argv[index];
        if (arg == "--") {
            ++index;
            break;
        }
        if (arg == "--help") {
            result.help = true;
            return result;
        }
        // A lone "-" or an empty argument counts as a path; the size test also keeps arg[1] in
        // range.
        if (arg.size() < 2 || arg[0] != '-')
            break;
        if (arg[1] == '-') {
            result.error = "unknown option '" + std::string(arg) + "'";
            return result;
        }
        if (!applyShortOptions(arg.substr(1), result.options, sawDoD, result.error))
            return result;
    }
    // Here index is past "--" or still on the first operand, so no path is lost.
    for (; index < argc; ++index)
        result.options.paths.emplace_back(argv[index]);
    return result;
}

} // namespace brellow::srm
