// The process table over /proc and the search for the user's helper in it.

#include "ProcessList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

using namespace brellow;

namespace {

// Builds one table row for the search. The default state S is a sleeping process, which counts as
// live.
ProcessRecord record(const char* comm, uid_t uid, pid_t pid, char state = 'S')
{
    ProcessRecord made;
    std::strncpy(made.comm, comm, sizeof made.comm - 1);
    made.ruid = uid;
    made.pid = pid;
    made.state = state;
    return made;
}

} // namespace

TEST(ProcessListTest, FindsTheFirstLiveHelperOfTheUser)
{
    constexpr uid_t me = 1000;
    constexpr uid_t other = 1001;
    struct Case {
        const char* what;
        std::vector<ProcessRecord> table;
        std::int32_t expected;
    };
    // Table order decides, not the process ID: 30 comes before 20 and wins. In the last case 50 is
    // a zombie and 51 is dead, so the search goes on to 52. A result of -1 means that no row
    // matched.
    const Case cases[] = {
        {"empty table", {}, -1},
        {"another user's helper is not counted", {record("brellowd", other, 10)}, -1},
        {"first match in table order",
         {record("bash", me, 5), record("brellowd", me, 30), record("brellowd", me, 20)},
         30},
        {"a longer name containing the helper's counts", {record("my-brellowd-x", me, 40)}, 40},
        {"the test is case-sensitive", {record("Brellowd", me, 41)}, -1},
        {"an ended process is skipped",
         {record("brellowd", me, 50, 'Z'), record("brellowd", me, 51, 'X'), record("brellowd", me, 52, 'R')},
         52},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findHelperProcess(c.table, me), c.expected) << c.what;
}

// The name test_process_list has 17 characters, so the kernel reports test_process_li. The test
// relies on the binary keeping that name.
TEST(ProcessListTest, RealTableListsThisProcess)
{
    const auto table = GetBSDProcessList();
    ASSERT_TRUE(table.has_value()) << table.error().message();
    const auto self =
        std::find_if(table->begin(), table->end(), [](const ProcessRecord& r) { return r.pid == ::getpid(); });
    ASSERT_NE(self, table->end());
    EXPECT_EQ(self->ruid, ::getuid());
    // The process is running while it reads its own entry, so its state is R and not S.
    EXPECT_EQ(self->state, 'R');
    // The kernel keeps at most 15 characters of the command name.
    EXPECT_EQ(std::string(self->comm), std::string("test_process_list").substr(0, 15));
}
