#include "CommandLine.h"

#include <array>
#include <utility>

namespace brellow::cli {

namespace {

struct CommandInfo {
    Command command;
    const char* name;
    const char* help;
};

constexpr std::array kCommands {
    CommandInfo {Command::Status, "status",
                 "Usage: brellow status\n"
                 "Asks the helper for its state and prints \"ready\", \"compacting\" or \"not running\";\n"
                 "then the last pass, each Trash folder's disk space and size limit, and the space\n"
                 "the archives save.\n"
                 "Exit status 0 when the helper answered, 3 when none answered within a second.\n"},
    CommandInfo {Command::Compact, "compact",
                 "Usage: brellow compact [--wait]\n"
                 "Asks the helper to compact the Trash now.\n"
                 "  --wait  wait until the pass has ended, showing its progress and printing each\n"
                 "          item as it is packed\n"
                 "Exit status 3 when no helper is running.\n"},
    CommandInfo {Command::Cancel, "cancel",
                 "Usage: brellow cancel\n"
                 "Asks the helper to stop its running pass. Items already packed stay packed.\n"
                 "Exit status 3 when no helper is running.\n"},
    CommandInfo {Command::Quit, "quit",
                 "Usage: brellow quit\n"
                 "Asks the helper to end, at once or when its running pass has ended.\n"
                 "Exit status 3 when no helper is running.\n"},
    CommandInfo {Command::List, "list",
                 "Usage: brellow list [--json]\n"
                 "Lists the archives in your Trash folders by deletion date, one a line: name, size (packed,\n"
                 "and the item's own size where known), deletion date and the item's original path,\n"
                 "separated by tabs (\"-\" when the archive has no trash info).\n"
                 "Unusual bytes in names are shown escaped (\\xNN, \\t, \\n, \\\\).\n"
                 "  --json  print a JSON array of objects with name, path, size, originalSize, deletionDate,\n"
                 "          originalPath and itemPath (sizes in bytes)\n"},
    CommandInfo {Command::Extract, "extract",
                 "Usage: brellow extract ARCHIVE... [-o DIR]\n"
                 "Extracts archives of your Trash folders into DIR (default: the current folder) and removes\n"
                 "each archive whose entries all arrived, plainly or securely as your settings say. Nothing in\n"
                 "DIR is replaced: an entry whose name is taken gets a free one (\"NAME (extracted).EXT\").\n"
                 "ARCHIVE is a path or a name as `brellow list` shows it; only archives in your Trash folders\n"
                 "are accepted. Exit status 1 when an archive could not be extracted or removed.\n"
                 "  -o DIR  the folder to extract into\n"},
    CommandInfo {Command::Restore, "restore",
                 "Usage: brellow restore ARCHIVE...\n"
                 "       brellow restore --original [--all] PATH...\n"
                 "Puts the item each archive holds back where it was trashed from, and removes the archive.\n"
                 "Nothing there is replaced: a taken name gets a free one (\"NAME (restored).EXT\"). Prints\n"
                 "where each item went. ARCHIVE is a path or a name as `brellow list` shows it.\n"
                 "  --original  name items by the path they were trashed from; of several archives of\n"
                 "              one path the newest is restored\n"
                 "  --all       with --original: restore every archive of each path\n"
                 "Exit status 1 when any could not be restored (one line each), 2 for bad usage.\n"},
};

constexpr const char* kProgramHelp =
    "Usage: brellow COMMAND [OPTIONS]\n"
    "Talks to the Brellow helper, which packs the items of your Trash into archives.\n"
    "\n"
    "Commands:\n"
    "  status                       print whether the helper is ready, compacting or not running\n"
    "  compact [--wait]             compact the Trash now\n"
    "  cancel                       stop the running pass\n"
    "  quit                         end the helper\n"
    "  list [--json]                list the archives in your Trash folders\n"
    "  extract ARCHIVE... [-o DIR]  extract archives and remove them from the Trash\n"
    "  restore ARCHIVE...           put archived items back where they were trashed from\n"
    "  restore --original PATH...   the same, naming items by their original path\n"
    "\n"
    "`brellow COMMAND --help` describes a command. Exit status: 0 success, 1 failure,\n"
    "2 bad usage, 3 no helper running.\n";

const CommandInfo* findCommand(const std::string& name)
{
    for (const auto& info : kCommands) {
        if (name == info.name)
            return &info;
    }
    return nullptr;
}

bool isHelp(const std::string& argument)
{
    return argument == "--help" || argument == "-h";
}

// Options of the commands that take none but --help, and of compact and list.
std::optional<UsageError> parseFlag(Invocation& invocation, const CommandInfo& info, const std::string& argument)
{
    if (info.command == Command::Compact && argument == "--wait") {
        invocation.wait = true;
        return std::nullopt;
    }
    if (info.command == Command::List && argument == "--json") {
        invocation.json = true;
        return std::nullopt;
    }
    if (!argument.empty() && argument.front() == '-')
        return UsageError {std::string(info.name) + ": unknown option " + argument};
    return UsageError {std::string(info.name) + ": unexpected argument " + argument};
}

std::optional<UsageError> parseExtract(Invocation& invocation, const std::vector<std::string>& arguments,
                                       std::size_t first)
{
    bool optionsEnded = false;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-") {
            invocation.archives.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-o" || argument.starts_with("-o")) {
            if (invocation.destination)
                return UsageError {"extract: -o given twice"};
            if (argument.size() > 2) {
                invocation.destination = argument.substr(2);
            } else if (i + 1 < arguments.size()) {
                invocation.destination = arguments[++i];
            } else {
                return UsageError {"extract: -o needs a folder"};
            }
            if (invocation.destination->empty())
                return UsageError {"extract: -o needs a folder"};
        } else {
            return UsageError {"extract: unknown option " + argument};
        }
    }
    if (invocation.archives.empty())
        return UsageError {"extract: name at least one archive"};
    return std::nullopt;
}

std::optional<UsageError> parseRestore(Invocation& invocation, const std::vector<std::string>& arguments,
                                       std::size_t first)
{
    bool optionsEnded = false;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-")
            invocation.archives.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
        else if (argument == "--original")
            invocation.originals = true;
        else if (argument == "--all")
            invocation.all = true;
        else
            return UsageError {"restore: unknown option " + argument};
    }
    if (invocation.all && !invocation.originals)
        return UsageError {"restore: --all goes with --original"};
    if (invocation.archives.empty())
        return UsageError {invocation.originals ? "restore: name at least one original path"
                                                : "restore: name at least one archive"};
    return std::nullopt;
}

} // namespace

std::variant<Invocation, UsageError> parseCommandLine(const std::vector<std::string>& arguments)
{
    Invocation invocation;
    if (arguments.empty())
        return UsageError {"no command given (see brellow --help)"};
    if (isHelp(arguments.front())) {
        invocation.help = true;
        return invocation;
    }
    const CommandInfo* info = findCommand(arguments.front());
    if (!info)
        return UsageError {"unknown command " + arguments.front() + " (see brellow --help)"};
    invocation.command = info->command;

    // --help anywhere asks for the command's help, whatever else is there.
    for (std::size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
        if (isHelp(arguments[i])) {
            invocation.help = true;
            return invocation;
        }
    }

    if (info->command == Command::Extract) {
        if (auto error = parseExtract(invocation, arguments, 1))
            return *error;
        return invocation;
    }
    if (info->command == Command::Restore) {
        if (auto error = parseRestore(invocation, arguments, 1))
            return *error;
        return invocation;
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (auto error = parseFlag(invocation, *info, arguments[i]))
            return *error;
    }
    return invocation;
}

std::string helpText(std::optional<Command> command)
{
    if (!command)
        return kProgramHelp;
    for (const auto& info : kCommands) {
        if (info.command == *command)
            return info.help;
    }
    return kProgramHelp;
}

} // namespace brellow::cli
