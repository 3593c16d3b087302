/*
 * Checks how text is made fit for a log line, how a name is judged by its extension, and how
 * missing folders are made. The escaping cases are tables of input and exact output; the log cases
 * send raw text through logLine under a stderr capture, and the folder cases read permissions back
 * from real temporary directories.
 */
#include "Log.h"
#include "MyExtensions.h"
#include "UnitSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

using namespace brellow;
using brellow::test::TempDir;

TEST(EscapedString, ReplacesTheSixCharactersAmpersandFirst)
{
    // The input a&lt;b must come out as a&amp;lt;b. Were the ampersand replaced after the others,
    // the entities just written would be escaped again, and <x> would give &amp;lt;x&amp;gt;.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"/home/u/.local/share/Trash/files/report.pdf", "/home/u/.local/share/Trash/files/report.pdf"},
        {"a&lt;b", "a&amp;lt;b"},
        {"<x>", "&lt;x&gt;"},
        {"100% @home", "100&pct; &at;home"},
        {"say \"hi\" it's", "say &quot;hi&quot; it's"},
        {"%s%n%@", "&pct;s&pct;n&pct;&at;"},
        {"caf\xc3\xa9 \xff", "caf\xc3\xa9 &xff;"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapedString(c.in), c.out) << c.in;
}

TEST(EscapedString, EachCharacterGrowsByItsEntity)
{
    // Growth is the entity's length less the one character it replaces: &amp; has five, so 4. The
    // six add up to 22, and the string of all six grows from 6 to 28.
    const struct {
        char character;
        std::size_t growth;
    } cases[] = {{'&', 4}, {'<', 3}, {'>', 3}, {'%', 4}, {'@', 3}, {'"', 5}};
    std::size_t total = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(escapedString(std::string(1, c.character)).size(), 1 + c.growth) << c.character;
        total += c.growth;
    }
    const std::string all = "&<>%@\"";
    EXPECT_EQ(escapedString(all), "&amp;&lt;&gt;&pct;&at;&quot;");
    EXPECT_EQ(escapedString(all).size(), all.size() + total);
}

// Control characters and DEL cannot start a forged log line or reach a
// terminal; a long string is cut and marked.
TEST(EscapedString, WritesControlCharactersAsNumbersAndCutsLongText)
{
    // The limit counts bytes of the input, not of the result: 1024 newlines fit and give 5120
    // characters, with the mark on top. Exactly 1024 bytes carry no mark.
    const std::string cut = "[cut]";
    const struct {
        // The case with a NUL passes its length, 15, since a std::string made from a bare literal
        // would end there.
        std::string in;
        std::string out;
    } cases[] = {
        {"a\nSuccessfully compacted trash item named: FORGED", "a&#10;Successfully compacted trash item named: FORGED"},
        {"\x1b[31mred\x1b[0m", "&#27;[31mred&#27;[0m"},
        {std::string("nul\0tab\tcr\rdel\x7f", 15), "nul&#0;tab&#9;cr&#13;del&#127;"},
        {std::string(1024, 'x'), std::string(1024, 'x')},
        {std::string(1025, 'x'), std::string(1024, 'x') + cut},
        {std::string(5000, '\n'),
         [] {
             std::string all;
             for (int i = 0; i < 1024; ++i)
                 all += "&#10;";
             return all;
         }() +
             cut},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapedString(c.in), c.out) << c.in.substr(0, 40);
    EXPECT_EQ(escapedControls("a\nb<\x1b"), "a&#10;b<&#27;");
    EXPECT_EQ(escapedControls("\tplain <text>"), "&#9;plain <text>");
    EXPECT_EQ(escapedControls("plain <text>"), "plain <text>");
}

// C1 controls (U+0080 to U+009F: U+009B is a CSI to many terminals) are
// control characters too, and bytes outside valid UTF-8 are written so that
// the line stays valid UTF-8; unescapedString gives the bytes back.
TEST(EscapedString, WritesC1ControlsAndInvalidUtf8AndGivesThemBack)
{
    // U+009B is the bytes c2 9b and is written by its number, 155; a 9b on its own is no character
    // and is written as a hex byte. The literal is split before 2J because a hex escape would take
    // in the 2 as another digit.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"csi \xc2\x9b"
         "2J",
         "csi &#155;2J"},
        {"\xc2\x80 \xc2\x85 \xc2\x9f", "&#128; &#133; &#159;"},
        {"nbsp \xc2\xa0 stays, \xc3\xa9 too", "nbsp \xc2\xa0 stays, \xc3\xa9 too"},
        {"lone \x9b", "lone &x9b;"},
        {"latin-1 caf\xe9", "latin-1 caf&xe9;"},
        {"cut \xe2\x82", "cut &xe2;&x82;"},
        {"overlong \xc0\xaf", "overlong &xc0;&xaf;"},
        {"surrogate \xed\xa0\x80", "surrogate &xed;&xa0;&x80;"},
        {"euro \xe2\x82\xac, emoji \xf0\x9f\x98\x80", "euro \xe2\x82\xac, emoji \xf0\x9f\x98\x80"},
        {"looks escaped &#155; &x9b;", "looks escaped &amp;#155; &amp;x9b;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapedString(c.in), c.out) << c.in;
        // This works because a typed & is escaped too: otherwise the last case would come back as
        // a control character and a stray byte.
        EXPECT_EQ(unescapedString(escapedString(c.in)), c.in) << c.in;
    }
    EXPECT_EQ(escapedControls("a\xc2\x9b[2J\xff <b>"), "a&#155;[2J&xff; <b>");
    // A C1 control cut in half by the length limit is a stray byte.
    const std::string longName = std::string(1023, 'x') + "\xc2\x9b";
    // 1023 and 2 make 1025 bytes, so the cut at 1024 keeps c2 and drops 9b.
    EXPECT_EQ(escapedString(longName), std::string(1023, 'x') + "&xc2;[cut]");
}

TEST(LogLine, NoTextMakesASecondLineOrAControlSequence)
{
    brellow::test::StderrCapture log;
    brellow::logLine("Notification Received name: x\nFORGED line\x1b[2J, userinfo: (null)");
    const std::string text = log.text();
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    EXPECT_NE(text.find("x&#10;FORGED line&#27;[2J, userinfo: (null)\n"), std::string::npos) << text;

    brellow::test::StderrCapture c1;
    brellow::logLine("csi \xc2\x9b"
                     "2J, bad \xff\xfe end");
    EXPECT_NE(c1.text().find("csi &#155;2J, bad &xff;&xfe; end\n"), std::string::npos) << c1.text();
}

// The start of a line is made once a second: a child forked in that second
// still names itself, not its parent.
TEST(LogLine, NamesTheProcessThatWroteIt)
{
    brellow::test::StderrCapture log;
    // The parent logs first so that the child inherits a line start already made with the parent's
    // number.
    brellow::logLine("from the parent");
    const pid_t child = ::fork();
    // The child leaves through _exit, so it never goes on into the checks below.
    if (child == 0) {
        brellow::logLine("from the child");
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string text = log.text();
    EXPECT_NE(text.find("[" + std::to_string(::getpid()) + "] from the parent\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[" + std::to_string(child) + "] from the child\n"), std::string::npos) << text;
}

// The extension, and whether the name is an archive's: exactly "zip" or
// "7z", with case.
TEST(PathExtension, IsThePartAfterTheLastDotAndNamesArchives)
{
    // A dot that starts the name begins no extension, so .zip has none while .hidden.zip has zip.
    const struct {
        std::string name;
        std::string extension;
        bool archive;
    } cases[] = {
        {"a.zip", "zip", true},      {"a.txt.zip", "zip", true}, {"x 1.7z", "7z", true},   {".hidden.zip", "zip", true},
        {"a.zip.txt", "txt", false}, {"A.ZIP", "ZIP", false},    {"f.7Z", "7Z", false},    {"noext", "", false},
        {".zip", "", false},         {".7z", "", false},         {"trailing.", "", false}, {"a.zipx", "zipx", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathExtension(c.name), c.extension) << c.name;
        EXPECT_EQ(isArchiveName(c.name), c.archive) << c.name;
    }
}

mode_t modeOf(const std::filesystem::path& path)
{
    // Zeroed first, so a path that lstat cannot read gives mode 0, which matches no mode expected
    // here.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(CreateDirectoriesAtPath, CreatesMissingFoldersPrivateParentFirst)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const auto target = dir / "a/b";
    // Under this mask a folder made with 0777 would come out as 0755, so 0700 is the function's
    // own doing. The mask is process-wide, hence put back right after the call.
    const mode_t oldMask = ::umask(022);
    EXPECT_TRUE(createDirectoriesAtPath(target.string()).has_value());
    ::umask(oldMask);
    EXPECT_EQ(modeOf(dir / "a"), 0700u);
    EXPECT_EQ(modeOf(target), 0700u);
    // Existing folders keep their permissions.
    EXPECT_EQ(modeOf(dir.path()), 0755u);
    EXPECT_TRUE(createDirectoriesAtPath(target.string()).has_value());
    EXPECT_EQ(modeOf(target), 0700u);
}

TEST(CreateDirectoriesAtPath, StopsAtAPlainFile)
{
    TempDir dir;
    brellow::test::writeFile(dir / "file", "x");
    const auto made = createDirectoriesAtPath((dir / "file/sub/deeper").string(), 0700);
    ASSERT_FALSE(made.has_value());
    EXPECT_EQ(made.error().code(), ENOTDIR);
    // The error names the component that stopped the walk, not the deeper path asked for.
    EXPECT_EQ(made.error().file(), (dir / "file").string());
    EXPECT_EQ(made.error().message(), "cannot create " + (dir / "file").string() + ": Not a directory");
    EXPECT_FALSE(std::filesystem::exists(dir / "file/sub"));
}
