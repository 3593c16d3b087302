// status, compact, cancel and quit: the settings window's commands, from a
// terminal.

#include "Commands.h"

#include "DisplayText.h"
#include "HelperClient.h"
#include "MyExtensions.h"
#include "PassSummary.h"
#include "ProgressReport.h"
#include "Settings.h"
#include "TrashDiscovery.h"
#include "TrashReport.h"
#include "TrashWatch.h"
#include "Translation.h"

#include <unistd.h>

#include <iostream>

namespace brellow::cli {

namespace {

using namespace std::chrono_literals;

// How long a helper has to answer a question.
constexpr auto kAnswerTime = 1000ms;
// During a pass that reports nothing for this long, the helper is asked
// whether it is still at work, so a helper that died does not leave the
// command waiting for ever.
constexpr auto kQuietTime = 30s;
constexpr auto kProbeAnswerTime = 3s;

constexpr const char* kContext = "brellow::cli";

// A count with its plural form (text is marked for lupdate); the summary's own
// texts where they are the same.
std::string counted(const char* context, const char* text, std::size_t count)
{
    return translate(context, text, nullptr, countArgument(count));
}

// The progress bar's width in characters, and the most of an item's name it shows.
constexpr std::size_t kBarWidth = 20;
constexpr std::size_t kShownNameLength = 40;

// At most length characters of valid UTF-8 text, with "…" where it was cut.
std::string shortened(const std::string& text, std::size_t length)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (starts && ++characters > length)
            return text.substr(0, at) + "…";
    }
    return text;
}

// Prints what a pass did, item by item, with a progress line below the items
// when standard output is a terminal: the helper's progress as a bar, or the
// items done while it has sent none. Elsewhere each progress report is a line.
class PassReport {
public:
    explicit PassReport(const TrashWatch& watch) : mTotal(watch.itemCount()), mTerminal(::isatty(STDOUT_FILENO)) {}

    void show(const std::vector<TrashChange>& changes)
    {
        clearProgress();
        for (const auto& change : changes)
            std::cout << describe(change) << '\n';
        // Each item as it is packed, also into a pipe.
        std::cout.flush();
        drawProgress();
    }

    void finish()
    {
        clearProgress();
        // The bar ends full: the pass is over, whatever its last report said.
        if (mTerminal && !mBar.empty())
            std::cout << "[" << std::string(kBarWidth, '#') << "] " << translate("brellow::cli", "Done") << '\n';
        constexpr const char* kSummary = "brellow::PassSummary";
        std::vector<std::string> parts {
            counted(kSummary, QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln item(s) packed"), mPacked),
            counted(kSummary, QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln old archive(s) removed"), mExpired)};
        const std::size_t left = mTotal - mPacked - mGone;
        if (left > 0)
            parts.push_back(
                counted(kContext, QT_TRANSLATE_N_NOOP("brellow::cli", "%Ln item(s) left in the Trash"), left));
        std::cout << joinedList(parts) << std::endl;
    }

    void drawProgress()
    {
        if (!mTerminal)
            return;
        if (mBar.empty())
            std::cout << '\r'
                      << withArguments(
                             counted(kContext,
                                     QT_TRANSLATE_N_NOOP("brellow::cli", "Compacting: %1 of %Ln item(s) done"), mTotal),
                             {shownNumber(mPacked + mGone)})
                      << std::flush;
        else
            std::cout << '\r' << mBar << std::flush;
        mProgressShown = true;
    }

    void progress(const ProgressReport& report)
    {
        const std::string name = displayText(unescapedString(report.name));
        if (!mTerminal) {
            std::cout << progressText(report, name) << std::endl;
            return;
        }
        const std::size_t filled = report.total == 0 ? 0 : kBarWidth * report.done / report.total;
        mBar = "[" + std::string(filled, '#') + std::string(kBarWidth - std::min(filled, kBarWidth), '-') + "] " +
               progressText(report, shortened(name, kShownNameLength));
        clearProgress();
        drawProgress();
    }

private:
    std::string describe(const TrashChange& change)
    {
        const std::string name = displayText(change.name);
        switch (change.kind) {
        case TrashChange::Kind::Packed:
            ++mPacked;
            return cliText(QT_TRANSLATE_NOOP("brellow::cli", "packed %1 -> %2"),
                           {name, displayText(lastPathComponent(change.archive))});
        case TrashChange::Kind::Expired:
            ++mExpired;
            return cliText(QT_TRANSLATE_NOOP("brellow::cli", "removed old archive %1"), {name});
        case TrashChange::Kind::Gone:
            ++mGone;
            return cliText(QT_TRANSLATE_NOOP("brellow::cli", "no longer in the Trash: %1"), {name});
        }
        return name;
    }

    void clearProgress()
    {
        if (mProgressShown)
            std::cout << "\r\033[K";
        mProgressShown = false;
    }

    std::size_t mTotal;
    bool mTerminal;
    bool mProgressShown = false;
    std::string mBar;
    std::size_t mPacked = 0;
    std::size_t mExpired = 0;
    std::size_t mGone = 0;
};

bool isReport(const std::optional<Notification>& report, const char* name, const char* word)
{
    return report && report->name == name && report->object == word;
}

// The helper's last pass, as its summary file tells it, below the state.
void printLastPass(const std::optional<PassSummary>& summary)
{
    if (!summary)
        return;
    // The summary file is anyone's to write: its text reaches the terminal
    // with its control characters escaped, as log lines have them.
    for (const std::string& line : describePassSummary(*summary))
        std::cout << escapedControls(line) << '\n';
    std::cout.flush();
}

// With 7z chosen and no archiver to make it, the helper's passes make zip
// archives: said where the user looks for the helper's state.
void printMissingArchiver(const Settings& settings, const Context& context)
{
    if (settings.archiveFormat != ArchiveFormat::SevenZip || context.hasArchiver())
        return;
    std::cout << cliText(QT_TRANSLATE_NOOP("brellow::cli", "7z archives are chosen, but the archiver %1 is missing: "
                                                           "passes make zip archives; install p7zip-full"),
                         {displayText(context.archiverPath().string())})
              << '\n';
}

int status(HelperClient& client, const Context& context)
{
    const std::optional<std::string> word = client.askStatus(kAnswerTime);
    if (!word)
        std::cout << translate("brellow::cli", "not running") << '\n'
                  << translate("brellow::cli", "Start it with: brellow start") << std::endl;
    else if (*word == status::kReady)
        std::cout << translate("brellow::cli", "ready") << std::endl;
    else if (*word == status::kCompacting)
        std::cout << translate("brellow::cli", "compacting") << std::endl;
    else
        std::cout << displayText(*word) << std::endl;
    const Settings settings = Settings::forAppID(client.appID());
    printMissingArchiver(settings, context);
    const std::optional<PassSummary> summary = readPassSummary();
    printLastPass(summary);
    std::cout << trashStatusText(findTrashFolders(), settings.limit(), summary) << std::flush;
    return word ? kExitSuccess : kExitNoHelper;
}

// Posts compact-now and waits for the helper's immediate "COMPACTING".
bool requestPass(HelperClient& client)
{
    client.dropReports();
    client.send(notify::kCompactNow);
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        const std::optional<Notification> report = client.nextReport(left);
        if (!report)
            return false;
        if (isReport(report, notify::kDStatus, status::kCompacting))
            return true;
    }
}

// Names the items the pass left and, from its summary, why; a failure when
// an item that could have been packed was not (the archiver, the move or the
// removal failed).
int reportItemsLeft(const TrashWatch& watch)
{
    const std::vector<std::string> left = watch.itemsLeft();
    for (const auto& item : left)
        std::cout << cliText(QT_TRANSLATE_NOOP("brellow::cli", "left in the Trash: %1"), {displayText(item)}) << '\n';
    const std::optional<PassSummary> summary = readPassSummary();
    if (!left.empty() && summary && summary->leftTotal() > 0)
        std::cout << describePassSummary(*summary).back() << '\n';
    std::cout.flush();
    return summary && summary->failed > 0 ? kExitFailure : kExitSuccess;
}

// Follows the pass until the helper says "READY", which it says only when no
// pass runs (a request made while one works is answered by that pass's READY).
// After a long silence the helper is asked whether a pass still runs: a
// helper told to quit ends right after its "READY" and answers no more; one
// that falls silent without it has failed.
int waitForPass(HelperClient& client, TrashWatch& watch)
{
    PassReport report(watch);
    report.drawProgress();
    while (true) {
        const std::optional<Notification> next = client.nextReport(kQuietTime);
        if (isReport(next, notify::kDStatus, status::kReady))
            break;
        if (isReport(next, notify::kDInformation, status::kEndRemove)) {
            report.show(watch.update());
            continue;
        }
        if (next && next->name == notify::kDProgress) {
            if (const auto progress = parseProgress(next->object))
                report.progress(*progress);
            continue;
        }
        if (next)
            continue;

        report.show(watch.update());
        const std::optional<std::string> word = client.askStatus(kProbeAnswerTime);
        if (!word) {
            report.finish();
            printError(translate("brellow::cli", "the helper stopped answering before its pass ended"));
            return kExitFailure;
        }
        if (word != status::kCompacting)
            break;
    }
    report.show(watch.update());
    report.finish();
    return reportItemsLeft(watch);
}

int compact(const Invocation& invocation, HelperClient& client)
{
    std::optional<TrashWatch> watch;
    if (invocation.wait)
        watch.emplace(findTrashFolders());
    if (!requestPass(client)) {
        printError(translate("brellow::cli", "no helper is running"));
        return kExitNoHelper;
    }
    return watch ? waitForPass(client, *watch) : kExitSuccess;
}

// cancel and quit: reported as failures when nobody is there to hear them.
int command(HelperClient& client, const char* name)
{
    const std::optional<std::string> word = client.askStatus(kAnswerTime);
    if (!word) {
        printError(translate("brellow::cli", "no helper is running"));
        return kExitNoHelper;
    }
    client.send(name);
    if (std::string_view(name) == notify::kQuit && *word == status::kCompacting)
        std::cout << translate("brellow::cli", "the helper ends when its running pass has ended") << std::endl;
    return kExitSuccess;
}

} // namespace

int runHelperCommand(const Invocation& invocation, HelperClient& client, const Context& context)
{
    switch (*invocation.command) {
    case Command::Status: return status(client, context);
    case Command::Compact: return compact(invocation, client);
    case Command::Cancel: return command(client, notify::kCancel);
    case Command::Quit: return command(client, notify::kQuit);
    case Command::List:
    case Command::Extract:
    case Command::Restore:
    case Command::Start:
    case Command::Empty:
    case Command::Remove: break;
    }
    return kExitUsage;
}

} // namespace brellow::cli
