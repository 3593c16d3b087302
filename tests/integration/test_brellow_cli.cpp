// The real `brellow` program: against the real brellowd on a private bus,
// without a helper, without a bus, and over a temporary home's Trash.

#include "ClockTime.h"
#include "FolderListing.h"
#include "HelperFixture.h"
#include "KeepWriting.h"
#include "PrivateMount.h"
#include "Translation.h"
#include "TreeSize.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

// What one finished run of a program left behind. exitCode starts at -1, outside the 0 to 255 a
// process can exit with, so a Result nobody filled in can't pass for a success. The results are
// built by brace lists, so the order of the three fields matters: swapping out and err would still
// compile.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// An error of the command line: one line on standard error, nothing else.
::testing::AssertionResult oneErrorLine(const Result& result)
{
    // The last two conditions together put the single newline at the very end. "brellow: a\nb\n"
    // starts and ends well but counts two newlines and fails; empty output already fails at the
    // prefix.
    const bool one = result.err.starts_with("brellow: ") && result.err.ends_with("\n") &&
                     std::count(result.err.begin(), result.err.end(), '\n') == 1;
    if (one)
        return ::testing::AssertionSuccess();
    // Returning an AssertionResult instead of a bool lets a failing EXPECT_TRUE print the whole of
    // standard error, which is what one needs to see when a second line slipped in.
    return ::testing::AssertionFailure() << "standard error: \"" << result.err << "\"";
}

// Adds to the Helper fixture the means to run the command line program and to fill the Trash. None
// of these methods starts brellowd: a test that needs it calls startHelper() itself, and one that
// doesn't call it gets exit status 3 from the commands that need a helper.
class BrellowCli : public Helper {
protected:
    // Blocks until the program has exited, so its output is complete when it is returned. The
    // environment ties the program to the temporary home and the private bus. A different program
    // may be given, such as a copied installation or trash-put, and runs in that same environment.
    // The checks are EXPECT_, since the ASSERT_ ones can't be used in a function that returns a
    // value.
    Result run(const std::vector<std::string>& arguments, const std::string& program = BRELLOW_CLI)
    {
        ChildProgram cli(program, arguments, mHome.environment(mBus.address()));
        EXPECT_TRUE(cli.start()) << cli.error();
        EXPECT_TRUE(cli.waitForExit());
        return {cli.exitCode(), cli.standardOutput(), cli.standardError()};
    }

    // For commands that block while a pass runs: the caller gets the started program at once and
    // can act on the helper meanwhile. The caller owns it and has to wait for its exit before the
    // exit code and the full output mean anything.
    std::unique_ptr<ChildProgram> runInBackground(const std::vector<std::string>& arguments)
    {
        auto cli = std::make_unique<ChildProgram>(BRELLOW_CLI, arguments, mHome.environment(mBus.address()));
        EXPECT_TRUE(cli->start()) << cli->error();
        return cli;
    }

    // Puts an item straight into the Trash without any tool. The path and the date in its trash
    // info are fixed, so that listings can be compared word for word. With withInfo false there is
    // no record of where the item came from or when it was deleted, which listings show as "-".
    void trashItem(const std::string& name, const std::string& content, bool withInfo)
    {
        writeFile(mHome.trashFiles() / name, content);
        if (withInfo)
            writeFile(mHome.trashInfo() / (name + ".trashinfo"),
                      "[Trash Info]\nPath=/home/me/" + name + "\nDeletionDate=2026-12-01T10:00:00\n");
    }
};

// The output without the lines of the helper's progress reports, which come
// as often as the helper's rate limit lets them.
std::string withoutProgress(const std::string& out)
{
    std::istringstream lines(out);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        // The capital letter tells the two kinds of line apart: "Packing a.txt (1 of 2)" is
        // progress and is dropped, while "packed a.txt -> a.txt.zip" is a result and stays. Every
        // kept line gets a newline, even a last one that had none.
        if (!line.starts_with("Packing ") && !line.starts_with("Removing "))
            kept += line + "\n";
    }
    return kept;
}

} // namespace

TEST_F(BrellowCli, BadUsageAndHelp)
{
    for (const auto& arguments : std::vector<std::vector<std::string>> {{},
                                                                        {"frobnicate"},
                                                                        {"status", "now"},
                                                                        {"compact", "--json"},
                                                                        {"extract"},
                                                                        {"extract", "a.zip", "-o"},
                                                                        {"extract", "a.zip", "--parents"},
                                                                        {"restore", "--all", "--newest", "a"},
                                                                        {"list", "--wait"},
                                                                        {"help", "frobnicate"},
                                                                        {"help", "list", "restore"},
                                                                        {"start", "now"}}) {
        const Result result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << testing::PrintToString(arguments);
        EXPECT_TRUE(oneErrorLine(result)) << testing::PrintToString(arguments);
        EXPECT_EQ(result.out, "");
    }
    for (const auto& arguments : std::vector<std::vector<std::string>> {{"--help"},
                                                                        {"status", "--help"},
                                                                        {"compact", "--help"},
                                                                        {"cancel", "--help"},
                                                                        {"quit", "--help"},
                                                                        {"list", "--help"},
                                                                        {"extract", "--help"},
                                                                        {"start", "--help"},
                                                                        {"help"},
                                                                        {"help", "restore"}}) {
        const Result result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << testing::PrintToString(arguments);
        EXPECT_TRUE(result.out.starts_with("Usage: brellow")) << result.out;
        EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(run({"help", "restore"}).out, run({"restore", "--help"}).out);
    const Result version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "brellow 1.0.3\n");
}

// The summary file is anyone's to write: what it holds reaches the terminal
// with its control characters escaped, as log lines have them.
// The user's language, as LANGUAGE, LC_ALL, LC_MESSAGES and LANG ask for it:
// help, usage errors and status in German with German numbers and sizes, and
// English where Brellow has no translation into any language asked for.
TEST_F(BrellowCli, SpeaksTheUsersLanguage)
{
    REQUIRE_PRIVATE_TRASH();
    writeFile(mHome.trashFiles() / "photos.zip", std::string(2000, 'z'));
    writeFile(mHome.trashInfo() / "photos.zip.trashinfo",
              "[Trash Info]\nPath=/home/me/photos.zip\nDeletionDate=2026-12-01T10:00:00\n"
              "X-Brellow-OriginalSize=1202000\n");
    const auto runIn = [this](const std::map<QString, QString>& language, const std::vector<std::string>& arguments,
                              const std::string& program = BRELLOW_CLI) {
        QProcessEnvironment environment = mHome.environment(mBus.address());
        for (const char* key : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QString::fromLatin1(key));
        for (const auto& [key, value] : language)
            environment.insert(key, value);
        ChildProgram cli(program, arguments, environment);
        EXPECT_TRUE(cli.start()) << cli.error();
        EXPECT_TRUE(cli.waitForExit());
        return Result {cli.exitCode(), cli.standardOutput(), cli.standardError()};
    };
    const std::map<QString, QString> german {{"LANGUAGE", "de"}}, germanLocale {{"LANG", "de_DE.UTF-8"}},
        french {{"LANGUAGE", "fr"}};

    for (const auto& language : {german, germanLocale}) {
        const Result help = runIn(language, {"help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.starts_with("Aufruf: brellow BEFEHL [OPTIONEN]\n")) << help.out;
        const Result usage = runIn(language, {"restore"});
        EXPECT_EQ(usage.exitCode, 2);
        EXPECT_EQ(usage.err, "brellow: restore: nennen Sie mindestens ein Objekt oder Archiv\n");
    }
    const Result status = runIn(germanLocale, {"status"});
    EXPECT_EQ(status.exitCode, 3);
    EXPECT_TRUE(status.out.starts_with("läuft nicht\nStarten Sie es mit: brellow start\nPapierkorb " +
                                       mHome.trashFiles().string() + ": "))
        << status.out;
    EXPECT_TRUE(status.out.ends_with("\nInsgesamt eingespart: 1,2 MB in 1 Archiv\n")) << status.out;
    // Why a restore failed reads in German too, down to how the archiver ended.
    const Result restore = runIn(german, {"restore", "photos"});
    EXPECT_EQ(restore.exitCode, 1);
    EXPECT_EQ(restore.err, "brellow: " + (mHome.trashFiles() / "photos.zip").string() +
                               " konnte nicht wiederhergestellt werden: das Packprogramm kann es nicht lesen "
                               "(Exit-Status 2); das Archiv bleibt erhalten\n");

    // list for scripts stays English throughout, sizes with a point; its
    // table on a terminal is German throughout, dates with the year in full.
    EXPECT_EQ(runIn(germanLocale, {"list"}).out,
              "photos\t2.0 kB of 1.2 MB\t2026-12-01T10:00:00\t/home/me/photos\tnever\n");
    std::map<QString, QString> germanTerminal = germanLocale;
    germanTerminal[QStringLiteral("LANGUAGE")] = QStringLiteral("de");
    const Result table =
        runIn(germanTerminal, {"-qec", std::string(BRELLOW_CLI) + " list", "/dev/null"}, "/usr/bin/script");
    for (const char* shown : {"Größe", "Gepackt", "Gelöscht", "Ursprünglicher Ort", "1,2 MB", "2,0 kB",
                              "01.12.2026 10:00:00  /home/me/photos\r\n"})
        EXPECT_NE(table.out.find(shown), std::string::npos) << shown << "\n" << table.out;

    EXPECT_TRUE(runIn(french, {"help"}).out.starts_with("Usage: brellow COMMAND [OPTIONS]\n"));
    EXPECT_TRUE(runIn(french, {"status"}).out.starts_with("not running\nStart it with: brellow start\nTrash "));
}

TEST_F(BrellowCli, StatusEscapesControlCharactersOfTheSummary)
{
    const struct {
        const char* name;
        std::string finished; // as JSON text
        std::string shown;
    } cases[] = {
        {"title and bell", "\\u001b]0;pwned\\u0007", "&#27;]0;pwned&#7;"},
        {"clear screen", "\\u001b[2J\\u001b[H", "&#27;[2J&#27;[H"},
        {"forged line", "x\\nready\\rLast pass", "x&#10;ready&#13;Last pass"},
        {"C1 CSI and NEL", "\\u009b2J\\u0085", "&#155;2J&#133;"},
        {"DEL and tab", "a\\u007fb\\tc", "a&#127;b&#9;c"},
    };
    for (const auto& c : cases) {
        fs::create_directories(mHome.stateHome() / "brellow");
        writeFile(mHome.stateHome() / "brellow/last-pass.json",
                  "{\"started\": \"\", \"finished\": \"" + c.finished + "\", \"packed\": 1}");
        const Result status = run({"status"});
        EXPECT_EQ(status.exitCode, 3) << c.name;
        EXPECT_TRUE(status.out.starts_with("not running\nStart it with: brellow start\nLast pass " + c.shown +
                                           ": 1 item packed, "))
            << c.name << status.out;
        for (const char* raw : {"\x1b", "\x07", "\r", "\x7f", "\t", "\xc2\x9b", "\xc2\x85"})
            EXPECT_EQ(status.out.find(raw), std::string::npos) << c.name << ": " << status.out;
    }
}

TEST_F(BrellowCli, WithoutAHelperNothingAnswers)
{
    const Result status = run({"status"});
    EXPECT_EQ(status.exitCode, 3);
    EXPECT_TRUE(status.out.starts_with("not running\nStart it with: brellow start\nTrash ")) << status.out;
    EXPECT_EQ(status.err, "");
    for (const auto& arguments :
         std::vector<std::vector<std::string>> {{"compact"}, {"compact", "--wait"}, {"cancel"}, {"quit"}}) {
        const Result result = run(arguments);
        EXPECT_EQ(result.exitCode, 3) << arguments.front();
        EXPECT_EQ(result.err, "brellow: no helper is running\n");
    }
}

TEST_F(BrellowCli, WithoutASessionBusItSaysSo)
{
    // The environment is made without the private bus's address here, which is the one difference
    // from run().
    ChildProgram cli(BRELLOW_CLI, {"status"}, mHome.environment());
    ASSERT_TRUE(cli.start());
    ASSERT_TRUE(cli.waitForExit());
    // Status 1, not 3: without a bus the program can't tell whether a helper runs, so this is a
    // failure and not the answer "not running".
    EXPECT_EQ(cli.exitCode(), 1);
    const Result result {cli.exitCode(), cli.standardOutput(), cli.standardError()};
    EXPECT_TRUE(oneErrorLine(result));
    EXPECT_NE(result.err.find("cannot reach the D-Bus session bus"), std::string::npos);
}

TEST_F(BrellowCli, StatusCompactWaitAndQuitWithTheRealHelper)
{
    REQUIRE_PRIVATE_TRASH();
    trashItem("a.txt", "alpha", true);
    trashItem("b", "bravo", false);
    writeFile(mHome.trashFiles() / "old.zip", "kept: no expiry is set");
    // One archiver: the items finish in the order they start.
    storeSettings(R"({"mArchivers": 1})");
    startHelper();

    Result result = run({"status"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.starts_with("ready\nTrash " + mHome.trashFiles().string() + ": ")) << result.out;
    // A helper runs already: start says so and starts none.
    result = run({"start"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "the helper is running already\n");

    // Items are told in the order the helper packs them, with one archiver
    // (and items of one size) the folder's listing order; off a terminal each progress report is a line,
    // and the first one always comes, before any item is told.
    std::string packedInOrder;
    const auto listed = folderEntryNames(mHome.trashFiles().string());
    ASSERT_TRUE(listed);
    for (const std::string& name : *listed) {
        if (name == "a.txt" || name == "b")
            packedInOrder += "packed " + name + " -> " + name + ".zip\n";
    }
    result = run({"compact", "--wait"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string summary = "2 items packed, 0 old archives removed\n";
    EXPECT_EQ(withoutProgress(result.out), packedInOrder + summary) << result.out;
    EXPECT_TRUE(result.out.starts_with("Packing a.txt (1 of 2)\n") || result.out.starts_with("Packing b (1 of 2)\n"))
        << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"a.txt.zip", "b.zip", "old.zip"}));
    EXPECT_TRUE(waitForReport(kReady));

    // Without --wait the request is only made.
    trashItem("c", "charlie", false);
    mRecorder.clear();
    result = run({"compact"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    ASSERT_TRUE(waitForReport(kReady));
    EXPECT_TRUE(fs::exists(mHome.trashFiles() / "c.zip"));

    result = run({"quit"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    ASSERT_TRUE(mHelper->waitForExit());
    EXPECT_EQ(mHelper->exitCode(), 0);
    EXPECT_EQ(run({"status"}).exitCode, 3);
}

TEST_F(BrellowCli, StatusTellsTheTrashItsLimitAndWhatTheArchivesSave)
{
    REQUIRE_PRIVATE_TRASH();
    // 1002000 recorded bytes less the 2000 of the file are 1000000, told as "1.0 MB". other.zip
    // has no recorded size, so its saving can't be known: it is left out of the sum and also of
    // the count, which says 1 archive although two lie in the Trash.
    writeFile(mHome.trashFiles() / "photos.zip", std::string(2000, 'z'));
    writeFile(mHome.trashInfo() / "photos.zip.trashinfo",
              "[Trash Info]\nPath=/home/me/photos.zip\nDeletionDate=2026-12-01T10:00:00\n"
              "X-Brellow-OriginalSize=1002000\n");
    writeFile(mHome.trashFiles() / "other.zip", "no original size recorded");
    storeSettings(R"({"mLimitCheckbox": true, "mLimitPercent": 15})");
    startHelper();

    const Result result = run({"status"});
    EXPECT_EQ(result.exitCode, 0);
    std::istringstream lines(result.out);
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);)
        said.push_back(line);
    // Three lines and no more: as no pass has run in this home, there is no line about a last one.
    // The check is an ASSERT_ because the lines are taken by index below.
    ASSERT_EQ(said.size(), 3u) << result.out;
    EXPECT_EQ(said[0], "ready");
    EXPECT_TRUE(said[1].starts_with("Trash " + mHome.trashFiles().string() + ": ")) << said[1];
    // The amounts on either side of these words depend on the disk, so only the fixed words and
    // the stored percentage are compared.
    EXPECT_TRUE(said[1].find(" on disk, limit ") != std::string::npos) << said[1];
    EXPECT_TRUE(said[1].ends_with(" (15 % of its disk)")) << said[1];
    EXPECT_EQ(said[2], "Space saved in all: 1.0 MB in 1 archive");
}

TEST_F(BrellowCli, StatusTellsTheLastPass)
{
    REQUIRE_PRIVATE_TRASH();
    trashItem("packed", "packed", false);
    ASSERT_EQ(::mkfifo((mHome.trashFiles() / "pipe").c_str(), 0600), 0);
    // Written to while the pass runs: it is left for the next one.
    const fs::path fresh = mHome.trashFiles() / "fresh";
    std::ofstream(fresh) << "still being written";
    startHelper();

    {
        const KeepWriting writer(fresh);
        EXPECT_EQ(run({"compact", "--wait"}).exitCode, 0);
    }
    const Result result = run({"status"});
    EXPECT_EQ(result.exitCode, 0);
    const std::string text = result.out;
    EXPECT_TRUE(text.starts_with("ready\nLast pass ")) << text;
    EXPECT_NE(text.find(": 1 item packed, 0 old archives removed\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n2 items left in the Trash: 1 still being written, 1 special file\nTrash "),
              std::string::npos)
        << text;
    // Six bytes and their archive each take one block: nothing gained on the disk.
    EXPECT_NE(text.find("\nSpace saved by the last pass: 0 bytes\n"), std::string::npos) << text;

    std::ifstream in(mHome.stateHome() / "brellow/last-pass.json");
    const auto summary = nlohmann::json::parse(in);
    EXPECT_EQ(summary["packed"], 1);
    EXPECT_EQ(summary["left"], nlohmann::json({{"beingWritten", 1},
                                               {"special", 1},
                                               {"changed", 0},
                                               {"failed", 0},
                                               {"mountPoints", 0},
                                               {"hidden", 0},
                                               {"ownArchives", 0}}));
    EXPECT_EQ(summary["bytesItems"], 6);
    EXPECT_EQ(summary["bytesArchives"], fs::file_size(mHome.trashFiles() / "packed.zip"));

    // Without a helper the last pass is still told.
    EXPECT_EQ(run({"quit"}).exitCode, 0);
    ASSERT_TRUE(mHelper->waitForExit());
    const Result alone = run({"status"});
    EXPECT_EQ(alone.exitCode, 3);
    EXPECT_TRUE(alone.out.starts_with("not running\nStart it with: brellow start\nLast pass ")) << alone.out;
}

TEST_F(BrellowCli, CancelAndQuitDuringAPass)
{
    REQUIRE_PRIVATE_TRASH();
    // An archiver that tells when it has started and then takes its time.
    const fs::path started = mHome.home() / "archiver-started";
    const auto helper = programCopy("touch '" + started.string() + "'\nexec sleep 120\n");
    trashItem("first", "1", true);
    trashItem("second", "2", false);
    startHelper(helper);

    auto waiting = runInBackground({"compact", "--wait"});
    ASSERT_TRUE(spinUntil([&] { return fs::exists(started); }));
    Result result = run({"status"});
    EXPECT_TRUE(result.out.starts_with("compacting\nTrash ")) << result.out;

    // Quit waits for the pass; cancel ends it, and with it the helper.
    result = run({"quit"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "the helper ends when its running pass has ended\n");
    EXPECT_TRUE(mHelper->isRunning());
    result = run({"cancel"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_TRUE(mHelper->waitForExit()) << mHelper->standardError();
    EXPECT_EQ(mHelper->exitCode(), 0);

    ASSERT_TRUE(waiting->waitForExit());
    EXPECT_EQ(waiting->exitCode(), 0) << waiting->standardError();
    EXPECT_EQ(withoutProgress(waiting->standardOutput()),
              "0 items packed, 0 old archives removed, 2 items left in the Trash\nleft in the Trash: " +
                  (mHome.trashFiles() / "first").string() +
                  "\nleft in the Trash: " + (mHome.trashFiles() / "second").string() + "\n");
    EXPECT_TRUE(waiting->standardOutput().starts_with("Packing first (1 of 2)\n") ||
                waiting->standardOutput().starts_with("Packing second (1 of 2)\n"))
        << waiting->standardOutput();
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"first", "second"}));
    EXPECT_EQ(names(mHome.trashInfo()), std::vector<std::string> {"first.trashinfo"});
}

// On a terminal (a pseudo-terminal from script(1)) the progress bar is drawn
// full when the pass has ended, whatever the last progress report said.
TEST_F(BrellowCli, OnATerminalTheBarEndsFull)
{
    REQUIRE_PRIVATE_TRASH();
    // Each item's name also serves as its content.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        trashItem(name, name, true);
    startHelper();
    // A plain child's output is no terminal, and the bar is drawn only on one. The option -c gives
    // script the command to run, -e makes it exit with that command's status so that the check
    // below means something, -q drops its own messages, and /dev/null takes the recording.
    ChildProgram terminal("/usr/bin/script", {"-qec", std::string(BRELLOW_CLI) + " compact --wait", "/dev/null"},
                          mHome.environment(mBus.address()));
    ASSERT_TRUE(terminal.start()) << terminal.error();
    ASSERT_TRUE(terminal.waitForExit());
    EXPECT_EQ(terminal.exitCode(), 0) << terminal.standardOutput();
    const std::string out = terminal.standardOutput();
    // The terminal turns each newline into a carriage return and a newline, hence "\r\n" here
    // where other tests expect "\n". The summary has to follow the full bar directly, so nothing
    // is drawn after it.
    const auto full = out.find("[####################] Done\r\n3 items packed, 0 old archives removed");
    EXPECT_NE(full, std::string::npos) << out;
}

TEST_F(BrellowCli, WaitFollowsAPassThatWasAlreadyRunning)
{
    REQUIRE_PRIVATE_TRASH();
    // An archiver that waits at its gate, then writes the archive it is given.
    const fs::path started = mHome.home() / "archiver-started";
    const fs::path gate = mHome.home() / "gate";
    // The loop finds the archive's name as the last argument but one: each round moves the
    // previous argument into archive. For the arguments w x y z it ends with p=z and archive=y.
    // One byte is then written there, so that the pass finds an archive made. The gate file stays
    // once created, so it lets the second item through as well.
    const auto helper = programCopy("touch '" + started.string() + "'\nwhile [ ! -e '" + gate.string() +
                                    "' ]; do sleep 0.05; done\n"
                                    "for a; do archive=$p; p=$a; done\nprintf x > \"$archive\"\n");
    trashItem("one", "1", false);
    trashItem("two", "2", false);
    startHelper(helper);
    // The first request is sent straight over the bus, so no command line program is attached to
    // this pass and the one started below is the only one waiting.
    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kCompacting, 2));
    ASSERT_TRUE(spinUntil([&] { return fs::exists(started); }));

    // The second request finds the first pass at work: the helper answers it
    // with "COMPACTING" and says "READY" only when that pass has ended, and
    // the command waits for it. A question answered after the request shows
    // that all the helper had to say about it was said.
    auto waiting = runInBackground({"compact", "--wait"});
    // One COMPACTING more than the two awaited above: the helper has now answered the second
    // request, while the archiver is still held at the gate.
    ASSERT_TRUE(waitForReport(kCompacting, 3));
    send(notify::kDidSelect);
    ASSERT_TRUE(waitForReport(kEndRemove));
    const Reports before = reports();
    // With no READY sent so far, a command that had ended by now would have mistaken the answer
    // COMPACTING for the end of the pass.
    EXPECT_EQ(std::count(before.begin(), before.end(), kReady), 0);
    EXPECT_TRUE(waiting->isRunning());
    writeFile(gate, "");
    ASSERT_TRUE(waiting->waitForExit());
    EXPECT_EQ(waiting->exitCode(), 0) << waiting->standardError();
    // The command joined midway and still tells the whole pass, both items. Only the end of its
    // output is compared, since the lines before it depend on the moment it joined.
    EXPECT_TRUE(waiting->standardOutput().ends_with("2 items packed, 0 old archives removed\n"))
        << waiting->standardOutput();
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"one.zip", "two.zip"}));
    ASSERT_TRUE(waitForReport(kReady));
    // READY is the last thing said: the second request was met by the running pass and has not set
    // off another one after it.
    EXPECT_EQ(reports().back(), kReady);
}

// With several archivers, each item is told by its own name (its trash
// info's, not the Trash's internal one) as it is packed, in the order the
// archivers finished; the progress names what is still being packed. Each
// stand-in waits at its own gate, which the test opens one by one.
TEST_F(BrellowCli, CompactWaitTellsItemsByTheirOwnNamesAsTheyFinish)
{
    REQUIRE_PRIVATE_TRASH();
    const fs::path gates = mProgramDir.path().toStdString() + "/gates";
    fs::create_directories(gates);
    const std::string helper = programCopy("for a; do archive=$p; p=$a; done\nname=${p##*/}\ntouch '" + gates.string() +
                                           "/started-'\"$name\"\n"
                                           "while [ ! -e '" +
                                           gates.string() +
                                           "/open-'\"$name\" ]; do sleep 0.01; done\nprintf zip > \"$archive\"\n"
                                           "touch '" +
                                           gates.string() + "/done-'\"$name\"\n");
    // Largest first: big and draft run at once, small when one of them ends.
    writeFile(mHome.trashFiles() / "big", std::string(3000, 'b'));
    writeFile(mHome.trashInfo() / "big.trashinfo",
              "[Trash Info]\nPath=/home/me/Notes/big.odt\nDeletionDate=2026-12-01T10:00:00\n");
    writeFile(mHome.trashFiles() / "draft.txt_1", std::string(2000, 'd'));
    writeFile(mHome.trashInfo() / "draft.txt_1.trashinfo",
              "[Trash Info]\nPath=/home/me/draft.txt\nDeletionDate=2026-12-01T10:00:00\n");
    trashItem("small", "s", false);
    storeSettings(R"({"mArchivers": 2})");
    SignalRecorder progress(mBus.connection(), {notify::kDProgress});
    startHelper(helper);

    auto waiting = runInBackground({"compact", "--wait"});
    const auto started = [&](const std::string& name) {
        return spinUntil([&] { return fs::exists(gates / ("started-" + name)); });
    };
    const auto open = [&](const std::string& name) { writeFile(gates / ("open-" + name), ""); };
    ASSERT_TRUE(started("big") && started("draft.txt_1"));
    // Both are named while both run: the one that started first, and one more.
    ASSERT_TRUE(progress.waitFor([](const SignalRecorder::Records& records) {
        return std::any_of(records.begin(), records.end(), [](const Notification& report) {
            return report.object == "PACK 0 3 big.odt\t1" || report.object == "PACK 0 3 draft.txt\t1";
        });
    }));
    open("draft.txt_1");
    ASSERT_TRUE(started("small"));
    open("small");
    ASSERT_TRUE(spinUntil([&] { return fs::exists(gates / "done-small"); }));
    open("big");
    ASSERT_TRUE(waiting->waitForExit());
    EXPECT_EQ(waiting->exitCode(), 0) << waiting->standardError();
    EXPECT_EQ(withoutProgress(waiting->standardOutput()),
              "packed draft.txt -> draft.txt_1.zip\npacked small -> small.zip\npacked big.odt -> big.zip\n"
              "3 items packed, 0 old archives removed\n")
        << waiting->standardOutput();
    const std::string out = waiting->standardOutput();
    EXPECT_TRUE(out.find("Packing big.odt and 1 more (1 of 3)\n") != std::string::npos ||
                out.find("Packing draft.txt and 1 more (1 of 3)\n") != std::string::npos)
        << out;
}

// What status says a pass saved is what du sees the Trash give back: the
// blocks the items took against those their archives take. A sparse file of
// 10 MB took almost nothing, and its archive takes more than it did.
TEST_F(BrellowCli, StatusSavingsAgreeWithTheDisk)
{
    REQUIRE_PRIVATE_TRASH();
    trashItem("notes.txt", std::string(300'000, 'n'), true);
    {
        std::ofstream sparse(mHome.trashFiles() / "disk.img");
        trashItem("disk.img", "", true);
    }
    fs::resize_file(mHome.trashFiles() / "disk.img", 10'000'000);
    const std::string trash = mHome.trashFiles().parent_path().string();
    const std::uint64_t before = measureTree(trash).allocated;
    startHelper();
    ASSERT_EQ(run({"compact", "--wait"}).exitCode, 0);
    ASSERT_TRUE(fs::exists(mHome.trashFiles() / "disk.img.zip"));
    const std::uint64_t after = measureTree(trash).allocated;
    ASSERT_LT(after, before);

    const std::string saved = shownSize(before - after);
    const Result result = run({"status"});
    EXPECT_NE(result.out.find("\nSpace saved by the last pass: " + saved + "\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nSpace saved in all: " + saved + " in 2 archives\n"), std::string::npos) << result.out;
}

TEST_F(BrellowCli, FollowsTheSettingsDomainOfItsEdition)
{
    // An installed tree of the second edition: bin/brellow beside
    // libexec/brellow holding the marker.
    const fs::path root = mProgramDir.path().toStdString();
    fs::create_directories(root / "bin");
    fs::create_directories(root / "libexec/brellow");
    fs::copy_file(BRELLOW_CLI, root / "bin/brellow");
    // The marker is written without any content; it is the file's presence beside the program that
    // makes this the second edition.
    writeFile(root / "libexec/brellow/zuli", "");
    startHelper();

    // Run through a link elsewhere, as from ~/bin: the installation of the
    // running file decides.
    fs::create_directories(root / "elsewhere");
    fs::create_symlink(root / "bin/brellow", root / "elsewhere/brellow");
    const Result result = run({"status"}, (root / "elsewhere/brellow").string());
    EXPECT_TRUE(result.out.starts_with("ready\n")) << result.out;
    // The helper logs the command right after it answered.
    EXPECT_TRUE(spinUntil([&] {
        // The object in the helper's log line tells which domain the command spoke under; the
        // "ready" on standard output doesn't show it. The log line may come after the command has
        // ended, so it is polled for.
        return mHelper->standardError().find("Notification Received name: ComOstrellaBrellowDidSelectNotification, "
                                             "object: com.ostrella.kestavotindle") != std::string::npos;
    })) << mHelper->standardError();
}

// The whole Trash, packed or not, off a terminal in today's fields.
TEST_F(BrellowCli, ListsTheWholeTrashWithItsTrashInfo)
{
    REQUIRE_PRIVATE_TRASH();
    trashItem("report.pdf.zip", std::string(300, 'r'), true);
    trashItem("plain.7z", "1234", false);
    trashItem("caf\xe9.zip", "z", true);
    trashItem("not an archive.txt", "t", true);
    // An info that is there but cannot be read shows "?" where none shows "-".
    trashItem("garbled.zip", "g", false);
    writeFile(mHome.trashInfo() / "garbled.zip.trashinfo", "Path=/home/me/garbled.zip\n");

    Result result = run({"list"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> lines;
    std::istringstream text(result.out);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string> {
                         "caf\\xe9.zip\t1 byte\t2026-12-01T10:00:00\t/home/me/caf\\xe9.zip\tnever",
                         "garbled.zip\t1 byte\t?\t?\tnever",
                         "not an archive.txt\t1 byte\t2026-12-01T10:00:00\t/home/me/not an archive.txt\tnever",
                         "plain.7z\t4 bytes\t-\t-\tnever",
                         "report.pdf.zip\t300 bytes\t2026-12-01T10:00:00\t/home/me/report.pdf.zip\tnever",
                     }));

    // None records its item's size: none is packed.
    EXPECT_EQ(run({"list", "--packed"}).out, "");

    result = run({"list", "--json"});
    EXPECT_EQ(result.exitCode, 0);
    const auto json = nlohmann::json::parse(result.out);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 5u);
    for (const auto& entry : json) {
        EXPECT_EQ(entry["infoUnreadable"], entry["name"] == "garbled.zip") << entry["name"];
        EXPECT_EQ(entry["packed"], false) << entry;
        if (entry["name"] == "plain.7z") {
            EXPECT_EQ(entry["size"], 4);
            EXPECT_TRUE(entry["deletionDate"].is_null());
            EXPECT_EQ(entry["path"], (mHome.trashFiles() / "plain.7z").string());
        }
    }
}

// Other trash tools may write a DeletionDate with a zone. In a local zone
// twelve hours behind UTC, "…Z" read as local time would be twelve hours
// younger: the archive is listed, and expires, as the moment it names.
TEST_F(BrellowCli, ADeletionDateWithAZoneIsListedAndExpiresAsItsMoment)
{
    REQUIRE_PRIVATE_TRASH();
    const char* zoneBefore = std::getenv("TZ");
    const std::optional<std::string> savedZone = zoneBefore ? std::optional<std::string>(zoneBefore) : std::nullopt;
    ::setenv("TZ", "Etc/GMT+12", 1);
    ::tzset();
    const auto restoreZone = qScopeGuard([&] {
        savedZone ? ::setenv("TZ", savedZone->c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    });
    auto utcDigits = [](std::time_t when) {
        std::tm utc {};
        ::gmtime_r(&when, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
        return std::string(text);
    };
    const std::time_t now = std::time(nullptr);
    const std::time_t threeHoursAgo = now - 3 * 3600;
    storeSettings(R"j({"mAutoDeleteCheckbox": true, "mNumberOfComboBox": 60, "mPeriodPopUpButton": "Minute(s)"})j");
    auto trashArchive = [&](const std::string& name, const std::string& date) {
        writeFile(mHome.trashFiles() / name, "z");
        writeFile(mHome.trashInfo() / (name + ".trashinfo"),
                  "[Trash Info]\nPath=/home/me/" + name + "\nDeletionDate=" + date + "\n");
    };
    // Three hours ago: past its hour.
    trashArchive("old.zip", utcDigits(threeHoursAgo) + ".250Z");
    // The same digits five hours behind UTC: two hours ahead, kept.
    trashArchive("ahead.zip", utcDigits(threeHoursAgo) + "-05:00");

    const Result listed = run({"list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("old.zip\t1 byte\t" + localTimestamp(threeHoursAgo) + "\t/home/me/old.zip\t" +
                              localTimestamp(threeHoursAgo + 3600) + "\n"),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("ahead.zip\t1 byte\t" + localTimestamp(threeHoursAgo + 5 * 3600)), std::string::npos)
        << listed.out;

    startHelper();
    const Result pass = run({"compact", "--wait"});
    EXPECT_EQ(pass.exitCode, 0) << pass.err;
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"ahead.zip"}));
    EXPECT_EQ(names(mHome.trashInfo()), (std::vector<std::string> {"ahead.zip.trashinfo"}));
}

TEST_F(BrellowCli, ExtractsIntoAFolderWithBlanksAndConsumesTheArchive)
{
    REQUIRE_PRIVATE_TRASH();
    // A real archive, as a pass would have left it.
    const fs::path source = mHome.home() / "source";
    fs::create_directories(source);
    writeFile(source / "notes.txt", "the notes");
    ChildProgram pack("/usr/bin/7za",
                      {"a", "-tzip", (mHome.trashFiles() / "notes.txt.zip").string(), (source / "notes.txt").string()},
                      mHome.environment());
    ASSERT_TRUE(pack.start());
    ASSERT_TRUE(pack.waitForExit());
    ASSERT_EQ(pack.exitCode(), 0) << pack.standardOutput();
    writeFile(mHome.trashInfo() / "notes.txt.zip.trashinfo",
              "[Trash Info]\nPath=/home/me/notes.txt.zip\nDeletionDate=2026-12-01T10:00:00\n");
    writeFile(mHome.trashFiles() / "broken.zip", "not an archive");
    const fs::path outside = mHome.home() / "outside.zip";
    fs::copy_file(mHome.trashFiles() / "notes.txt.zip", outside);
    const fs::path destination = mHome.home() / "out folder/with  blanks";

    // Only archives of the Trash are taken, since extraction removes them.
    Result result = run({"extract", outside.string(), "-o", destination.string(), "--parents"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(oneErrorLine(result));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(destination));

    // A missing folder is made only when asked for.
    result = run({"extract", "notes.txt.zip", "-o", destination.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "brellow: there is no folder " + destination.string() + " (give --parents to make it)\n");
    EXPECT_FALSE(fs::exists(destination));
    result = run({"extract", "notes.txt.zip", "-o", destination.string(), "--parents"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "extracted " + (mHome.trashFiles() / "notes.txt.zip").string() + " -> " +
                              (destination / "notes.txt").string() + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(destination / "notes.txt"), "the notes");
    EXPECT_EQ(names(mHome.trashInfo()), std::vector<std::string> {});

    // A failed extraction keeps its archive.
    result = run({"extract", (mHome.trashFiles() / "broken.zip").string(), "-o", destination.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(oneErrorLine(result));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"broken.zip"});
}

namespace {

// Trashes a file that lay at original (a path below the home), as a file
// manager does: the item under trashName with its trash info.
void trashFile(const TempHome& home, const std::string& trashName, const fs::path& original, const std::string& content,
               const std::string& date)
{
    writeFile(home.trashFiles() / trashName, content);
    writeFile(home.trashInfo() / (trashName + ".trashinfo"),
              "[Trash Info]\nPath=" + original.string() + "\nDeletionDate=" + date + "\n");
}

// A final newline adds no empty entry: "a\nb\n" gives two lines and empty text gives none. Check
// the size before taking lines by index.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

} // namespace

TEST_F(BrellowCli, RestoresByArchiveNameAndByOriginalPath)
{
    REQUIRE_PRIVATE_TRASH();
    const fs::path docs = mHome.home() / "docs";
    fs::create_directories(docs);
    // Two versions of one file trashed a day apart, and a file whose folder went.
    trashFile(mHome, "notes.txt", docs / "notes.txt", "version 1", "2026-12-01T10:00:00");
    // The same original path as the item above under another name in the Trash. Only the date
    // tells which is newer, and "newest" has to go by it.
    trashFile(mHome, "notes.2.txt", docs / "notes.txt", "version 2", "2026-12-02T10:00:00");
    // The folder docs/sub is not created anywhere in this test, so restoring this file has to make
    // it.
    trashFile(mHome, "report.pdf", docs / "sub/report.pdf", "pdf", "2026-11-30T10:00:00");
    startHelper();
    ASSERT_EQ(run({"compact", "--wait"}).exitCode, 0);
    const std::string trash = mHome.trashFiles().string() + "/";

    // Oldest first, each by its item's name with the path it came from.
    Result result = run({"list"});
    const auto listed = lines(result.out);
    ASSERT_EQ(listed.size(), 3u) << result.out;
    EXPECT_TRUE(listed[0].starts_with("report.pdf\t")) << listed[0];
    EXPECT_TRUE(listed[0].ends_with("\t2026-11-30T10:00:00\t" + (docs / "sub/report.pdf").string() + "\tnever"))
        << listed[0];
    EXPECT_TRUE(listed[1].starts_with("notes.txt\t")) << listed[1];
    EXPECT_TRUE(listed[2].starts_with("notes.txt\t")) << listed[2];
    // "version 2" is 9 bytes long, the size recorded when it was packed and told beside the
    // archive's own. It also shows that the later of the two equal names comes last.
    EXPECT_NE(listed[2].find(" of 9 bytes\t"), std::string::npos) << listed[2];
    // With --archives the same entry is listed under its archive's name, which shows which of the
    // two files in the Trash it is.
    EXPECT_TRUE(lines(run({"list", "--archives"}).out)[2].starts_with("notes.2.txt.zip\t"));
    const auto json = nlohmann::json::parse(run({"list", "--json"}).out);
    EXPECT_EQ(json[2]["name"], "notes.2.txt.zip");
    // The item's name comes from its original path, not from its name in the Trash:
    // notes.2.txt.zip holds docs/notes.txt, so itemName is notes.txt. The trash info itself speaks
    // of the archive, so originalPath has the .zip at its end.
    EXPECT_EQ(json[2]["itemName"], "notes.txt");
    EXPECT_EQ(json[2]["itemPath"], (docs / "notes.txt").string());
    EXPECT_EQ(json[2]["originalPath"], (docs / "notes.txt.zip").string());
    EXPECT_EQ(json[2]["originalSize"], 9);

    result = run({"restore", "report.pdf.zip"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "restored " + trash + "report.pdf.zip -> " + (docs / "sub/report.pdf").string() + "\n");
    EXPECT_EQ(readFile(docs / "sub/report.pdf"), "pdf");

    // The newest of the two, then (with --all) the rest; an unknown path fails alone.
    result = run({"restore", "--original", (docs / "notes.txt").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "restored " + trash + "notes.2.txt.zip -> " + (docs / "notes.txt").string() + "\n");
    // Version 2 took docs/notes.txt a moment ago, so version 1 is given the name "notes
    // (restored).txt" and the output says why. The unknown path makes the exit status 1 without
    // keeping the other from being restored.
    result = run({"restore", "--original", "--all", (docs / "notes.txt").string(), (docs / "never.txt").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "restored " + trash + "notes.txt.zip -> " + (docs / "notes (restored).txt").string() + " (" +
                              (docs / "notes.txt").string() + " was taken)\n");
    EXPECT_TRUE(oneErrorLine(result));
    EXPECT_EQ(readFile(docs / "notes.txt"), "version 2");
    EXPECT_EQ(readFile(docs / "notes (restored).txt"), "version 1");
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {});
    EXPECT_EQ(names(mHome.trashInfo()), std::vector<std::string> {});

    result = run({"restore", "gone.zip"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(oneErrorLine(result));
    // Naming nothing at all is bad usage and gives 2, while a name that is not found, as just
    // above, gives 1. With --original the option alone doesn't count as a name.
    for (const auto& usage : std::vector<std::vector<std::string>> {{"restore"}, {"restore", "--original"}})
        EXPECT_EQ(run(usage).exitCode, 2);
}

// Items are named by their own names as well as their archives': which
// archives each kind of name takes, and what a name of several does.
TEST_F(BrellowCli, ItemNamesAndAmbiguousNames)
{
    REQUIRE_PRIVATE_TRASH();
    const fs::path home = mHome.home();
    trashFile(mHome, "notes.txt", home / "docs/notes.txt", "docs notes", "2026-12-01T10:00:00");
    trashFile(mHome, "notes.2.txt", home / "old/notes.txt", "old notes", "2026-12-02T10:00:00");
    trashFile(mHome, "report.pdf", home / "docs/report.pdf", "pdf", "2026-11-30T10:00:00");
    // A zip the user trashed: it is an item of its own.
    trashFile(mHome, "photos.zip", home / "docs/photos.zip", "PK not Brellow's", "2026-11-29T10:00:00");
    startHelper();
    ASSERT_EQ(run({"compact", "--wait"}).exitCode, 0);
    fs::create_directories(home / "docs");
    fs::create_directories(home / "old");
    const std::string trash = mHome.trashFiles().string() + "/";

    struct Case {
        std::string name;
        std::vector<std::string> archives;
    };
    for (const Case& named : std::vector<Case> {
             {"report.pdf", {"report.pdf.zip"}},               // an item's own name
             {"report.pdf.zip", {"report.pdf.zip"}},           // its archive's name
             {trash + "notes.2.txt.zip", {"notes.2.txt.zip"}}, // its archive's path
             {"notes.2.txt.zip", {"notes.2.txt.zip"}},
             {"notes.txt", {"notes.txt.zip", "notes.2.txt.zip"}}, // two items of one name
             {"photos.zip", {"photos.zip"}},                      // a user's own zip
             {"report", {}},
         }) {
        const Result result = run({"list", "--json", named.name});
        EXPECT_EQ(result.exitCode, named.archives.empty() ? 1 : 0) << named.name;
        std::vector<std::string> found;
        for (const auto& entry : nlohmann::json::parse(result.out))
            found.push_back(entry["name"]);
        EXPECT_EQ(found, named.archives) << named.name;
    }

    // Ambiguous: the candidates, with their dates and folders, and nothing restored.
    Result result = run({"restore", "notes.txt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "brellow: notes.txt names 2 items in your Trash; none was restored (give --newest, --all or "
                          "an archive's path):\n"
                          "  " +
                              trash + "notes.txt.zip\tdeleted 2026-12-01 10:00:00\tfrom " + (home / "docs").string() +
                              "\n  " + trash + "notes.2.txt.zip\tdeleted 2026-12-02 10:00:00\tfrom " +
                              (home / "old").string() + "\n");
    EXPECT_EQ(names(mHome.trashFiles()).size(), 4u);

    // Past a name of nothing, the others are restored, one line each.
    result = run({"restore", "--newest", "nosuch", "notes.txt", "report.pdf"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "brellow: nothing in your Trash folders is named nosuch\n");
    EXPECT_EQ(result.out, "restored " + trash + "notes.2.txt.zip -> " + (home / "old/notes.txt").string() + "\n" +
                              "restored " + trash + "report.pdf.zip -> " + (home / "docs/report.pdf").string() + "\n");
    EXPECT_EQ(readFile(home / "old/notes.txt"), "old notes");

    result = run({"extract", "--all", "notes.txt", "photos.zip", "-o", (home / "out").string(), "--parents"});
    EXPECT_EQ(result.exitCode, 1) << result.out; // photos.zip is no archive the archiver reads
    EXPECT_EQ(readFile(home / "out/notes.txt"), "docs notes");
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"photos.zip"});
}

// rm and empty against a real Trash: a packed item the real helper made and
// unpacked ones, the question on a terminal, the refusal without one, and an
// item holding a mount point that is never removed through it.
TEST_F(BrellowCli, RmAndEmptyRemoveWithTheirTrashInfoButNeverThroughAMountPoint)
{
    REQUIRE_PRIVATE_TRASH();
    const fs::path home = mHome.home();
    trashFile(mHome, "report.pdf", home / "docs/report.pdf", "pdf", "2026-11-30T10:00:00");
    startHelper();
    ASSERT_EQ(run({"compact", "--wait"}).exitCode, 0);
    ASSERT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"report.pdf.zip"});
    trashFile(mHome, "notes.txt", home / "docs/notes.txt", "notes", "2026-12-01T10:00:00");
    trashFile(mHome, "old.txt", home / "docs/old.txt", "old", "2020-01-01T10:00:00");
    trashFile(mHome, "new.txt", home / "docs/new.txt", "new", localTimestamp(std::time(nullptr)));
    fs::create_directories(mHome.trashFiles() / "folder/stick");
    writeFile(mHome.trashInfo() / "folder.trashinfo",
              "[Trash Info]\nPath=" + (home / "folder").string() + "\nDeletionDate=2021-01-01T10:00:00\n");
    const std::string stick = (mHome.trashFiles() / "folder/stick").string();
    if (const auto why = mountPrivately("tmpfs", "tmpfs", stick))
        GTEST_SKIP() << "cannot mount: " << *why;
    const auto unmount = qScopeGuard([&] { unmountPrivately(stick); });
    writeFile(fs::path(stick) / "precious", "kept");
    const std::string trash = mHome.trashFiles().string() + "/";

    // Without a terminal to ask on, nothing goes unless --yes says so.
    for (const auto& arguments : std::vector<std::vector<std::string>> {{"rm", "notes.txt"}, {"empty"}}) {
        const Result refused = run(arguments);
        EXPECT_EQ(refused.exitCode, 2) << testing::PrintToString(arguments);
        EXPECT_TRUE(oneErrorLine(refused));
    }
    EXPECT_EQ(names(mHome.trashFiles()).size(), 5u);

    // By an item's own name, packed or not; past a name of nothing the rest go.
    Result result = run({"rm", "--yes", "notes.txt", "nosuch", "report.pdf"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "removed " + trash + "notes.txt\nremoved " + trash + "report.pdf.zip\n");
    EXPECT_EQ(result.err, "brellow: nothing in your Trash folders is named nosuch\n");
    EXPECT_EQ(names(mHome.trashInfo()),
              (std::vector<std::string> {"folder.trashinfo", "new.txt.trashinfo", "old.txt.trashinfo"}));

    // Only what was deleted more than the days given ago, and the mount point
    // is refused with its reason; what is mounted there stays whole.
    result = run({"empty", "--older-than", "30", "--yes"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "removed " + trash + "old.txt\n");
    EXPECT_EQ(result.err,
              "brellow: could not remove " + trash + "folder: it is or holds a mount point (" + stick + ")\n");
    EXPECT_EQ(readFile(fs::path(stick) / "precious"), "kept");
    EXPECT_TRUE(fs::exists(mHome.trashInfo() / "folder.trashinfo"));

    // On a terminal it asks, naming the count and the size: no keeps all.
    const auto onTerminal = [&](const std::string& answer, const std::string& command) {
        ChildProgram terminal(
            "/bin/sh",
            {"-c", "printf '" + answer + "\\n' | script -qec '" + BRELLOW_CLI + " " + command + "' /dev/null"},
            mHome.environment(mBus.address()));
        EXPECT_TRUE(terminal.start()) << terminal.error();
        EXPECT_TRUE(terminal.waitForExit());
        return Result {terminal.exitCode(), terminal.standardOutput(), terminal.standardError()};
    };
    result = onTerminal("n", "empty");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("Delete 2 items, 3 bytes, for good? [y/N] "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("nothing was deleted"), std::string::npos) << result.out;
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"folder", "new.txt"}));
    result = onTerminal("y", "empty");
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_NE(result.out.find("removed " + trash + "new.txt"), std::string::npos) << result.out;
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"folder"});
    EXPECT_EQ(names(mHome.trashInfo()), std::vector<std::string> {"folder.trashinfo"});
}

// What `list` shows unpacked, restore takes too: it moves back, its folder
// made again, and a taken name gets a free one.
TEST_F(BrellowCli, RestoresAnItemThatIsNotPacked)
{
    REQUIRE_PRIVATE_TRASH();
    const fs::path docs = mHome.home() / "docs";
    trashFile(mHome, "draft.txt", docs / "draft.txt", "draft", "2026-12-01T10:00:00");
    trashFile(mHome, "draft.2.txt", docs / "draft.txt", "draft 2", "2026-12-02T10:00:00");
    const std::string trash = mHome.trashFiles().string() + "/";

    Result result = run({"restore", "--newest", "draft.txt"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "restored " + trash + "draft.2.txt -> " + (docs / "draft.txt").string() + "\n");
    result = run({"restore", "--original", (docs / "draft.txt").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "restored " + trash + "draft.txt -> " + (docs / "draft (restored).txt").string() + " (" +
                              (docs / "draft.txt").string() + " was taken)\n");
    EXPECT_EQ(readFile(docs / "draft.txt"), "draft 2");
    EXPECT_EQ(readFile(docs / "draft (restored).txt"), "draft");
    EXPECT_EQ(names(mHome.trashInfo()), std::vector<std::string> {});
}

// Through one pipe, each name's lines come in the order of the names: a
// later name's error never before an earlier one's success.
TEST_F(BrellowCli, OneNamesResultsComeBeforeTheNextNamesError)
{
    REQUIRE_PRIVATE_TRASH();
    trashFile(mHome, "report.pdf", mHome.home() / "docs/report.pdf", "pdf", "2026-11-30T10:00:00");
    startHelper();
    ASSERT_EQ(run({"compact", "--wait"}).exitCode, 0);
    ChildProgram piped("/bin/sh", {"-c", std::string(BRELLOW_CLI) + " restore report.pdf nosuch 2>&1 | cat"},
                       mHome.environment(mBus.address()));
    ASSERT_TRUE(piped.start()) << piped.error();
    ASSERT_TRUE(piped.waitForExit());
    EXPECT_EQ(piped.standardOutput(), "restored " + mHome.trashFiles().string() + "/report.pdf.zip -> " +
                                          (mHome.home() / "docs/report.pdf").string() +
                                          "\nbrellow: nothing in your Trash folders is named nosuch\n");
}

// The exit status tells the same thing for every command: 2 bad usage, 1 a
// failure (a name of nothing among them), 3 no helper.
TEST_F(BrellowCli, ExitStatusesAreTheSameForEveryCommand)
{
    REQUIRE_PRIVATE_TRASH();
    // No helper is started, which sorts the commands: restore, extract and list work on the Trash
    // by themselves and end with 0 or 1, while status, compact, cancel and quit need a helper and
    // give 3. Bad usage comes first: {"compact", "now"} is 2, not 3. Listing an empty Trash is no
    // failure.
    for (const auto& [arguments, status] : std::vector<std::pair<std::vector<std::string>, int>> {
             {{"restore", "nosuch.zip"}, 1},
             {{"extract", "nosuch"}, 1},
             {{"list", "nosuch"}, 1},
             {{"extract", "nosuch", "-o", "/nonexistent/folder"}, 1},
             {{"restore", "--frobnicate", "a"}, 2},
             {{"extract", "a", "-o"}, 2},
             {{"list", "--original"}, 2},
             {{"compact", "now"}, 2},
             {{"status"}, 3},
             {{"compact"}, 3},
             {{"cancel"}, 3},
             {{"quit"}, 3},
             {{"list"}, 0},
             {{"help", "start"}, 0},
         }) {
        EXPECT_EQ(run(arguments).exitCode, status) << testing::PrintToString(arguments);
    }
}

TEST_F(BrellowCli, ExtractKeepsWhatTheFolderHoldsAndReportsAnArchiveThatStays)
{
    REQUIRE_PRIVATE_TRASH();
    trashFile(mHome, "notes.txt", mHome.home() / "notes.txt", "old notes", "2026-12-01T10:00:00");
    trashFile(mHome, "todo.txt", mHome.home() / "todo.txt", "old todo", "2026-12-01T10:00:00");
    startHelper();
    ASSERT_EQ(run({"compact", "--wait"}).exitCode, 0);
    const fs::path destination = mHome.home() / "out";
    fs::create_directories(destination);
    // A file of the user's with the same name as the one about to be extracted. It must not be
    // replaced, so the extracted file gets another name.
    writeFile(destination / "notes.txt", "new notes");

    Result result = run({"extract", "notes.txt.zip", "-o", destination.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "extracted " + (mHome.trashFiles() / "notes.txt.zip").string() + " -> " +
                              (destination / "notes (extracted).txt").string() + "\n");
    EXPECT_EQ(readFile(destination / "notes.txt"), "new notes");
    EXPECT_EQ(readFile(destination / "notes (extracted).txt"), "old notes");

    // An installation whose secure-removal program fails, with secure
    // removal chosen: the archive stays after extracting, and that is a
    // failure. With no level stored, srm is asked for one pass (-s).
    const fs::path root = mProgramDir.path().toStdString();
    fs::create_directories(root / "bin");
    fs::create_directories(root / "libexec/brellow");
    fs::copy_file(BRELLOW_CLI, root / "bin/brellow");
    // The real archiver is linked in, so extraction works in this tree and the removal afterwards
    // is the step that fails.
    fs::create_symlink("/usr/bin/7za", root / "libexec/brellow/7za");
    const fs::path srmArguments = root / "srm-arguments";
    // The script writes its arguments one to a line and then fails. Recording them lets the test
    // compare exactly what the program was asked to do.
    writeFile(root / "libexec/brellow/srm",
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + srmArguments.string() + "'\nexit 1\n");
    // A freshly written file can't be executed; without this the program would not run, and no
    // arguments would be recorded.
    fs::permissions(root / "libexec/brellow/srm", fs::perms::owner_all);
    storeSettings(R"({"mSecureDeleteCheckbox": true})");
    result = run({"extract", "todo.txt.zip", "-o", destination.string()}, (root / "bin/brellow").string());
    EXPECT_EQ(result.exitCode, 1);
    // The file was extracted all the same, so the success line is still printed. The error line
    // and the exit status 1 tell only of the archive that stays.
    EXPECT_EQ(result.out, "extracted " + (mHome.trashFiles() / "todo.txt.zip").string() + " -> " +
                              (destination / "todo.txt").string() + "\n");
    EXPECT_EQ(result.err, "brellow: " + (mHome.trashFiles() / "todo.txt.zip").string() +
                              ": the archive could not be removed afterwards\n");
    EXPECT_TRUE(fs::exists(mHome.trashFiles() / "todo.txt.zip"));
    EXPECT_EQ(readFile(srmArguments), "-r\n-f\n-s\n" + (mHome.trashFiles() / "todo.txt.zip").string() + "\n");
}

// An archive packed before Brellow marked its archives (no original size in
// its info) goes back as its item, without a note that a name was taken. A
// removal that fails once on the way out: a trash info that stays is named
// and fails the command; a work folder is removed all the same.
TEST_F(BrellowCli, RestoreAndExtractNameAnInfoThatStaysAndLeaveNoWorkFolder)
{
    REQUIRE_PRIVATE_TRASH();
    const bool traced = std::system("strace -o /dev/null true 2>/dev/null") == 0;
    const fs::path source = mHome.home() / "source";
    fs::create_directories(source);
    writeFile(source / "plain", "plain text");
    const std::string archive = (mHome.trashFiles() / "plain.zip").string();
    const std::string info = (mHome.trashInfo() / "plain.zip.trashinfo").string();
    const std::vector<std::string> infoFails {"-P", mHome.trashInfo().string(), "-e", "trace=unlinkat",
                                              "-e", "inject=unlinkat:error=EIO"};
    struct Case {
        const char* name;
        bool restoring;
        std::vector<std::string> strace; // none: run untraced
        bool infoStays;
    };
    for (const Case& step : std::vector<Case> {
             {"restore", true, {}, false},
             {"restore-info-stays", true, infoFails, true},
             {"extract-info-stays", false, infoFails, true},
             // The removal of the work folder's "items", its marker, itself.
             {"extract-items-once", false, {"-e", "inject=unlinkat:error=EIO:when=2"}, false},
             {"extract-marker-once", false, {"-e", "inject=unlinkat:error=EIO:when=3"}, false},
             {"extract-folder-once", false, {"-e", "inject=rmdir:error=EIO:when=1"}, false},
         }) {
        SCOPED_TRACE(step.name);
        if (!step.strace.empty() && !traced)
            continue;
        const fs::path folder = mHome.home() / step.name;
        fs::create_directories(folder);
        ChildProgram pack("/usr/bin/7za", {"a", "-tzip", archive, (source / "plain").string()}, mHome.environment());
        ASSERT_TRUE(pack.start());
        ASSERT_TRUE(pack.waitForExit());
        ASSERT_EQ(pack.exitCode(), 0) << pack.standardOutput();
        writeFile(info,
                  "[Trash Info]\nPath=" + (folder / "plain.zip").string() + "\nDeletionDate=2026-12-01T10:00:00\n");

        std::vector<std::string> command {"plain.zip"};
        command.insert(command.begin(), step.restoring ? "restore" : "extract");
        if (!step.restoring)
            command.insert(command.end(), {"-o", folder.string()});
        std::vector<std::string> arguments = {"-o", "/dev/null"};
        arguments.insert(arguments.end(), step.strace.begin(), step.strace.end());
        arguments.push_back(BRELLOW_CLI);
        arguments.insert(arguments.end(), command.begin(), command.end());
        const Result result = step.strace.empty() ? run(command) : run(arguments, "/usr/bin/strace");

        EXPECT_EQ(result.out, std::string(step.restoring ? "restored " : "extracted ") + archive + " -> " +
                                  (folder / "plain").string() + "\n");
        EXPECT_EQ(readFile(folder / "plain"), "plain text");
        EXPECT_EQ(names(folder), std::vector<std::string> {"plain"});
        EXPECT_FALSE(fs::exists(archive));
        EXPECT_EQ(fs::exists(info), step.infoStays);
        if (step.infoStays) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.err, "brellow: " + archive + ": its trash info " + info + " could not be removed\n");
            fs::remove(info);
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err, "");
        }
    }
}

// With 7z chosen and no archiver in the installation, status says that the
// passes make zip archives; with zip chosen, or with the archiver, nothing.
TEST_F(BrellowCli, StatusSaysWhen7zIsChosenAndTheArchiverIsMissing)
{
    const fs::path root = mProgramDir.path().toStdString();
    fs::create_directories(root / "bin");
    fs::create_directories(root / "libexec/brellow");
    // A copied installation whose libexec folder is left empty, so the program looks for its
    // archiver beside itself and finds none.
    fs::copy_file(BRELLOW_CLI, root / "bin/brellow");
    const std::string line = "7z archives are chosen, but the archiver " + (root / "libexec/brellow/7za").string() +
                             " is missing: passes make zip archives; install p7zip-full\n";
    storeSettings(R"({"mArchiveFormatPopUpButton": "7z"})");
    EXPECT_NE(run({"status"}, (root / "bin/brellow").string()).out.find(line), std::string::npos);
    // The same setting, but run from the build tree: it is the missing archiver that brings the
    // line, not the choice of 7z alone.
    EXPECT_EQ(run({"status"}).out.find("archiver"), std::string::npos) << "the build tree has its 7za";
    storeSettings(R"({"mArchiveFormatPopUpButton": "zip"})");
    EXPECT_EQ(run({"status"}, (root / "bin/brellow").string()).out.find("archiver"), std::string::npos);
}

TEST_F(BrellowCli, TrashToolsReadAndRestoreAMarkedArchive)
{
    REQUIRE_PRIVATE_TRASH();
    // These are programs of the system, so the test is skipped rather than failed where one is
    // absent. This comes before anything is put into the Trash.
    for (const char* tool : {"/usr/bin/trash-list", "/usr/bin/trash-restore", "/usr/bin/gio"}) {
        if (!fs::exists(tool))
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs trash-cli, libglib2.0-bin, gvfs)";
    }
    const fs::path docs = mHome.home() / "docs";
    fs::create_directories(docs);
    trashFile(mHome, "a.txt", docs / "a.txt", "a", "2026-12-01T10:00:00");
    trashFile(mHome, "b.txt", docs / "b.txt", "b", "2026-12-01T11:00:00");
    // What the tools themselves give back: the helper does not unpack it here.
    storeSettings(R"({"mUnpackRestoredCheckbox": false})");
    startHelper();
    ASSERT_EQ(run({"compact", "--wait"}).exitCode, 0);
    // The item holds one byte. The newlines on both sides make this a match of the whole line, so
    // a value such as 10 would not pass.
    ASSERT_NE(readFile(mHome.trashInfo() / "a.txt.zip.trashinfo").find("\nX-Brellow-OriginalSize=1\n"),
              std::string::npos);
    // Read now because the tools move the archives out of the Trash; afterwards the files in docs
    // are compared with these bytes.
    const std::string aZip = readFile(mHome.trashFiles() / "a.txt.zip");
    const std::string bZip = readFile(mHome.trashFiles() / "b.txt.zip");
    const auto tool = [&](const std::string& script) {
        // After -c and the script, sh takes the next word as $0 and the one after as $1. The extra
        // "sh" fills $0, so that the scripts find the docs folder in $1 and need no quoting of the
        // path.
        ChildProgram child("/bin/sh", {"-c", script, "sh", docs.string()}, mHome.environment(mBus.address()));
        EXPECT_TRUE(child.start());
        EXPECT_TRUE(child.waitForExit());
        return Result {child.exitCode(), child.standardOutput(), child.standardError()};
    };

    Result result = tool("trash-list");
    EXPECT_NE(result.out.find("2026-12-01 10:00:00 " + (docs / "a.txt.zip").string() + "\n"), std::string::npos)
        << result.out << result.err;
    // gio reaches the Trash through gvfs, which its own session bus starts.
    result = tool("dbus-run-session -- gio trash --list");
    EXPECT_NE(result.out.find("trash:///b.txt.zip\t" + (docs / "b.txt.zip").string() + "\n"), std::string::npos)
        << result.out << result.err;

    // trash-restore prints a numbered list and asks for a number on standard input. The path given
    // narrows that list to one entry, so 0 picks it.
    result = tool("cd \"$1\" && echo 0 | trash-restore \"$1/a.txt.zip\"");
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    result = tool("dbus-run-session -- gio trash --restore trash:///b.txt.zip");
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(readFile(docs / "a.txt.zip"), aZip);
    EXPECT_EQ(readFile(docs / "b.txt.zip"), bZip);
    // The tools take away the archives and their trash info alike, so the line Brellow adds to the
    // info doesn't keep them from handling it.
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {});
    EXPECT_EQ(names(mHome.trashInfo()), std::vector<std::string> {});
}

TEST_F(BrellowCli, CompactRightAfterTrashingPacksEverythingAndNamesWhatIsLeft)
{
    REQUIRE_PRIVATE_TRASH();
    // Complete files, written an hour ago: trashing them makes only their
    // change time new.
    std::vector<std::string> files;
    std::vector<std::string> archives;
    // Single digits keep the names in the order they are made in, which the comparison with the
    // folder's names relies on: notes10.txt.zip would sort before notes2.txt.zip. "pipe" is added
    // last for the same reason.
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "notes" + std::to_string(i) + ".txt";
        writeFile(mHome.home() / name, "note " + std::to_string(i));
        setAge(mHome.home() / name, std::chrono::hours(1));
        files.push_back((mHome.home() / name).string());
        archives.push_back(name + ".zip");
    }
    ASSERT_EQ(::mkfifo((mHome.trashFiles() / "pipe").c_str(), 0600), 0);
    startHelper();
    // Trashed by a real tool rather than written into place, so that the items get what moving a
    // file gives them: a new change time beside an old modification time.
    const Result trashed = run(files, "/usr/bin/trash-put");
    ASSERT_EQ(trashed.exitCode, 0) << trashed.err;

    const Result result = run({"compact", "--wait"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    archives.push_back("pipe");
    EXPECT_EQ(names(mHome.trashFiles()), archives) << mHelper->standardError();
    const std::string out = withoutProgress(result.out);
    // The FIFO is named by its path and then again by its kind, and still the exit status above is
    // 0.
    EXPECT_NE(out.find("9 items packed, 0 old archives removed, 1 item left in the Trash\nleft in the Trash: " +
                       (mHome.trashFiles() / "pipe").string() + "\n1 item left in the Trash: 1 special file\n"),
              std::string::npos)
        << out;

    // An item the archiver fails on is named, and the command fails.
    mHelper->terminate();
    ASSERT_TRUE(mHelper->waitForExit());
    // Drops what the first helper said, so that none of it is taken for a report of the second
    // one.
    mRecorder.clear();
    // An archiver that fails at once on whatever it is given.
    startHelper(programCopy("exit 2\n"));
    trashItem("broken", "b", false);
    // Made an hour old, so that it is not taken for a file still being written: the test needs it
    // to reach the archiver and fail there.
    setAge(mHome.trashFiles() / "broken", std::chrono::hours(1));
    const Result failed = run({"compact", "--wait"});
    EXPECT_EQ(failed.exitCode, 1) << failed.out << failed.err;
    EXPECT_NE(failed.out.find("left in the Trash: " + (mHome.trashFiles() / "broken").string() + "\n"),
              std::string::npos)
        << failed.out;
    // The FIFO from the first half still lies in the Trash, so it is counted again beside the new
    // failure. The nine archives made before are not items left behind and don't count.
    EXPECT_NE(failed.out.find("2 items left in the Trash: 1 special file, 1 failure\n"), std::string::npos)
        << failed.out;
}

int main(int argc, char** argv)
{
    // Done before anything else, so that no code of Qt or of the tests can reach the session bus
    // of the user who runs them.
    isolateFromUserBus();
    ::testing::InitGoogleTest(&argc, argv);
    // Qt needs one application object for its event loop. It is made after GoogleTest has taken
    // its own options out of argv, and it lives until all tests have run.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
