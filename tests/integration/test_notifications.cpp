// The control notifications between processes on a private bus: delivery by
// name from any sender, each thread's order, broadcast to every subscriber,
// subscriptions in effect after waitForSubscriptions(), and flush() covering
// every earlier post even when the sender ends right after it.

#include "ChildProgram.h"
#include "NotificationCenter.h"
#include "PrivateBus.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace brellow;
using namespace brellow::test;

namespace {

// Gives "0" up to count - 1 in order, so numbers(3) is "0", "1", "2"; zero or less gives an empty
// list. The sender child and the parent's expectation are both built from it, so they stay equal
// if it changes.
std::vector<std::string> numbers(int count)
{
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i)
        result.push_back(std::to_string(i));
    return result;
}

// Builds the signal by hand instead of through post(), so that a test can send it with no argument
// or with one of the wrong type.
QDBusMessage rawSignal(const char* name)
{
    return QDBusMessage::createSignal(QString::fromLatin1(kNotificationPath),
                                      QString::fromLatin1(kNotificationInterface), QString::fromLatin1(name));
}

// Records the objects a plain centre hands to one handler.
auto into(std::vector<std::string>& objects)
{
    // The handler holds a reference, so the vector must outlive its last delivery. Several
    // handlers may append to the same vector.
    return [&objects](const Notification& notification) { objects.push_back(notification.object); };
}

class Notifications : public ::testing::Test {
protected:
    // The fixture is made anew for each test, so no signal crosses from one test to another. The
    // bus also outlives the locals of the test body that use its connections.
    PrivateBus bus;
};

TEST_F(Notifications, postsFromOneWorkerThreadArriveInOrderWithTheirObjects)
{
    SignalRecorder recorder(bus.newConnection(), {notify::kDStatus});
    NotificationCenter sender(bus.newConnection());
    std::vector<std::string> objects = numbers(300);
    // The literal is split because a hex escape takes in every hex digit after it: "\x9fe" would
    // be read as one value too large for a char. The bytes are UTF-8, so the 301st object also
    // covers text beyond ASCII.
    objects.push_back("Gr\xc3\xbc\xc3\x9f"
                      "e");

    std::thread worker([&] {
        for (const std::string& object : objects)
            sender.post(notify::kDStatus, object);
    });
    worker.join();

    ASSERT_TRUE(recorder.waitFor(objects.size()));
    // Comparing whole lists checks the order as well as the content.
    EXPECT_EQ(recorder.objectsOf(notify::kDStatus), objects);
}

TEST_F(Notifications, handlerGetsOnlyItsNameFromAnySenderWithAnyObject)
{
    // Kept in variables because the raw signals below must leave on the same connection as
    // fromFirst's posts, which places them before its closing kQuit.
    QDBusConnection first = bus.newConnection();
    QDBusConnection second = bus.newConnection();
    SignalRecorder recorder(bus.newConnection(), {notify::kCompactNow, notify::kQuit});
    NotificationCenter fromFirst(first);
    NotificationCenter fromSecond(second);

    fromFirst.post(notify::kCancel, "a");
    fromFirst.post(notify::kCompactNow, "a");
    first.send(rawSignal(notify::kCompactNow));      // no object at all: dropped
    first.send(rawSignal(notify::kCompactNow) << 7); // an object that is no string: dropped
    fromSecond.post(notify::kCompactNow, "b");
    // Each sender's last: once both are in, everything before them is too.
    fromFirst.post(notify::kQuit, "end");
    fromSecond.post(notify::kQuit, "end");

    // D-Bus keeps the order of one sender but not between two, so the wait counts both kQuit
    // records instead of taking the first as the end.
    ASSERT_TRUE(recorder.waitFor([](const SignalRecorder::Records& records) {
        return std::count_if(records.begin(), records.end(),
                             [](const Notification& n) { return n.name == notify::kQuit; }) == 2;
    }));
    std::vector<std::string> objects = recorder.objectsOf(notify::kCompactNow);
    // "a" and "b" come from different senders and may arrive either way round.
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(objects, (std::vector<std::string> {"a", "b"}));
    // The four are "a", "b" and two "end". The unsubscribed kCancel or either malformed signal
    // would raise the count.
    EXPECT_EQ(recorder.records().size(), 4u);
}

TEST_F(Notifications, everySubscriberReceivesABroadcast)
{
    SignalRecorder first(bus.newConnection(), {notify::kDStatus});
    SignalRecorder second(bus.newConnection(), {notify::kDStatus});
    NotificationCenter third(bus.newConnection());
    std::vector<std::string> thirdA;
    std::vector<std::string> thirdB;
    third.addObserver(notify::kDStatus, into(thirdA));
    third.addObserver(notify::kDStatus, into(thirdB));
    ASSERT_TRUE(third.waitForSubscriptions());

    // This centre is a temporary, gone at the end of the statement, so the broadcast must arrive
    // without its sender staying alive.
    NotificationCenter(bus.newConnection()).post(notify::kDStatus, status::kReady);

    const std::vector<std::string> expected {status::kReady};
    // The sum reaches 4 with one record in each of the four places, but a duplicate could make up
    // for a missing one, so each list is compared on its own below.
    ASSERT_TRUE(spinUntil(
        [&] { return first.records().size() + second.records().size() + thirdA.size() + thirdB.size() >= 4; }));
    EXPECT_EQ(first.objectsOf(notify::kDStatus), expected);
    EXPECT_EQ(second.objectsOf(notify::kDStatus), expected);
    EXPECT_EQ(thirdA, expected);
    EXPECT_EQ(thirdB, expected);
}

TEST_F(Notifications, subscriptionIsInEffectOnceWaitForSubscriptionsReturns)
{
    NotificationCenter sender(bus.newConnection());
    for (int round = 0; round < 10; ++round) {
        NotificationCenter receiver(bus.newConnection());
        std::vector<std::string> received;
        receiver.addObserver(notify::kDidSelect, into(received));
        // The bus keeps no signal for later subscribers, so a post that overtook the subscription
        // would be lost to this receiver.
        ASSERT_TRUE(receiver.waitForSubscriptions());

        sender.post(notify::kDidSelect, std::to_string(round));

        ASSERT_TRUE(spinUntil([&] { return !received.empty(); })) << "round " << round;
        EXPECT_EQ(received, std::vector<std::string> {std::to_string(round)});
    }
}

TEST_F(Notifications, removeObserverDropsEverySubscriptionAndANewOneStartsAfresh)
{
    QDBusConnection connection = bus.newConnection();
    NotificationCenter receiver(connection);
    // On the receiver's connection, so it arrives after whatever was sent before it.
    SignalRecorder marker(connection, {notify::kDInformation});
    NotificationCenter sender(bus.newConnection());
    std::vector<std::string> received;
    receiver.addObserver(notify::kDStatus, into(received));
    receiver.addObserver(notify::kCancel, into(received));
    ASSERT_TRUE(receiver.waitForSubscriptions());

    receiver.removeObserver();
    sender.post(notify::kDStatus, "dropped");
    sender.post(notify::kCancel, "dropped");
    sender.post(notify::kDInformation, "marker");
    ASSERT_TRUE(marker.waitFor(1));
    // This means something only after the marker: checked sooner, the list could be empty just
    // because nothing had arrived yet.
    EXPECT_TRUE(received.empty());

    receiver.addObserver(notify::kDStatus, into(received));
    ASSERT_TRUE(receiver.waitForSubscriptions());
    sender.post(notify::kDStatus, "kept");
    sender.post(notify::kDInformation, "marker");
    // The recorder was not cleared, so the first marker still counts and the second makes two.
    ASSERT_TRUE(marker.waitFor(2));
    // A subscription that had survived removeObserver() would add "kept" a second time.
    EXPECT_EQ(received, std::vector<std::string> {"kept"});
}

TEST_F(Notifications, flushFromAWorkerNeedsNoMainLoopAndCoversEarlierPosts)
{
    SignalRecorder recorder(bus.newConnection(), {notify::kDInformation});
    NotificationCenter sender(bus.newConnection());
    std::promise<bool> flushed;
    std::future<bool> result = flushed.get_future();

    std::thread worker([&] {
        sender.post(notify::kDInformation, status::kStartRemove);
        sender.post(notify::kDInformation, status::kEndRemove);
        flushed.set_value(sender.flush());
    });
    // The main thread stays blocked, as the helper's may be when a pass ends it.
    const bool finished = result.wait_for(kDefaultTimeout) == std::future_status::ready;
    // If flush() does need the main loop, running it here lets the worker end, so that join() does
    // not hang. The test still fails, since finished keeps the first verdict.
    if (!finished)
        spinUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    // The join comes before the assertions because they return on failure, and destroying a thread
    // that is still joinable terminates the program.
    worker.join();

    ASSERT_TRUE(finished) << "flush() on a worker waited for the main thread";
    ASSERT_TRUE(result.get());
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.objectsOf(notify::kDInformation),
              (std::vector<std::string> {status::kStartRemove, status::kEndRemove}));
}

// A separate process on the session bus named by its environment, as the
// helper is, posts numbered reports, flushes and ends.
class SenderProcess : public ::testing::TestWithParam<const char*> {};

constexpr int kChildPosts = 200;

TEST_P(SenderProcess, everyPostBeforeFlushArrivesThoughTheSenderEndsRightAfter)
{
    PrivateBus bus;
    TempHome home;
    SignalRecorder recorder(bus.newConnection(), {notify::kDStatus});
    // The child is this same test program. With its own path the three arguments make argc 4,
    // which main() checks for.
    ChildProgram child(QCoreApplication::applicationFilePath().toStdString(),
                       {"--sender-child", GetParam(), std::to_string(kChildPosts)}, home.environment(bus.address()));

    ASSERT_TRUE(child.start()) << child.error();
    ASSERT_TRUE(child.waitForExit());
    // The child ends with 2 if it has no connection, 3 if flush() returned false and 0 otherwise.
    ASSERT_EQ(child.exitCode(), 0) << child.standardError();
    ASSERT_TRUE(recorder.waitFor(kChildPosts));
    EXPECT_EQ(recorder.objectsOf(notify::kDStatus), numbers(kChildPosts));
}

// "worker-exit": a worker posts, flushes and calls _exit(0) while the main
// loop runs; "return": the main thread does and main() returns normally.
INSTANTIATE_TEST_SUITE_P(Endings, SenderProcess, ::testing::Values("worker-exit", "return"));

int runSenderChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string_view mode = argv[2];
    const int count = std::stoi(argv[3]);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (!center.isConnected())
        return 2;
    auto postAll = [&center, count] {
        for (const std::string& object : numbers(count))
            center.post(notify::kDStatus, object);
        return center.flush();
    };
    // Here the posts and the flush run before any event loop has started in the child.
    if (mode == "return")
        return postAll() ? 0 : 3;
    // The detached thread uses postAll by reference, which holds because exec() keeps this frame
    // alive until _exit() ends the process. _exit() runs no destructors or exit handlers, so
    // nothing after flush() can still send a post.
    std::thread([&postAll] { _exit(postAll() ? 0 : 3); }).detach();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Handled before isolateFromUserBus() so that the child keeps the bus address its parent put
    // in the environment.
    if (argc == 4 && std::string_view(argv[1]) == "--sender-child")
        return runSenderChild(argc, argv);
    isolateFromUserBus();
    ::testing::InitGoogleTest(&argc, argv);
    // Must exist before the tests run: applicationFilePath() needs it.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
