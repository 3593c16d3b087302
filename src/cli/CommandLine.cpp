/*
 * Turns the words after the program name into an Invocation or a UsageError, and supplies the
 * translated help and message texts. parseCommandLine first settles the requests that need no
 * command, then looks the first word up in kCommands and passes the rest to the parser for that
 * kind of command. Options that merely switch something on come from the kFlags table through
 * setFlag, which the parsers share; options with a value are read by hand. Parsing stops at the
 * first error, and no command is carried out here.
 */
#include "CommandLine.h"

#include "Translation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace brellow::cli {

namespace {

// Must equal the context written in each QT_TRANSLATE_NOOP here. That macro needs a literal for
// the text extractor, so the string is repeated there, and a translation filed under another
// context would not be found.
constexpr const char* kContext = "brellow::cli";

// One row per command, serving name lookup, help and the suggestions for mistyped names. Row order
// matters in one place: nearestCommand gives a tie to the earlier row. The help is the
// untranslated text, which helpText translates when asked.
struct CommandInfo {
    Command command;
    const char* name;
    const char* help;
};

// The help texts keep their lines as they print.
// clang-format off
constexpr std::array kCommands {
    CommandInfo {Command::Status, "status",
                 QT_TRANSLATE_NOOP("brellow::cli",
                 "Usage: brellow status\n"
                 "Asks the helper for its state and prints \"ready\", \"compacting\" or \"not running\";\n"
                 "then the last pass, each Trash folder's disk space and size limit, and the space\n"
                 "the archives save.\n"
                 "Exit status 0 when the helper answered, 3 when none answered within a second.\n")},
    CommandInfo {Command::Compact, "compact",
                 QT_TRANSLATE_NOOP("brellow::cli",
                 "Usage: brellow compact [--wait]\n"
                 "Asks the helper to compact the Trash now.\n"
                 "  --wait  wait until the pass has ended, showing its progress and printing each\n"
                 "          item as it is packed\n"
                 "Exit status 3 when no helper is running.\n")},
    CommandInfo {Command::Cancel, "cancel",
                 QT_TRANSLATE_NOOP("brellow::cli",
                 "Usage: brellow cancel\n"
                 "Asks the helper to stop its running pass. Items already packed stay packed.\n"
                 "Exit status 3 when no helper is running.\n")},
    CommandInfo {Command::Quit, "quit",
                 QT_TRANSLATE_NOOP("brellow::cli",
                 "Usage: brellow quit\n"
                 "Asks the helper to end, at once or when its running pass has ended.\n"
                 "Exit status 3 when no helper is running.\n")},
    CommandInfo {Command::List, "list",
                 QT_TRANSLATE_NOOP("brellow::cli",
                 "Usage: brellow list [--packed] [--archives] [--json] [NAME...]\n"
                 "Lists the items of your Trash folders, packed or not, by deletion date, oldest first.\n"
                 "On a terminal it shows a table with a header: each item's name, size, packed size,\n"
                 "deletion date, when the helper removes it as old (while your settings remove old\n"
                 "archives) and where it was trashed from. Elsewhere it prints one line per item, in\n"
                 "English, fields separated by tabs: the item's name, size (\"PACKED of ORIGINAL\" for a\n"
                 "packed item, its own size for the others), deletion date, the item's original path and\n"
                 "when the helper removes it as old (\"never\" while your settings keep old archives; \"-\"\n"
                 "for what is unknown). With NAMEs, only the items they name (an item's name, an archive's\n"
                 "name or path). Unusual bytes in names are shown escaped (\\xNN, \\t, \\n, \\\\).\n"
                 "  --packed    only the items packed into archives\n"
                 "  --archives  show the names the items have in the Trash (an archive's own name)\n"
                 "  --json      print a JSON array of objects with name, itemName, path, size, originalSize,\n"
                 "              packed, deletionDate, originalPath, itemPath and expires (sizes in bytes;\n"
                 "              expires is null when the item is never removed as old)\n")},
    CommandInfo {Command::Extract, "extract",
                 QT_TRANSLATE_NOOP("brellow::cli",
                 "Usage: brellow extract NAME... [-o DIR [--parents]] [--all | --newest]\n"
                 "Extracts archives of your Trash folders into DIR (default: the current folder) and removes\n"
                 "each archive whose entries all arrived, plainly or securely as your settings say. Nothing in\n"
                 "DIR is replaced: an entry whose name is taken gets a free one (\"NAME (extracted).EXT\").\n"
                 "NAME is an item's name, or an archive's name or path, as `brellow list` shows them; only\n"
                 "archives in your Trash folders are accepted, and nothing is extracted unless every NAME\n"
                 "names one. Exit status 1 when an archive could not be found, extracted or removed.\n"
                 "  -o DIR     the folder to extract into (it must exist)\n"
                 "  --parents  make DIR and its missing parents\n"
                 "  --all      take every archive a NAME names\n"
                 "  --newest   of several archives a NAME names, take the newest\n")},
    CommandInfo {Command::Restore, "restore",
                 QT_TRANSLATE_NOOP("brellow::cli",
                 "Usage: brellow restore [--all | --newest] NAME...\n"
                 "       brellow restore --original [--all] PATH...\n"
                 "Puts each item back where it was trashed from: a packed item out of its archive, which\n"
                 "is then removed, any other item moved back.\n"
                 "Nothing there is replaced: a taken name gets a free one (\"NAME (restored).EXT\"). Prints\n"
                 "where each item went, or why not, one line each with full paths, and goes on past a failure.\n"
                 "NAME is an item's name, or an archive's name or path, as `brellow list` shows them; a NAME\n"
                 "of several items lists them and restores none of them unless --all or --newest is given.\n"
                 "  --original  name items by the path they were trashed from; of several archives of\n"
                 "              one path the newest is restored\n"
                 "  --all       restore every archive a NAME or PATH names\n"
                 "  --newest    of several archives a NAME names, restore the newest\n"
                 "Exit status 1 when any could not be found or restored, 2 for bad usage.\n")},
    CommandInfo {Command::Empty, "empty",
                 QT_TRANSLATE_NOOP("brellow::cli",
                 "Usage: brellow empty [--older-than DAYS] [--yes]\n"
                 "Deletes every item of your Trash folders for good, packed or not, plainly or securely as\n"
                 "your settings say, with its trash info. On a terminal it asks first, naming the count and\n"
                 "the size; elsewhere it deletes nothing unless --yes is given. Prints each item removed,\n"
                 "and why for each one kept (nothing is removed through a mount point).\n"
                 "  --older-than DAYS  only the items deleted more than DAYS days ago\n"
                 "  --yes              do not ask\n"
                 "Exit status 1 when an item could not be removed, 2 for bad usage or when it would have\n"
                 "to ask without a terminal.\n")},
    CommandInfo {Command::Remove, "rm",
                 QT_TRANSLATE_NOOP("brellow::cli",
                 "Usage: brellow rm [--all | --newest] [--yes] NAME...\n"
                 "Deletes the items NAMEs name from your Trash folders for good, packed or not, plainly or\n"
                 "securely as your settings say, with their trash info. On a terminal it asks first, naming\n"
                 "the count and the size; elsewhere it deletes nothing unless --yes is given. Prints each\n"
                 "item removed, and why for each one kept (nothing is removed through a mount point).\n"
                 "NAME is an item's name, or an archive's name or path, as `brellow list` shows them; a NAME\n"
                 "of several items lists them and deletes none of them unless --all or --newest is given.\n"
                 "  --all     delete every item a NAME names\n"
                 "  --newest  of several items a NAME names, delete the newest\n"
                 "  --yes     do not ask\n"
                 "Exit status 1 when a NAME names nothing or an item could not be removed, 2 for bad usage\n"
                 "or when it would have to ask without a terminal.\n")},
    CommandInfo {Command::Start, "start",
                 QT_TRANSLATE_NOOP("brellow::cli",
                 "Usage: brellow start\n"
                 "Starts the helper from this installation, detached, unless one of yours runs already, as\n"
                 "the login item does.\n"
                 "Exit status 1 when it could not be started.\n")},
};
// clang-format on

constexpr const char* kProgramHelp = QT_TRANSLATE_NOOP(
    "brellow::cli", "Usage: brellow COMMAND [OPTIONS]\n"
                    "       brellow --version\n"
                    "Talks to the Brellow helper, which packs the items of your Trash into archives.\n"
                    "\n"
                    "Commands:\n"
                    "  status                       print whether the helper is ready, compacting or not running\n"
                    "  start                        start the helper unless it runs\n"
                    "  compact [--wait]             compact the Trash now\n"
                    "  cancel                       stop the running pass\n"
                    "  quit                         end the helper\n"
                    "  list [--packed] [--archives] [--json] [NAME...]\n"
                    "                               list the items of your Trash folders\n"
                    "  extract NAME... [-o DIR]     extract archives and remove them from the Trash\n"
                    "  restore NAME...              put archived items back where they were trashed from\n"
                    "  restore --original PATH...   the same, naming items by their original path\n"
                    "  rm NAME... [--yes]           delete items from the Trash for good\n"
                    "  empty [--older-than DAYS] [--yes]\n"
                    "                               delete every item (or the old ones) for good\n"
                    "  help [COMMAND]               describe the program or a command\n"
                    "\n"
                    "NAME is an item's own name (notes.txt), or its archive's name or path (notes.txt.zip).\n"
                    "`brellow help COMMAND` or `brellow COMMAND --help` describes a command. Exit status, for\n"
                    "every command: 0 success, 1 failure, 2 bad usage, 3 no helper running.\n");

// Takes the text still untranslated, with its %1 and %2 markers, and lets cliText translate and
// fill it. Callers wrap the literal in QT_TRANSLATE_NOOP so that it is extracted, because the
// variable passed on here cannot be.
UsageError usageError(const char* text, std::initializer_list<std::string> arguments = {})
{
    return UsageError {cliText(text, arguments)};
}

// Shared by the two ways -o can lack a folder: nothing follows it, or what follows is an empty
// string.
constexpr const char* kNeedsFolder = QT_TRANSLATE_NOOP("brellow::cli", "extract: -o needs a folder");

const CommandInfo* findCommand(const std::string& name)
{
    // Only an exact, case-sensitive name matches. The pointer leads into a table that lives as
    // long as the program, so callers may keep it.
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

// Ties an option to a command and to the bool it sets through a pointer to member. The same
// spelling needs a row for each command that takes it, which is why `--all` is accepted by rm yet
// unknown to list.
struct Flag {
    Command command;
    const char* option;
    bool Invocation::*field;
};

// The options that switch something on, by command.
constexpr std::array kFlags {
    Flag {Command::Compact, "--wait", &Invocation::wait},
    Flag {Command::List, "--json", &Invocation::json},
    Flag {Command::List, "--archives", &Invocation::archiveNames},
    Flag {Command::List, "--packed", &Invocation::packedOnly},
    Flag {Command::Extract, "--parents", &Invocation::parents},
    Flag {Command::Extract, "--all", &Invocation::all},
    Flag {Command::Extract, "--newest", &Invocation::newest},
    Flag {Command::Restore, "--original", &Invocation::originals},
    Flag {Command::Restore, "--all", &Invocation::all},
    Flag {Command::Restore, "--newest", &Invocation::newest},
    Flag {Command::Remove, "--all", &Invocation::all},
    Flag {Command::Remove, "--newest", &Invocation::newest},
    Flag {Command::Remove, "--yes", &Invocation::yes},
    Flag {Command::Empty, "--yes", &Invocation::yes},
};

bool setFlag(Invocation& invocation, Command command, const std::string& argument)
{
    // An option repeated on the line just sets the same field again and is no error. False means
    // only that this command has no such switch; the caller decides whether the word is a name,
    // another option or a mistake.
    for (const auto& flag : kFlags) {
        if (flag.command == command && argument == flag.option) {
            invocation.*flag.field = true;
            return true;
        }
    }
    return false;
}

// Options of the commands that take no names.
std::optional<UsageError> parseFlag(Invocation& invocation, const CommandInfo& info, const std::string& argument)
{
    // An empty result means the word was accepted. What remains is an error either way, and the
    // leading dash only picks the wording: `status -x` is an unknown option, `status x` an
    // unexpected argument.
    if (setFlag(invocation, info.command, argument))
        return std::nullopt;
    if (!argument.empty() && argument.front() == '-')
        return usageError(QT_TRANSLATE_NOOP("brellow::cli", "%1: unknown option %2"), {info.name, argument});
    return usageError(QT_TRANSLATE_NOOP("brellow::cli", "%1: unexpected argument %2"), {info.name, argument});
}

// The options and names of list, extract and restore.
std::optional<UsageError> parseNames(Invocation& invocation, const CommandInfo& info,
                                     const std::vector<std::string>& arguments, std::size_t first)
{
    // Set by the first "--", after which every word is a name, so `rm -- -old.txt` can reach an
    // item whose name starts with a dash. A second "--" is then itself taken as a name.
    bool optionsEnded = false;
    for (std::size_t i = first; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty word and a lone "-" count as names too. The empty test must come before
        // front(), which is undefined on an empty string.
        if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-") {
            invocation.archives.push_back(argument);
        } else if (argument == "--") {
            // The marker itself is dropped and is not stored among the names.
            optionsEnded = true;
        } else if (setFlag(invocation, info.command, argument)) {
            continue;
        } else if (info.command == Command::Extract && argument.starts_with("-o")) {
            // The folder may be attached or follow as its own word: `-oout` and `-o out` both give
            // "out". This branch runs after setFlag, so switches from the table win. A second -o
            // is refused instead of replacing the first.
            if (invocation.destination)
                return usageError(QT_TRANSLATE_NOOP("brellow::cli", "extract: -o given twice"));
            if (argument.size() > 2) {
                invocation.destination = argument.substr(2);
            } else if (i + 1 < arguments.size()) {
                // The next word is taken whatever it looks like, even with a leading dash, and the
                // increment keeps the loop from reading it again as a name or option.
                invocation.destination = arguments[++i];
            } else {
                return usageError(kNeedsFolder);
            }
            // Catches `-o ""`, which an unset shell variable in quotes produces. Without this
            // check the empty text would pass as a destination.
            if (invocation.destination->empty())
                return usageError(kNeedsFolder);
        } else {
            return usageError(QT_TRANSLATE_NOOP("brellow::cli", "%1: unknown option %2"), {info.name, argument});
        }
    }
    // The checks on combinations wait until all words are read, so the order of options does not
    // matter: `extract --parents a.zip -o out` is as good as giving -o first.
    if (invocation.all && invocation.newest)
        return usageError(QT_TRANSLATE_NOOP("brellow::cli", "%1: give --all or --newest, not both"), {info.name});
    // Only extract has --parents in kFlags, so the fixed command name in this message fits.
    if (invocation.parents && !invocation.destination)
        return usageError(QT_TRANSLATE_NOOP("brellow::cli", "extract: --parents goes with -o DIR"));
    // list without names means every item, while the other commands need at least one. With
    // --original the names are paths, hence the separate wording for restore.
    if (invocation.archives.empty() && info.command != Command::List)
        return invocation.originals
                   ? usageError(QT_TRANSLATE_NOOP("brellow::cli", "restore: name at least one original path"))
                   : usageError(QT_TRANSLATE_NOOP("brellow::cli", "%1: name at least one item or archive"),
                                {info.name});
    return std::nullopt;
}

// empty's options: --yes and --older-than DAYS (or --older-than=DAYS), DAYS
// a whole number of days.
std::optional<UsageError> parseEmpty(Invocation& invocation, const CommandInfo& info,
                                     const std::vector<std::string>& arguments)
{
    constexpr std::string_view kOlderThan = "--older-than";
    // Starts at 1 because word 0 is the command itself. If --older-than is given more than once,
    // each value is checked and the last one counts.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Matching by prefix lets `--older-than=30` in, but also words such as `--older-thanks`;
        // those are sorted out below by the character after the prefix.
        if (!argument.starts_with(kOlderThan)) {
            if (auto error = parseFlag(invocation, info, argument))
                return error;
            // --yes was accepted by parseFlag, so there is no value to read.
            continue;
        }
        // Stays empty when --older-than is the last word or ends in "="; the number check below
        // then reports it. A following option is swallowed as the value, so `--older-than --yes`
        // ends in the same error.
        std::string days;
        if (argument.size() == kOlderThan.size() && i + 1 < arguments.size())
            days = arguments[++i];
        else if (argument.size() > kOlderThan.size() && argument[kOlderThan.size()] == '=')
            days = argument.substr(kOlderThan.size() + 1);
        else if (argument.size() > kOlderThan.size())
            return usageError(QT_TRANSLATE_NOOP("brellow::cli", "%1: unknown option %2"), {info.name, argument});
        int value = -1;
        // from_chars takes no leading space or plus sign, ignores the locale, and reports a number
        // too large for int as an error instead of wrapping.
        const auto [end, failed] = std::from_chars(days.data(), days.data() + days.size(), value);
        // The end must be reached, or "30d" would pass as 30. "-5" parses in full and is refused
        // by the sign test, while 0 is allowed. The message matters because a misread number would
        // change which items get deleted.
        if (days.empty() || failed != std::errc() || end != days.data() + days.size() || value < 0)
            return usageError(QT_TRANSLATE_NOOP("brellow::cli", "empty: --older-than needs a whole number of days"));
        invocation.olderThanDays = value;
    }
    return std::nullopt;
}

// The edit distance between two names (insertions, deletions, changes and
// swaps of two neighbours), for a mistyped command.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    // d[i][j] is the distance between the first i letters of a and the first j of b. The extra row
    // and column stand for the empty prefix, which is i deletions or j insertions away.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            // The cheapest of dropping a letter of a, adding a letter of b, or pairing the two
            // letters, which is free when they are equal.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Two crossed neighbours cost one step, not two. For "lsit" and "list", at i = 3 and j
            // = 3 the pairs "si" and "is" cross, so d[3][3] is d[1][1] + 1 = 1, and the matching
            // "t" keeps the total at 1. The bounds on i and j keep the indexes from going below
            // zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// Whether every letter of given comes in name, in order ("ls" in "list").
bool isAbbreviationOf(std::string_view given, std::string_view name)
{
    // Counts the letters of given found so far. Taking each at its first chance is enough to
    // decide whether they all occur in order: for "ls" in "list", "l" matches, "i" is skipped, "s"
    // matches, and at reaches 2.
    std::size_t at = 0;
    for (const char letter : name) {
        if (at < given.size() && given[at] == letter)
            ++at;
    }
    // The first letters must agree as well, so "st" can stand for "status" but not for "list". An
    // empty word would match everything and is ruled out before front() is called on it.
    return at == given.size() && !given.empty() && given.front() == name.front();
}

// The command a mistyped one most likely meant: the one another tool's word
// stands for, one it abbreviates, else the nearest by edit distance when
// that is close enough to be a typo.
const CommandInfo* nearestCommand(const std::string& given)
{
    // Words other trash tools use for a command.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kSynonyms {
        {{"remove", "rm"}, {"delete", "rm"}, {"clear", "empty"}, {"purge", "empty"}}};
    // These come first because such words may be far from the command by spelling: "purge" and
    // "empty" have little in common. Only the exact word counts; a mistyped synonym falls through
    // to the comparison below.
    for (const auto& [word, command] : kSynonyms) {
        if (given == word)
            return findCommand(std::string(command));
    }
    const CommandInfo* nearest = nullptr;
    // The limit is exclusive, and a plain typo counts its edit distance plus one. A word of up to
    // 8 letters gets 3, so one edit is allowed; 9 letters get 4, which allows two. "comapct" has
    // one swap, scores 2 and finds compact, whereas "xy" scores 3 against "rm" and is not matched
    // to it.
    std::size_t best = std::max<std::size_t>(2, given.size() / 3) + 1;
    for (const auto& info : kCommands) {
        // An abbreviation counts as one step away, before any other typo.
        const std::size_t distance = isAbbreviationOf(given, info.name) ? 1 : editDistance(given, info.name) + 1;
        // Strictly less, so the earlier row keeps a tie: "st" abbreviates both status and start,
        // and status is suggested.
        if (distance < best) {
            best = distance;
            nearest = &info;
        }
    }
    // Null when nothing came close enough; the caller then leaves the suggestion out of its
    // message.
    return nearest;
}

// `help [COMMAND]`.
std::variant<Invocation, UsageError> parseHelp(const std::vector<std::string>& arguments)
{
    // Here arguments[0] is the word "help" itself, so two words mean one command was named and
    // more than two are too many.
    Invocation invocation;
    invocation.help = true;
    if (arguments.size() > 2)
        return usageError(QT_TRANSLATE_NOOP("brellow::cli", "help: name at most one command"));
    if (arguments.size() == 2) {
        // `help --help` is the program's help, which describes help itself.
        if (isHelp(arguments[1]))
            return invocation;
        // Only exact command names are accepted here; the guess for mistyped commands is not made
        // for help.
        const CommandInfo* info = findCommand(arguments[1]);
        if (!info)
            return usageError(QT_TRANSLATE_NOOP("brellow::cli", "help: unknown command %1 (see brellow help)"),
                              {arguments[1]});
        // helpText picks the command's own text by this value.
        invocation.command = info->command;
    }
    return invocation;
}

} // namespace

std::string cliText(const char* text, std::initializer_list<std::string> arguments)
{
    // The translation is looked up by the text with its markers still in it, so the arguments go
    // in afterwards. Filling them in first would make a different key for every file name. It also
    // lets a translation put %1 and %2 in another order.
    return withArguments(translate(kContext, text), arguments);
}

std::variant<Invocation, UsageError> parseCommandLine(const std::vector<std::string>& arguments)
{
    Invocation invocation;
    // Has to come first, since the tests below call front(), which is undefined on an empty list.
    if (arguments.empty())
        return usageError(QT_TRANSLATE_NOOP("brellow::cli", "no command given (see brellow --help)"));
    if (isHelp(arguments.front())) {
        invocation.help = true;
        return invocation;
    }
    if (arguments.front() == "--version") {
        invocation.version = true;
        return invocation;
    }
    // help has no row in kCommands, so it must be handled before the lookup, which would report it
    // as unknown.
    if (arguments.front() == "help")
        return parseHelp(arguments);
    const CommandInfo* info = findCommand(arguments.front());
    if (!info) {
        // The suggestion is only shown. A mistyped word still ends in an error and never runs the
        // nearest command, which matters with commands that delete.
        if (const CommandInfo* nearest = nearestCommand(arguments.front()))
            return usageError(
                QT_TRANSLATE_NOOP("brellow::cli", "unknown command %1; did you mean %2? (see brellow --help)"),
                {arguments.front(), nearest->name});
        return usageError(QT_TRANSLATE_NOOP("brellow::cli", "unknown command %1 (see brellow --help)"),
                          {arguments.front()});
    }
    invocation.command = info->command;

    // --help anywhere asks for the command's help, whatever else is there.
    for (std::size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
        // Runs before the command's own parser, which would otherwise refuse `extract --help` for
        // naming no item. The scan ends at "--", so `rm -- --help` still names an item called
        // --help.
        if (isHelp(arguments[i])) {
            invocation.help = true;
            return invocation;
        }
    }

    // empty is parsed apart because --older-than carries a value and the command takes no names.
    if (info->command == Command::Empty) {
        if (auto error = parseEmpty(invocation, *info, arguments))
            return *error;
        return invocation;
    }
    if (info->command == Command::List || info->command == Command::Extract || info->command == Command::Restore ||
        info->command == Command::Remove) {
        if (auto error = parseNames(invocation, *info, arguments, 1))
            return *error;
        return invocation;
    }
    // What is left are the commands without names or values: status, start, compact, cancel and
    // quit. Of these only compact has a row in kFlags, so any further word to the others is an
    // error.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (auto error = parseFlag(invocation, *info, arguments[i]))
            return *error;
    }
    return invocation;
}

std::string helpText(std::optional<Command> command)
{
    // No command asks for the program's help, as `brellow --help` and plain `brellow help` do.
    if (!command)
        return translate(kContext, kProgramHelp);
    for (const auto& info : kCommands) {
        if (info.command == *command)
            return translate(kContext, info.help);
    }
    // Reached only for a Command value without a row in kCommands; it gets the general help
    // instead of an empty text.
    return translate(kContext, kProgramHelp);
}

} // namespace brellow::cli
