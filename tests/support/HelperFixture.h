#pragma once
// A test fixture for tests that run the real brellowd: a private bus, a
// temporary home, a recorder of the helper's reports, a sender of commands,
// and a folder for a copy of the helper beside a stand-in archiver.

#include "ChildProgram.h"
#include "ControlNotifications.h"
#include "PrivateBus.h"
#include "TempHome.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brellow::test {

using Report = std::pair<std::string, std::string>;
using Reports = std::vector<Report>;

inline const Report kReady {notify::kDStatus, status::kReady};
inline const Report kCompacting {notify::kDStatus, status::kCompacting};
inline const Report kStartRemove {notify::kDInformation, status::kStartRemove};
inline const Report kEndRemove {notify::kDInformation, status::kEndRemove};

class HelperFixture : public ::testing::Test {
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
        namespace fs = std::filesystem;
        const fs::path folder = mProgramDir.path().toStdString();
        fs::copy_file(BRELLOW_RESOURCE_DIR "/brellowd", folder / "brellowd");
        fs::create_symlink(BRELLOW_RESOURCE_DIR "/srm", folder / "srm");
        if (standIn.empty()) {
            fs::create_symlink("/usr/bin/7za", folder / "7za");
        } else {
            writeFile(folder / "7za", "#!/bin/sh\n" + standIn);
            ::chmod((folder / "7za").c_str(), 0755);
        }
        return (folder / "brellowd").string();
    }

    // Starts the helper and waits for its start-up announcement, which is
    // then forgotten.
    void startHelper(const std::string& program = BRELLOW_RESOURCE_DIR "/brellowd")
    {
        mHelper = std::make_unique<ChildProgram>(program, std::vector<std::string> {},
                                                 mHome.environment(mBus.address()));
        ASSERT_TRUE(mHelper->start()) << mHelper->error();
        ASSERT_TRUE(waitForReports(2)) << mHelper->standardError();
        ASSERT_EQ(reports(), (Reports {kReady, kEndRemove}));
        mRecorder.clear();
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
    bool waitForReport(const Report& report, int times = 1)
    {
        return mRecorder.waitFor([&](const SignalRecorder::Records& records) {
            int seen = 0;
            for (const auto& record : records)
                seen += record.name == report.first && record.object == report.second;
            return seen >= times;
        });
    }

    PrivateBus mBus;
    TempHome mHome;
    SignalRecorder mRecorder {mBus.connection(), {notify::kDStatus, notify::kDInformation}};
    std::unique_ptr<NotificationCenter> mSender;
    QTemporaryDir mProgramDir;
    std::unique_ptr<ChildProgram> mHelper;
};

} // namespace brellow::test

// For tests whose helper runs a pass or whose command looks at the Trash.
#define REQUIRE_PRIVATE_TRASH()                                                                          \
    if (!mHome.trashIsTheOnlyOne())                                                                      \
    GTEST_SKIP() << "this machine has Trash folders on other volumes; the test would touch them"
