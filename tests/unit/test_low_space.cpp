// The line of a nearly full disk, when a volume is packed for again, how a
// volume is named, and which one notice a pass gives.

#include "LowSpaceRule.h"
#include "PassNotice.h"
#include "PassSummary.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace brellow;

namespace {

// Checks the decisions around a filling disk on made-up numbers, paths and times, without touching
// a real volume. Whether space is short, what a volume is called and which notice is due follow
// from the arguments alone; the rule for packing again also remembers earlier calls, so the order
// of its checks matters. Sizes are decimal, so a tenth of 10 GB is exactly 1 GB.
constexpr std::uint64_t GB = 1'000'000'000;

} // namespace

// Both limits must be undercut, and equality is not enough. Below 20 GB the tenth is the tighter
// limit, above it the 2 GB line.
TEST(LowSpace, UnderTenPercentAndUnderTwoGigabytes)
{
    const struct {
        std::uint64_t total, free;
        bool nearlyFull;
    } cases[] = {
        {100 * GB, 1 * GB, true},     // 1 %, 1 GB
        {100 * GB, 2 * GB - 1, true}, // 2 %, just under 2 GB
        {100 * GB, 2 * GB, false},    // the 2 GB line itself is not under it
        {10 * GB, 999'999'999, true}, // just under 10 %
        {10 * GB, 1 * GB, false},     // 10 % exactly
        {1'000'000, 99'999, true},    // a small volume: the share decides
        {1'000'000, 100'000, false},
        {0, 0, false},                        // nothing known of the volume
        {UINT64_MAX, UINT64_MAX / 20, false}, // no overflow on a huge volume: 5 % but far over 2 GB
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNearlyFull({c.total, c.free}), c.nearlyFull) << c.total << " / " << c.free;
}

// Times are passed in, so no test waits. A yes is remembered for its volume and holds back the
// next one.
TEST(LowSpace, PackedOnceUntilRecoveredOrAnHourPassed)
{
    LowSpaceRule rule;
    const auto start = LowSpaceRule::Clock::now();
    const VolumeSpace full {1'000'000, 50'000};
    const VolumeSpace recovered {1'000'000, 500'000};

    EXPECT_TRUE(rule.shouldPack(1, full, start));
    EXPECT_FALSE(rule.shouldPack(1, full, start + std::chrono::minutes(59))) << "within the hour";
    EXPECT_TRUE(rule.shouldPack(2, full, start)) << "each volume for itself";
    EXPECT_TRUE(rule.shouldPack(1, full, start + std::chrono::minutes(61))) << "an hour passed";

    // The answer is no, but the call matters: seeing the volume recovered ends the wait. The last
    // yes was at minute 61, so minute 63 would otherwise still fall within its hour.
    EXPECT_FALSE(rule.shouldPack(1, recovered, start + std::chrono::minutes(62)));
    EXPECT_TRUE(rule.shouldPack(1, full, start + std::chrono::minutes(63))) << "recovered, then full again";

    rule.forget(2); // its pass could not start
    // One minute after the first yes this would be refused, had forget not dropped it.
    EXPECT_TRUE(rule.shouldPack(2, full, start + std::chrono::minutes(1)));
}

// Outside the home Trash the name is the last folder above the Trash, in both the .Trash-uid and
// the .Trash/uid layout; at the root it is a slash.
TEST(LowSpace, VolumeNames)
{
    const std::string uid = std::to_string(::getuid());
    const std::string home = "/home/u/.local/share/Trash/files";
    const struct {
        std::string trash;
        const char* name;
    } cases[] = {
        {home, "Home"},
        {"/media/u/STICK/.Trash-" + uid + "/files", "STICK"},
        {"/mnt/data/.Trash/" + uid + "/files", "data"},
        {"/.Trash-" + uid + "/files", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(volumeName(c.trash, home), c.name) << c.trash;
}

TEST(LowSpace, OneNoticeThePressingFirstAndNoneForAnOrdinaryPass)
{
    using Kind = PassNotice::Kind;
    PassSummary failed;
    failed.failed = 2;
    failed.limitRemoved = 3;
    PassSummary limited;
    limited.limitRemoved = 3;
    PassSummary ordinary;
    ordinary.packed = 10;

    PassFindings everything;
    everything.missingArchiver = "/usr/lib/brellow/7za";
    everything.nearlyFullVolume = "Home";
    everything.lowSpaceVolume = "Home";
    everything.freedBytes = 5;
    // Each set of findings drops the most pressing one of the set before, so the next notice in
    // line shows.
    PassFindings full = everything;
    full.missingArchiver.reset();
    PassFindings freed = full;
    freed.nearlyFullVolume.reset();
    PassFindings freedNothing = freed;
    freedNothing.freedBytes = 0;

    // A missing archiver and a full disk count only when something failed: the third row has both
    // findings but no failure, and falls through to the freed space. Freeing 0 bytes is not worth
    // a notice, so the size limit follows.
    const struct {
        const char* what;
        PassSummary summary;
        PassFindings findings;
        std::optional<Kind> kind;
    } cases[] = {
        {"missing archiver first", failed, everything, Kind::ArchiverMissing},
        {"then a full disk", failed, full, Kind::DiskFull},
        {"a missing archiver without a failure says nothing", limited, everything, Kind::LowSpaceFreed},
        {"then what a nearly full disk freed", failed, freed, Kind::LowSpaceFreed},
        {"then the size limit", limited, freedNothing, Kind::LimitRemoved},
        {"an ordinary pass", ordinary, PassFindings {}, std::nullopt},
        {"a failure the user cannot act on", failed, PassFindings {}, Kind::LimitRemoved},
    };
    for (const auto& c : cases) {
        const auto notice = passNotice(c.summary, c.findings);
        // Ends the test on a mismatch, so the expected kind is read below only when there is one.
        ASSERT_EQ(notice.has_value(), c.kind.has_value()) << c.what;
        if (notice) {
            EXPECT_EQ(notice->kind, *c.kind) << c.what;
        }
    }
    const auto notice = passNotice(failed, freed);
    EXPECT_EQ(noticeLogLine(*notice), "Told the user: freed 5 bytes on Home by packing the Trash");
}
