#pragma once
// The command line of `brellow`: one command, its options, and the help text
// of each.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brellow::cli {

enum class Command { Status, Compact, Cancel, Quit, List, Extract, Restore };

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoHelper = 3;

struct Invocation {
    // Nothing for `brellow --help`, which names no command.
    std::optional<Command> command;
    bool help = false;
    bool wait = false;                        // compact --wait
    bool json = false;                        // list --json
    std::vector<std::string> archives;        // extract/restore ARCHIVE..., restore --original PATH...
    std::optional<std::string> destination;   // extract -o DIR
    bool originals = false;                   // restore --original: archives holds original paths
    bool all = false;                         // restore --original --all
};

struct UsageError {
    std::string message;   // one line, without the program name
};

// The arguments after the program's name.
std::variant<Invocation, UsageError> parseCommandLine(const std::vector<std::string>& arguments);

// The help of one command, or of the program when command is nothing.
std::string helpText(std::optional<Command> command);

} // namespace brellow::cli
