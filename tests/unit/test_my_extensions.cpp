#include "MyExtensions.h"
#include "UnitSupport.h"

#include <sys/stat.h>

#include <cerrno>

using namespace brellow;
using brellow::test::TempDir;

TEST(EscapedString, ReplacesTheSixCharactersAmpersandFirst)
{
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
        {"caf\xc3\xa9 \xff\n", "caf\xc3\xa9 \xff\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapedString(c.in), c.out) << c.in;
}

TEST(EscapedString, EachCharacterGrowsByItsEntity)
{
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

// The extension, and whether the name is an archive's: exactly "zip" or
// "7z", with case.
TEST(PathExtension, IsThePartAfterTheLastDotAndNamesArchives)
{
    const struct {
        std::string name;
        std::string extension;
        bool archive;
    } cases[] = {
        {"a.zip", "zip", true},      {"a.txt.zip", "zip", true},  {"x 1.7z", "7z", true},
        {".hidden.zip", "zip", true}, {"a.zip.txt", "txt", false}, {"A.ZIP", "ZIP", false},
        {"f.7Z", "7Z", false},       {"noext", "", false},        {".zip", "", false},
        {".7z", "", false},          {"trailing.", "", false},    {"a.zipx", "zipx", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathExtension(c.name), c.extension) << c.name;
        EXPECT_EQ(isArchiveName(c.name), c.archive) << c.name;
    }
}

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(CreateDirectoriesAtPath, CreatesMissingFoldersPrivateParentFirst)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const auto target = dir / "a/b";
    const mode_t oldMask = ::umask(022);
    EXPECT_TRUE(createDirectoriesAtPath(target.string()));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(dir / "a"), 0700u);
    EXPECT_EQ(modeOf(target), 0700u);
    // Existing folders keep their permissions.
    EXPECT_EQ(modeOf(dir.path()), 0755u);
    EXPECT_TRUE(createDirectoriesAtPath(target.string()));
    EXPECT_EQ(modeOf(target), 0700u);
}

TEST(CreateDirectoriesAtPath, StopsAtAPlainFile)
{
    TempDir dir;
    brellow::test::writeFile(dir / "file", "x");
    std::string failedAt;
    EXPECT_FALSE(createDirectoriesAtPath((dir / "file/sub/deeper").string(), 0700, &failedAt));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(failedAt, (dir / "file").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "file/sub"));
}
