// The observer's answers and log lines, on the fake platform.

#include "CompressorFixture.h"
#include "ControlNotifications.h"
#include "Observer.h"

using namespace brellow;
using namespace brellow::test;

namespace {

using ObserverTest = CompressorTest;
using Posts = std::vector<Notification>;

// An answer is a pair of posts: first the pass status, ready or compacting, then whether a removal
// has started or ended.
const Notification kReady {notify::kDStatus, status::kReady};
const Notification kCompacting {notify::kDStatus, status::kCompacting};
const Notification kStartRemove {notify::kDInformation, status::kStartRemove};
const Notification kEndRemove {notify::kDInformation, status::kEndRemove};

} // namespace

// Walks through three states: idle, a pass in progress with no removal, and a pass in the middle
// of a removal. The first two are compared with all posts so far, so the poster is cleared between
// them.
TEST_F(ObserverTest, DidSelectTellsWhatThePassIsDoing)
{
    Observer observer(mPoster, compressor(), mProgram.str());
    observer.panelSelectedNotification(nullptr);
    EXPECT_EQ(mPoster.posts(), (Posts {kReady, kEndRemove}));

    mPoster.clear();
    compressor().setCompressInProgress(true);
    observer.panelSelectedNotification(nullptr);
    EXPECT_EQ(mPoster.posts(), (Posts {kCompacting, kEndRemove}));
    compressor().setCompressInProgress(false);

    // Asked while a pass removes an item: the removal tool runs then.
    writeFile(entry("item"), "x");
    Posts duringRemoval;
    // The runner stands in for the removal tool, so its body runs exactly while the pass is
    // removing. The pass has posted messages of its own by then; counting them first leaves only
    // the observer's answer in duringRemoval. The returned 0 reports success to the pass.
    compressor().setRemovalRunner([&](const std::string&, const std::vector<std::string>&) {
        const auto before = mPoster.posts().size();
        observer.panelSelectedNotification(nullptr);
        const auto all = mPoster.posts();
        duringRemoval.assign(all.begin() + static_cast<long>(before), all.end());
        return std::optional<int>(0);
    });
    compressor().runPassNow({{trash()}});
    EXPECT_EQ(duringRemoval, (Posts {kCompacting, kStartRemove}));
}

// A null pointer marks a direct call from the program and a real notification one that was
// received; only the latter is logged.
TEST_F(ObserverTest, LogsReceivedNotificationsButNotDirectCalls)
{
    Observer observer(mPoster, compressor(), mProgram.str());
    StderrCapture log;
    observer.panelSelectedNotification(nullptr);
    const Notification cancel {notify::kCancel, "com.ostrella.brellow"};
    observer.cancelNotification(&cancel);
    const std::string text = log.text();
    const std::string line = "Notification Received name: ComOstrellaBrellowCancelNotification, "
                             "object: com.ostrella.brellow, userinfo: (null)\n";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // The first and the last match being the same place proves that the direct call added no line.
    EXPECT_EQ(text.find("Notification Received"), text.rfind("Notification Received")) << "one line only";
    // A cancel with no pass running only sets the flag: no report.
    EXPECT_EQ(mPoster.posts(), (Posts {kReady, kEndRemove}));
}
