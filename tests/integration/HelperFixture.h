#pragma once
// The real brellowd on a private bus with a temporary home, for the tests
// that drive it: starting it (also as a process group of its own, so that a
// test can kill it with its children), sending commands, recording reports.

#include "ChildProgram.h"
#include "ControlNotifications.h"
#include "PrivateBus.h"
#include "StandInArchiver.h"
#include "TempHome.h"
#include "TrashDiscovery.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace brellow::test {

using Report = std::pair<std::string, std::string>;
using Reports = std::vector<Report>;

inline const Report kReady {notify::kDStatus, status::kReady};
inline const Report kCompacting {notify::kDStatus, status::kCompacting};
inline const Report kStartRemove {notify::kDInformation, status::kStartRemove};
inline const Report kEndRemove {notify::kDInformation, status::kEndRemove};

inline void setAge(const std::filesystem::path& path, std::chrono::seconds age)
{
    const timespec then {std::time(nullptr) - age.count(), 0};
    const timespec times[2] = {then, then};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Writes a file that was last changed an hour ago, as a trashed item usually
// was: passes leave alone what changed in the last seconds.
inline void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
    setAge(path, std::chrono::hours(1));
}

// Random bytes, which keep the real 7za busy for a while.
inline void writeRandomFile(const std::filesystem::path& path, int megabytes)
{
    {
        std::ifstream random("/dev/urandom", std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        std::vector<char> block(1 << 20);
        for (int i = 0; i < megabytes; ++i) {
            random.read(block.data(), static_cast<std::streamsize>(block.size()));
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    setAge(path, std::chrono::hours(1));
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

inline std::vector<std::string> names(const std::filesystem::path& folder)
{
    std::vector<std::string> result;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        result.push_back(item.path().filename().string());
    std::sort(result.begin(), result.end());
    return result;
}

class Helper : public ::testing::Test {
public:
    ~Helper() override { confineArchiversAgain(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(mProgramDir.isValid());
        mSender = std::make_unique<NotificationCenter>(mBus.newConnection());
    }

    // A copy of the helper in a folder of its own, beside an archiver that is
    // the real 7za unless a stand-in script is given.
    std::string programCopy(const std::string& standIn = {})
    {
        const std::filesystem::path folder = mProgramDir.path().toStdString();
        std::filesystem::copy_file(BRELLOW_RESOURCE_DIR "/brellowd", folder / "brellowd");
        std::filesystem::create_symlink(BRELLOW_RESOURCE_DIR "/srm", folder / "srm");
        if (standIn.empty()) {
            std::filesystem::create_symlink("/usr/bin/7za", folder / "7za");
        } else {
            runStandInsUnconfined();
            writeFile(folder / "7za", "#!/bin/sh\n" + standIn);
            ::chmod((folder / "7za").c_str(), 0755);
        }
        return (folder / "brellowd").string();
    }

    // Starts the helper and waits for its start-up announcement. In a
    // process group of its own, a test can kill it together with its children.
    // After a helper was killed, reports it sent just before may still arrive;
    // lateReportsOfAKilledHelper lets them stand before the announcement.
    void startHelper(const std::string& program = BRELLOW_RESOURCE_DIR "/brellowd", bool ownProcessGroup = false,
                     bool lateReportsOfAKilledHelper = false)
    {
        mHelper = ownProcessGroup
                      ? std::make_unique<ChildProgram>("/usr/bin/setsid", std::vector<std::string> {program},
                                                       helperEnvironment())
                      : std::make_unique<ChildProgram>(program, std::vector<std::string> {}, helperEnvironment());
        ASSERT_TRUE(mHelper->start()) << mHelper->error();
        if (lateReportsOfAKilledHelper) {
            ASSERT_TRUE(mRecorder.waitFor([](const SignalRecorder::Records& records) {
                for (std::size_t i = 1; i < records.size(); ++i) {
                    if (Report {records[i - 1].name, records[i - 1].object} == kReady &&
                        Report {records[i].name, records[i].object} == kEndRemove)
                        return true;
                }
                return false;
            })) << mHelper->standardError();
        } else {
            ASSERT_TRUE(waitForReports(2)) << mHelper->standardError();
            ASSERT_EQ(reports(), (Reports {kReady, kEndRemove}));
        }
        mRecorder.clear();
    }

    // The helper's environment: the temporary home's, on the private bus,
    // with the variables a test adds (a system bus of its own).
    QProcessEnvironment helperEnvironment() const
    {
        QProcessEnvironment environment = mHome.environment(mBus.address());
        environment.insert(mHelperVariables);
        return environment;
    }

    void send(const char* name) { mSender->post(name, "com.ostrella.brellow"); }

    Reports reports() const
    {
        Reports result;
        for (const auto& record : mRecorder.records())
            result.emplace_back(record.name, record.object);
        return result;
    }
    bool waitForReports(std::size_t count) { return mRecorder.waitFor(count); }
    bool waitForReport(const Report& report, int times = 1, std::chrono::milliseconds timeout = kDefaultTimeout)
    {
        return mRecorder.waitFor(
            [&](const SignalRecorder::Records& records) {
                int seen = 0;
                for (const auto& record : records)
                    seen += record.name == report.first && record.object == report.second;
                return seen >= times;
            },
            timeout);
    }

    // Stores the helper's settings (a JSON object) before it starts.
    void storeSettings(const std::string& json)
    {
        std::filesystem::create_directories(mHome.configHome() / "brellow");
        std::ofstream(mHome.configHome() / "brellow/com.ostrella.brellow.json") << json;
    }

    // Passes run over every Trash folder of the machine; they are only
    // started when the temporary home's Trash is the only one.
    bool onlyTheTemporaryTrash()
    {
        mHome.useInThisProcess();
        return findTrashFolders() == std::vector<std::string> {mHome.trashFiles().string()};
    }

    PrivateBus mBus;
    TempHome mHome;
    SignalRecorder mRecorder {mBus.connection(), {notify::kDStatus, notify::kDInformation}};
    std::unique_ptr<NotificationCenter> mSender;
    QTemporaryDir mProgramDir;
    std::unique_ptr<ChildProgram> mHelper;
    QProcessEnvironment mHelperVariables;
};

#define REQUIRE_PRIVATE_TRASH()                                                                                        \
    if (!onlyTheTemporaryTrash())                                                                                      \
    GTEST_SKIP() << "this machine has Trash folders on other volumes; a pass would touch them"

} // namespace brellow::test
