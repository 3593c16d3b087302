#pragma once
// The command line of `brellow`: one command, its options, and the help text
// of each.

#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brellow::cli {

enum class Command { Status, Compact, Cancel, Quit, List, Extract, Restore, Start, Empty, Remove };

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoHelper = 3;

struct Invocation {
    // Nothing for `brellow --help` and `brellow --version`, which name no command.
    std::optional<Command> command;
    bool help = false;                // --help, or `help [COMMAND]`
    bool version = false;             // --version
    bool wait = false;                // compact --wait
    bool json = false;                // list --json
    bool archiveNames = false;        // list --archives: archive names, not item names
    bool packedOnly = false;          // list --packed: only the packed items
    bool yes = false;                 // empty/rm --yes: remove without asking
    std::optional<int> olderThanDays; // empty --older-than DAYS
    // list/extract/restore/rm NAME... (item or archive names or paths), restore --original PATH...
    std::vector<std::string> archives;
    std::optional<std::string> destination; // extract -o DIR
    bool parents = false;                   // extract --parents: make DIR when missing
    bool originals = false;                 // restore --original: archives holds original paths
    bool all = false;                       // every archive a name or path names
    bool newest = false;                    // the newest of them
};

struct UsageError {
    std::string message; // one line, without the program name, in the user's language
};

// The arguments after the program's name.
std::variant<Invocation, UsageError> parseCommandLine(const std::vector<std::string>& arguments);

// A text of the command line in the user's language: text is marked for
// lupdate with QT_TRANSLATE_NOOP("brellow::cli", …) (Translation.h), its "%1"...
// are the arguments.
std::string cliText(const char* text, std::initializer_list<std::string> arguments = {});

// The help of one command, or of the program when command is nothing, in the
// user's language.
std::string helpText(std::optional<Command> command);

} // namespace brellow::cli
