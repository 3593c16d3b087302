// The process table over /proc and the search for the user's helper in it.

#include "ProcessList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace brellow;

namespace {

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
    const Case cases[] = {
        {"empty table", {}, -1},
        {"another user's helper is not counted", {record("brellowd", other, 10)}, -1},
        {"first match in table order",
         {record("bash", me, 5), record("brellowd", me, 30), record("brellowd", me, 20)}, 30},
        {"a longer name containing the helper's counts", {record("my-brellowd-x", me, 40)}, 40},
        {"the test is case-sensitive", {record("Brellowd", me, 41)}, -1},
        {"an ended process is skipped",
         {record("brellowd", me, 50, 'Z'), record("brellowd", me, 51, 'X'), record("brellowd", me, 52, 'R')}, 52},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findHelperProcess(c.table.data(), c.table.size(), me), c.expected) << c.what;
}

TEST(ProcessListTest, RealTableListsThisProcess)
{
    ProcessRecord* list = nullptr;
    std::size_t count = 0;
    ASSERT_EQ(GetBSDProcessList(&list, &count), 0);
    ASSERT_NE(list, nullptr);
    const ProcessRecord* self = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        if (list[i].pid == ::getpid())
            self = &list[i];
    }
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->ruid, ::getuid());
    EXPECT_EQ(self->state, 'R');
    // The kernel keeps at most 15 characters of the command name.
    EXPECT_EQ(std::string(self->comm), std::string("test_process_list").substr(0, 15));
    std::free(list);
}

TEST(ProcessListDeathTest, BrokenContractAborts)
{
    std::size_t count = 0;
    ProcessRecord dummy;
    ProcessRecord* filled = &dummy;
    EXPECT_DEATH(GetBSDProcessList(&filled, &count), "failed assertion `\\*procList == NULL'");
}
