// The last-pass summary file: its form, its replacement, damaged files, and
// the text the window and the command line show.

#include "PassSummary.h"
#include "SmallFile.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

using namespace brellow;
namespace fs = std::filesystem;

namespace {

// Three kinds of item are left here, 1 + 2 + 1 = 4 in all. The item bytes pass what 32 bits hold,
// so a narrower count would show.
PassSummary sample()
{
    PassSummary summary;
    summary.started = "2026-12-16T21:30:00";
    summary.finished = "2026-12-16T21:30:05";
    summary.packed = 3;
    summary.expired = 1;
    summary.beingWritten = 1;
    summary.special = 2;
    summary.failed = 1;
    summary.bytesItems = 5'000'000'000ULL;
    summary.bytesArchives = 1234;
    return summary;
}

} // namespace

TEST(PassSummary, WrittenInItsDocumentedFormAndReadBack)
{
    const fs::path file = brellow::test::privateHome() / "state/brellow/last-pass.json";
    EXPECT_EQ(passSummaryPath(), file);
    // The folder is removed so that writing has to make it, and the permissions checked below are
    // those it was made with.
    fs::remove_all(file.parent_path());
    ASSERT_TRUE(writePassSummary(sample()));
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    std::ifstream in(file);
    const auto json = nlohmann::json::parse(in);
    const auto expected = nlohmann::json::parse(R"({"started": "2026-12-16T21:30:00", "finished": "2026-12-16T21:30:05",
        "cancelled": false, "packed": 3, "expired": 1, "limitRemoved": 0,
        "left": {"beingWritten": 1, "special": 2, "changed": 0, "failed": 1, "mountPoints": 0, "hidden": 0,
                 "ownArchives": 0},
        "bytesItems": 5000000000, "bytesArchives": 1234})");
    // Compared as parsed values, so key order and spacing are free, but a missing or an extra key
    // fails. With no notice and no disk figures set, none may appear.
    EXPECT_EQ(json, expected);
    EXPECT_EQ(readPassSummary(), sample());

    // Replaced whole; no temporary file stays beside it.
    PassSummary second;
    // The rest stays at its defaults, so a count left over from the first file would show.
    second.cancelled = true;
    ASSERT_TRUE(writePassSummary(second));
    EXPECT_EQ(readPassSummary(), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(PassSummary, DamagedOrMissingFilesReadAsNothingAndOddFieldsAsZero)
{
    const fs::path file = brellow::test::privateHome() / "odd.json";
    EXPECT_EQ(readPassSummary(file), std::nullopt);
    // Empty text, a list, an object cut short and null: valid JSON is not enough, it has to be an
    // object.
    for (const char* text : {"", "[1, 2]", "{\"packed\": 3", "null"}) {
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before it is read.
        std::ofstream(file) << text;
        EXPECT_EQ(readPassSummary(file), std::nullopt) << text;
    }
    std::ofstream(file) << R"({"packed": -2, "expired": "7", "left": {"special": 1.5, "failed": 4}, "started": 9})";
    PassSummary expected;
    // A negative, quoted or fractional count reads as 0 and a number in place of a time as empty,
    // yet the 4 beside the 1.5 is kept: one bad field does not spoil the rest.
    expected.failed = 4;
    EXPECT_EQ(readPassSummary(file), expected);
    // Far too big to be a summary: over the limit of every small file.
    std::ofstream(file) << "{\"packed\": 1, \"x\": \"" << std::string(brellow::kSmallFileLimit, 'x') << "\"}";
    // The JSON itself is valid, so its size alone is what makes it read as nothing.
    EXPECT_EQ(readPassSummary(file), std::nullopt);
}

TEST(PassSummary, DescribedAsTheWindowAndTheCommandLineShowIt)
{
    // The time shown is the finish, with a space for the T. The left items are summed, 1 + 2 + 1 =
    // 4, and kinds with a count of 0 are not named.
    EXPECT_EQ(describePassSummary(sample()),
              (std::vector<std::string> {"Last pass 2026-12-16 21:30:05: 3 items packed, 1 old archive removed",
                                         "4 items left in the Trash: 1 still being written, 2 special files, "
                                         "1 failure"}));
    // Packed and expired are told even at 0, removals for the limit when there were some. Nothing
    // is left in the Trash, so no second line follows.
    PassSummary quiet;
    quiet.finished = "2026-12-16T08:00:00";
    quiet.cancelled = true;
    quiet.packed = 1;
    quiet.limitRemoved = 2;
    EXPECT_EQ(describePassSummary(quiet),
              std::vector<std::string> {"Last pass 2026-12-16 08:00:00 (cancelled): 1 item packed, 0 old archives "
                                        "removed, 2 archives removed for the size limit"});
}

// The notice a pass told, read back for the window whatever its kind; a
// notice of a kind this version does not know, or of another type, is none.
TEST(PassSummary, CarriesThePassNoticeAndItsSentences)
{
    const fs::path file = brellow::test::privateHome() / "notice.json";
    using Kind = PassNotice::Kind;
    // The notices fill different fields, so each field makes the trip through the file, and the
    // quotes in a volume name must survive it.
    for (const PassNotice& notice :
         {PassNotice {Kind::ArchiverMissing, "", "/opt/b/7za", 0, 0}, PassNotice {Kind::DiskFull, "Home", "", 0, 0},
          PassNotice {Kind::LowSpaceFreed, "USB \"stick\"", "", 2'300'000'000ULL, 0},
          PassNotice {Kind::LimitRemoved, "", "", 0, 3}}) {
        PassSummary summary = sample();
        summary.notice = notice;
        ASSERT_TRUE(writePassSummary(summary, file));
        EXPECT_EQ(readPassSummary(file), summary) << noticeKindName(notice.kind);
    }
    // A string, an unknown kind, an object without a kind and a list: each costs the notice alone,
    // and the summary around it is still read.
    for (const char* notice : {R"("x")", R"({"kind": "somethingNew"})", R"({"volume": "Home"})", "[1]"}) {
        std::ofstream(file) << R"({"packed": 1, "notice": )" << notice << "}";
        const auto summary = readPassSummary(file);
        ASSERT_TRUE(summary) << notice;
        EXPECT_EQ(summary->notice, std::nullopt) << notice;
    }

    PassSummary freed;
    freed.finished = "2026-12-16T08:00:00";
    freed.packed = 4;
    freed.notice = PassNotice {Kind::LowSpaceFreed, "Home", "", 2'300'000'000ULL, 0};
    EXPECT_EQ(describePassSummary(freed),
              (std::vector<std::string> {"Last pass 2026-12-16 08:00:00: 4 items packed, 0 old archives removed",
                                         "Freed 2.3 GB on Home by packing the Trash", "The disk was nearly full."}));
    PassSummary removed = sample();
    removed.notice = PassNotice {Kind::LimitRemoved, "", "", 0, 1};
    const auto lines = describePassSummary(removed);
    // The pass line and the line of items left come first, then the two sentences of the notice,
    // which therefore start at index 2.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Removed 1 old archive from the Trash");
}

TEST(PassSummary, NamesEveryKindOfItemLeftAndKeepsItsCountsInTheFile)
{
    PassSummary summary;
    summary.finished = "2026-12-16T21:30:05";
    summary.packed = 20;
    summary.special = 1;
    summary.changed = 2;
    summary.mountPoints = 1;
    summary.hidden = 1;
    summary.ownArchives = 3;
    // 1 + 2 + 1 + 1 + 3 = 8. This is the last line because no notice is set.
    EXPECT_EQ(describePassSummary(summary).back(),
              "8 items left in the Trash: 1 special file, 2 changed while packed, 1 holding a mount point, "
              "1 hidden item, 3 archives of your own");
    summary.diskItems = 8192;
    summary.diskArchives = 4096;
    const auto json = nlohmann::json::parse(passSummaryJson(summary));
    EXPECT_EQ(json["left"]["hidden"], 1);
    EXPECT_EQ(json["left"]["ownArchives"], 3);
    EXPECT_EQ(json["left"]["mountPoints"], 1);
    EXPECT_EQ(json["diskItems"], 8192);
    EXPECT_EQ(parsePassSummary(passSummaryJson(summary)), summary);
    // A summary of an older helper has no disk figures, one alone counts as none.
    EXPECT_EQ(parsePassSummary(R"({"packed": 1, "diskItems": 5})")->diskItems, std::nullopt);
}

TEST(PassSummary, SpaceSavedIsWhatTheDiskGotBack)
{
    struct Case {
        std::uint64_t bytesItems, bytesArchives;
        std::optional<std::uint64_t> diskItems, diskArchives;
        const char* text;
    };
    // With both disk figures the saving is their difference, whatever the bytes say: by bytes the
    // sparse item would seem to save about 10 MB, yet its archive takes 12,288 bytes more on disk.
    // The counts are unsigned, so the larger has to be known before subtracting: 4096 - 4584 would
    // wrap round to a huge number instead of a loss of 488.
    const Case cases[] = {
        // 21 bytes packed into 179: one block each, nothing gained, nothing lost.
        {21, 179, 4096, 4096, "Space saved by the last pass: 0 bytes"},
        {3'000'000, 1'000'000, 3'002'368, 1'003'520, "Space saved by the last pass: 2.0 MB"},
        // A sparse item: its archive takes more blocks than the item did.
        {10'000'000, 9'000, 0, 12'288, "Space saved by the last pass: nothing (its archives take 12.3 kB more)"},
        {100, 588, 4096, 4584, "Space saved by the last pass: nothing (its archives take 488 bytes more)"},
        // Without the disk figures: the bytes, as an older helper counted them.
        {5000, 1000, std::nullopt, std::nullopt, "Space saved by the last pass: 4.0 kB"},
    };
    for (const Case& c : cases) {
        PassSummary summary;
        summary.bytesItems = c.bytesItems;
        summary.bytesArchives = c.bytesArchives;
        summary.diskItems = c.diskItems;
        summary.diskArchives = c.diskArchives;
        EXPECT_EQ(passSavingText(summary), c.text);
    }
}
