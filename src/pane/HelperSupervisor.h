#pragma once
// Supervises the user's brellowd for the window: finds it in the process
// table (off the main thread) or starts it from the resources, watches it,
// asks it for its state and shows its reports (status, progress, the last
// pass, what the archives save) in the Helper box, whose Start/Stop and
// Compact Now buttons it answers. The window never waits for the helper and
// never stops it directly: it posts the quit notification. BrellowPref owns
// it; every method runs on the main thread.

#include "DetachedProcess.h"
#include "SpaceSaved.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace brellow {

class NotificationCenter;
class PaneContext;
class ProcessWatch;
class WorkerThread;
struct Notification;

class HelperSupervisor : public QObject {
    Q_OBJECT
public:
    explicit HelperSupervisor(PaneContext& context, QObject* parent = nullptr);
    ~HelperSupervisor() override;

    // The Helper box: status, last pass, progress, information line, savings
    // and the two buttons (loadMainView).
    QWidget* buildHelperBox(QWidget* page);
    void mainViewDidLoad();
    // Each showing: the last pass, the subscriptions, then finds or starts
    // the helper and asks it for its state.
    void didSelect();
    // The window is left: what the helper does is no longer shown; the
    // settings are flushed and announced, and unless automatic compaction is
    // on (autoRun) the helper is asked to quit.
    void didUnselect(bool autoRun);

    // Starts looking for the user's helper in the process table on the
    // look-up thread; the next look (getHelperPID, so the first didSelect) takes its
    // answer instead of reading the table on the main thread. The main
    // thread never waits for it: what needs the answer before it has come
    // (askHelperEarly, a showing) follows it when it comes.
    void lookForHelper();
    // Takes a look the host started before the pane existed: the host starts
    // it at the top of main, so that it goes on while the application starts.
    void lookForHelper(std::future<std::int32_t> look);
    // Finds the helper and asks it for its state, or starts one (which tells
    // its state unasked), before the window is built: the answer travels,
    // and a started helper starts, while the window is built, and is shown
    // before its first paint. The first didSelect then watches that helper
    // instead of looking and asking again. The host calls it after
    // initWithBundle (the question names the settings domain).
    void askHelperEarly();
    std::int32_t getHelperPID();
    void notifyHelperOfSelect();
    void helperStatus(const Notification& notification);
    void helperInformation(const Notification& notification);
    // A progress report: shown on the information line while compacting.
    void helperProgress(const Notification& notification);
    // What the archives save, in the status area (after each list reload).
    void showSavings(const Savings& savings);
    // The helper's last pass, read from its summary file, under the status;
    // when a pass the window saw running has ended, its notice's sentence
    // (PassNotice.h) on the information line as well.
    void showLastPass(bool passEnded = false);
    void compactNow(QPushButton* sender);
    // "Start" finds or starts the helper (as showing the window does; a
    // helper that did not answer is passed over for one of the window's
    // own); "Stop" asks the helper to quit. The title follows the helper.
    void StartStop(QPushButton* sender);
    // How long a found helper has to answer the panel-selected notification.
    static constexpr int kAnswerTimeMs = 3000;

    std::int32_t helperPid() const { return mHelperPid; }
    bool startedHelper() const { return mHelperTask.has_value(); }
    // A question to the helper is waiting for its answer (or its time-out).
    bool awaitingAnswer() const;

Q_SIGNALS:
    // The helper reported "READY": a pass may have added or expired archives.
    void helperReady();

private:
    void observeHelper();
    void startHelper();
    // Finds the user's helper (unless ownOnly) or starts one, watches it and
    // asks it for its state.
    void superviseHelper(bool ownOnly);
    void helperEnded();
    void helperDidNotAnswer();
    // A look has been started and its answer has not come to the main thread.
    bool lookPending() const;

    PaneContext& mContext;
    // The pane's context goes before its pages; the subscriptions are
    // dropped on the center itself.
    NotificationCenter& mCenter;
    ProcessWatch* mHelperWatch = nullptr;
    QTimer* mAnswerTimer = nullptr;
    WorkerThread* mLookupThread = nullptr;

    // Outlets (the Helper box owns them).
    QLabel* mStatusString = nullptr;
    QLabel* mLastPassString = nullptr;
    QLabel* mSavedString = nullptr;
    QProgressBar* mCompactingProgress = nullptr;
    QPushButton* mStartStopButton = nullptr;
    QPushButton* mCompactNowButton = nullptr;

    std::int32_t mHelperPid = -1;
    // The look started by lookForHelper, until the next look takes it, and
    // what waits for its answer.
    std::shared_future<std::int32_t> mHelperLookup;
    std::vector<std::function<void()>> mAfterLook;
    unsigned mLookCount = 0;
    std::optional<DetachedProcess> mHelperTask;
    // A helper was found but did not answer in time.
    bool mHelperNotResponding = false;
    // The helper askHelperEarly found or started (-1: it could start none),
    // until the first selection takes it.
    std::optional<std::int32_t> mEarlyHelper;
    // A status report has come since the last question.
    bool mAnswered = false;
    // The last progress report's text, shown again after a removal's notice.
    QString mProgressText;
};

} // namespace brellow
