// The texts of the progress reports, the sizes of Trash entries and what the
// archives save; the core's texts untranslated and through an installed
// localization.

#include "MyExtensions.h"
#include "PassSummary.h"
#include "ProgressReport.h"
#include "SpaceSaved.h"
#include "TrashInfo.h"
#include "Translation.h"
#include "TreeSize.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

TEST(ProgressReports, RoundTripAndMalformedReports)
{
    // The name comes last, so it may contain blanks, and it travels in escaped form: neither
    // formatting nor parsing touches "&amp;".
    const ProgressReport report {progress::kPack, 2, 12, "a b &amp; c"};
    EXPECT_EQ(formatProgress(report), "PACK 2 12 a b &amp; c");
    EXPECT_EQ(parseProgress(formatProgress(report)), report);
    // An empty name is allowed, but the blank before it is required: "PACK 1 2" is refused below.
    EXPECT_EQ(parseProgress("LIMIT 0 1 "), (ProgressReport {progress::kLimit, 0, 1, ""}));
    // Several items being packed: a tab and how many more follow the name.
    const ProgressReport several {progress::kPack, 18, 21, "holiday.mp4", 1};
    EXPECT_EQ(formatProgress(several), "PACK 18 21 holiday.mp4\t1");
    EXPECT_EQ(parseProgress(formatProgress(several)), several);
    // Steps are case-sensitive and numbers plain digits. A second blank makes an empty field, and
    // the twenty nines overflow 64 bits. After the tab exactly one number must follow, so a bare
    // tab, "y" or a second tab spoils the whole report.
    for (const char* bad :
         {"", "PACK", "PACK 1 2", "pack 1 2 x", "PACK -1 2 x", "PACK 1 x 2", "OTHER 1 2 x", "PACK 1  2 x",
          "PACK 99999999999999999999 2 x", "PACK 1 2 x\t", "PACK 1 2 x\ty", "PACK 1 2 x\t1\t2"})
        EXPECT_FALSE(parseProgress(bad)) << bad;
}

TEST(ProgressReports, WhatTheUserReads)
{
    // The report counts what is finished, the text the item in work: 2 done of 12 reads "3 of 12".
    // The shown name is the second argument; the report's own, such as "h" below, is not used.
    EXPECT_EQ(progressText({progress::kPack, 2, 12, "photos"}, "photos"), "Packing photos (3 of 12)");
    EXPECT_EQ(progressText({progress::kPack, 18, 21, "h", 1}, "holiday.mp4"),
              "Packing holiday.mp4 and 1 more (19 of 21)");
    EXPECT_EQ(progressText({progress::kPack, 0, 21, "h", 3}, "holiday.mp4"),
              "Packing holiday.mp4 and 3 more (1 of 21)");
    EXPECT_EQ(progressText({progress::kExpire, 119, 4858, "x"}, "x.zip"),
              "Removing old archives (120 of 4 858): x.zip");
    EXPECT_EQ(progressText({progress::kLimit, 0, 3, "y"}, "y.7z"),
              "Removing archives over the Trash's size limit (1 of 3): y.7z");
    // Digits are grouped in threes from the right, so 999 stays whole and 1000 is the first to get
    // a blank.
    const std::pair<std::uint64_t, const char*> groups[] = {
        {0, "0"}, {999, "999"}, {1000, "1 000"}, {4858, "4 858"}, {1234567, "1 234 567"}};
    for (const auto& [count, text] : groups)
        EXPECT_EQ(groupedCount(count), text);
    // The text already holds "&amp;". Unless its "&" is escaped too, the way back would turn it
    // into a bare "&".
    const std::string odd = "50% & <a> @b \"c\" &amp;";
    EXPECT_EQ(unescapedString(escapedString(odd)), odd);
    // An unknown entity and one without its semicolon are left as they stand.
    EXPECT_EQ(unescapedString("&bogus; &amp"), "&bogus; &amp");
}

TEST(Translation, UntranslatedTextsArgumentsAndCounts)
{
    // Arguments go in one pass: one that holds "%2" stays as it is; a
    // placeholder without its argument, and a lone "%", stay too.
    EXPECT_EQ(withArguments("%1 and %2 of %3 at 100%", {"a%2", "b"}), "a%2 and b of %3 at 100%");
    // Without a translation, "(s)" vanishes for exactly 1 and becomes "s" for any other number
    // here, 0 included. "%Ln" also groups the digits, which "%n" does not show.
    const struct {
        const char* source;
        int n;
        const char* text;
    } counts[] = {
        {"%n item(s)", 0, "0 items"},
        {"%n item(s)", 1, "1 item"},
        {"%n item(s)", 2, "2 items"},
        {"%Ln archive(s) left", 4858, "4 858 archives left"},
        {"%n still being written", 1, "1 still being written"},
    };
    for (const auto& c : counts)
        EXPECT_EQ(translate("brellow::Test", c.source, nullptr, c.n), c.text) << c.source << " " << c.n;
    EXPECT_EQ(shownTime("2026-12-16T21:30:05"), "2026-12-16 21:30:05");
    // A text that is not a time in the expected form comes back unchanged.
    EXPECT_EQ(shownTime("x\nready"), "x\nready");
}

TEST(Translation, AnInstalledLocalizationTakesEveryText)
{
    // Each hook leaves its own mark, so a text, number, size or time that bypassed the
    // localization would show up without one.
    Localization marked;
    marked.translate = [](const char* context, const char* source, const char*, int n) {
        return std::string("[") + context + " " + std::to_string(n) + "] " + source;
    };
    marked.number = [](std::uint64_t value) { return "#" + std::to_string(value); };
    marked.size = [](std::uint64_t bytes) { return "$" + std::to_string(bytes); };
    marked.localTime = [](const std::string& time) { return std::optional<std::string>("@" + time); };
    setLocalization(marked);
    // The texts are only collected while the hooks are installed and compared after they are gone.
    const std::string progress = progressText({progress::kPack, 2, 12, "p"}, "photos");
    const std::string saved = savedText({1200, 3});
    PassSummary summary;
    summary.finished = "2026-12-16T21:30:05";
    summary.special = 1;
    const std::vector<std::string> lines = describePassSummary(summary);
    // The localization is global, so it is reset before the checks; later tests in the same
    // process would otherwise read marked texts.
    setLocalization({});

    // The -1 marks a text without a count. The hook is given 3, so the step from finished to
    // current item happens before formatting.
    EXPECT_EQ(progress, "[brellow::ProgressReport -1] Packing photos (#3 of #12)");
    // "%Ln" is still there because filling in the count is the translate hook's task, and this one
    // leaves it out.
    EXPECT_EQ(saved, "[brellow::SpaceSaved 3] Saved $1200 in %Ln archive(s)");
    // Each counted part is translated with its own number and then inserted into the sentence,
    // hence the nested marks. The second line appears because one special file was left.
    EXPECT_EQ(lines, (std::vector<std::string> {
                         "[brellow::PassSummary -1] Last pass @2026-12-16T21:30:05: [brellow::PassSummary 0] %Ln "
                         "item(s) packed, [brellow::PassSummary 0] %Ln old archive(s) removed",
                         "[brellow::PassSummary 1] %Ln item(s) left in the Trash: [brellow::PassSummary 1] %Ln special "
                         "file(s)"}));
    // Uninstalled again: English.
    EXPECT_EQ(progressText({progress::kPack, 2, 12, "p"}, "photos"), "Packing photos (3 of 12)");
}

TEST(SpaceSaved, SizesAsFileManagersShowThem)
{
    // Units are decimal. 999950 bytes would round to "1000.0 kB", so it moves up to "1.0 MB".
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 bytes"},      {1, "1 byte"},      {999, "999 bytes"},     {1000, "1.0 kB"},
        {1234567, "1.2 MB"}, {999950, "1.0 MB"}, {1200000000, "1.2 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(sizeText(bytes), text) << bytes;
    EXPECT_EQ(savedText({1200000000, 340}), "Saved 1.2 GB in 340 archives");
    EXPECT_EQ(savedText({0, 1}), "Saved 0 bytes in 1 archive");
    // A negative saving means the archives are larger than the items were; the difference is shown
    // without its sign.
    EXPECT_EQ(savedText({-488, 1}), "Saved nothing (the archives take 488 bytes more) in 1 archive");
    EXPECT_EQ(savedText({-2000, 3}), "Saved nothing (the archives take 2.0 kB more) in 3 archives");
}

TEST(SpaceSaved, TreesAndTheOriginalSizesOfArchives)
{
    TempDir trash;
    const fs::path files = trash / "files";
    const fs::path info = trash / "info";
    fs::create_directories(files / "folder/sub");
    fs::create_directories(info);
    writeFile(files / "folder/sub/a", std::string(5000, 'a'));
    writeFile(files / "folder/b", std::string(3000, 'b'));
    // "b2" is a second name of the same 3000 bytes. A listing counts 5000 + 3000 + 3000 = 11000,
    // while the disk holds them once. The link to /usr must be neither followed nor counted.
    ASSERT_EQ(::link((files / "folder/b").c_str(), (files / "folder/b2").c_str()), 0);
    fs::create_symlink("/usr", files / "folder/link");
    const TreeSize size = measureTree((files / "folder").string());
    EXPECT_EQ(size.apparent, 11000u) << "each name of a file counts in a listing";
    struct stat one {};
    ::stat((files / "folder/b").c_str(), &one);
    EXPECT_GT(size.allocated, 0u);
    // st_blocks counts units of 512 bytes whatever the file system's block size. The 4 * 65536
    // bytes leave room for rounding, which differs between file systems.
    EXPECT_LT(size.allocated, 5000u + 2 * static_cast<std::uint64_t>(one.st_blocks) * 512 + 4 * 65536)
        << "a hard-linked file takes its blocks once";
    // A path that is gone measures as 0 instead of failing.
    EXPECT_EQ(measureTree((files / "missing").string()).apparent, 0u);

    // Makes an archive of the given size and, unless the text is empty, its info file, which is
    // named after the whole archive name: "a.zip.trashinfo".
    const auto archive = [&](const std::string& name, std::size_t bytes, const std::string& infoText) {
        writeFile(files / name, std::string(bytes, 'z'));
        if (!infoText.empty())
            writeFile(info / (name + ".trashinfo"), infoText);
        return (files / name).string();
    };
    const std::string head = "[Trash Info]\nPath=/home/u/x\nDeletionDate=2024-01-01T00:00:00\n";
    // Blanks around "=" are accepted, as in "b.7z". The next four have no usable size: no key,
    // "12kB" instead of a plain number, the key in another group, and no info file at all.
    const std::vector<std::string> archives {
        archive("a.zip", 200, head + "X-Brellow-OriginalSize=1000\n"),
        archive("b.7z", 300, head + "X-Brellow-OriginalSize = 700\n"),
        archive("none.zip", 50, head),
        archive("bad.zip", 50, head + "X-Brellow-OriginalSize=12kB\n"),
        archive("other group.zip", 50, head + "[Other]\nX-Brellow-OriginalSize=9\n"),
        archive("no info.zip", 50, ""),
        // A sparse file of 10 MB that took one block: its archive takes more
        // on the disk than the item did, which counts against the saving.
        archive("sparse.zip", 9000, head + "X-Brellow-OriginalSize=10000000\nX-Brellow-OriginalDiskSize=4096\n"),
    };
    EXPECT_EQ(trashinfo::originalSizeOfItem(archives[0]), 1000u);
    EXPECT_EQ(trashinfo::originalSizeOfItem(archives[1]), 700u);
    // Runs over indices 2 to 5; the last archive is left out because it does have a size.
    for (std::size_t i = 2; i + 1 < archives.size(); ++i)
        EXPECT_FALSE(trashinfo::originalSizeOfItem(archives[i])) << archives[i];
    const Savings savings = savingsOf(archives);
    // Measured and not assumed to be 9000, since the blocks taken depend on the file system.
    const auto sparseArchive = static_cast<std::int64_t>(measureTree(archives.back()).allocated);
    // "a.zip" saves 1000 - 200 = 800 and "b.7z" 700 - 300 = 400, together 1200. The sparse item
    // counts with its 4096 bytes on disk, not its 10000000, less what its archive takes there;
    // that part can be negative, hence the signed type.
    EXPECT_EQ(savings.bytes, 1200 + 4096 - sparseArchive);
    // Archives without a known original size are left out of the count as well as the sum.
    EXPECT_EQ(savings.archives, 3u);
}
