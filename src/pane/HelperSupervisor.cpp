// The window's supervision of the helper: finding or starting the user's
// brellowd, showing its reports, and the Compact Now / Cancel button.

#include "HelperSupervisor.h"

#include "HelperService.h"
#include "Log.h"
#include "MyExtensions.h"
#include "NotificationCenter.h"
#include "PaneContext.h"
#include "PaneText.h"
#include "PaneControls.h"
#include "PassSummary.h"
#include "Installation.h"
#include "ProcessList.h"
#include "ProcessWatch.h"
#include "ProgressReport.h"
#include "WorkerThread.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <future>
#include <memory>
#include <utility>

namespace brellow {

namespace {

// The Start/Stop button's tag while a stop is on its way.
constexpr int kStopping = 1;

} // namespace

HelperSupervisor::HelperSupervisor(PaneContext& context, QObject* parent)
    : QObject(parent)
    , mContext(context)
    , mCenter(context.center())
    , mHelperWatch(new ProcessWatch(this))
    , mAnswerTimer(new QTimer(this))
    , mLookupThread(new WorkerThread(QStringLiteral("helper look-up"), this))
{
    connect(mHelperWatch, &ProcessWatch::ended, this, [this] { helperEnded(); });
    mAnswerTimer->setSingleShot(true);
    mAnswerTimer->setInterval(kAnswerTimeMs);
    connect(mAnswerTimer, &QTimer::timeout, this, [this] { helperDidNotAnswer(); });
}

HelperSupervisor::~HelperSupervisor()
{
    mCenter.removeObserver();
}

QWidget* HelperSupervisor::buildHelperBox(QWidget* page)
{
    auto* helperBox = new QGroupBox(PaneText::tr("Helper"), page);
    auto* box = new QVBoxLayout(helperBox);
    mStatusString = makeTextField("mStatusString", PaneText::tr("Status"), helperBox);
    mLastPassString = makeTextField("mLastPassString", PaneText::tr("Last pass"), helperBox);
    mCompactingProgress = makeNamed<QProgressBar>("mCompactingProgress", helperBox);
    mCompactingProgress->setRange(0, 100);
    mCompactingProgress->setValue(0);
    mCompactingProgress->setTextVisible(false);
    mCompactingProgress->setAccessibleName(PaneText::tr("Compaction progress"));
    auto* information = makeTextField("mInformationTextField", PaneText::tr("Information"), helperBox);
    mContext.information = information;
    mSavedString = makeTextField("mSavedString", PaneText::tr("Saved"), helperBox);
    box->addWidget(mStatusString);
    box->addWidget(mLastPassString);
    box->addWidget(mCompactingProgress);
    box->addWidget(information);
    box->addWidget(mSavedString);

    auto* buttons = new QHBoxLayout;
    mStartStopButton = makeNamed<QPushButton>("mStartStopButton", helperBox);
    setTitle(mStartStopButton, PaneText::kStartTitle);
    mCompactNowButton = makeNamed<QPushButton>("mCompactNowButton", helperBox);
    setTitle(mCompactNowButton, PaneText::kCompactNowTitle);
    setTag(mCompactNowButton, 0);
    buttons->addWidget(mStartStopButton);
    buttons->addStretch(1);
    buttons->addWidget(mCompactNowButton);
    box->addLayout(buttons);
    connect(mCompactNowButton, &QPushButton::clicked, this, [this] { compactNow(mCompactNowButton); });
    connect(mStartStopButton, &QPushButton::clicked, this, [this] { StartStop(mStartStopButton); });
    return helperBox;
}

void HelperSupervisor::mainViewDidLoad()
{
    if (!mContext.helperPath()) {
        mStatusString->setText(PaneText::tr(PaneText::kHelperMissingText));
        mStartStopButton->setEnabled(false);
    }
    // The progress bar shows only while a pass runs.
    mCompactingProgress->setVisible(false);
}

void HelperSupervisor::didSelect()
{
    showLastPass();
    // An early question's subscriptions stay: dropped and added again, they
    // could miss its answer.
    if (!mEarlyHelper)
        observeHelper();
    setTitle(mStartStopButton, PaneText::kStartTitle);

    mHelperPid = -1;
    if (!mContext.helperPath())
        return;
    superviseHelper(false);
}

void HelperSupervisor::superviseHelper(bool ownOnly)
{
    if (lookPending()) {
        mAfterLook.push_back([this, ownOnly] { superviseHelper(ownOnly); });
        return;
    }
    mHelperNotResponding = false;
    setTag(mStartStopButton, 0);
    const std::optional<std::int32_t> early = std::exchange(mEarlyHelper, std::nullopt);
    if (early) {
        mHelperPid = *early;
    } else {
        mHelperPid = ownOnly ? -1 : getHelperPID();
        if (mHelperPid == -1)
            startHelper();
    }
    if (mHelperPid == -1) {
        mStatusString->setText(PaneText::tr(PaneText::kHelperNotRunningText));
        return;
    }
    mHelperWatch->watch(mHelperPid);
    setTitle(mStartStopButton, PaneText::kStopTitle);
    if (early && !startedHelper()) {
        // The found helper has the question already; its answer may be in.
        if (!mAnswered)
            mAnswerTimer->start();
        return;
    }
    QMetaObject::invokeMethod(
        this, [this] { notifyHelperOfSelect(); }, Qt::QueuedConnection);
}

void HelperSupervisor::helperEnded()
{
    mAnswerTimer->stop();
    mHelperPid = -1;
    mHelperTask.reset();
    mHelperNotResponding = false;
    mStatusString->setText(PaneText::tr(PaneText::kHelperNotRunningText));
    setTag(mCompactNowButton, 0);
    setTitle(mCompactNowButton, PaneText::kCompactNowTitle);
    mCompactNowButton->setEnabled(false);
    mCompactingProgress->setVisible(false);
    mContext.inform(QString());
    setTag(mStartStopButton, 0);
    setTitle(mStartStopButton, PaneText::kStartTitle);
    mStartStopButton->setEnabled(true);
    // A pass may have ended with it.
    showLastPass();
}

void HelperSupervisor::helperDidNotAnswer()
{
    // Another session's helper (it listens on another bus) or a stuck one:
    // the window offers to start its own.
    mHelperNotResponding = true;
    mStatusString->setText(PaneText::tr(PaneText::kHelperNotRespondingText));
    mCompactNowButton->setEnabled(false);
    setTitle(mStartStopButton, PaneText::kStartTitle);
    mStartStopButton->setEnabled(true);
}

void HelperSupervisor::observeHelper()
{
    // Registered afresh at every selection, never twice.
    mCenter.removeObserver();
    mCenter.addObserver(notify::kDStatus, [this](const Notification& notification) { helperStatus(notification); });
    mCenter.addObserver(notify::kDInformation,
                        [this](const Notification& notification) { helperInformation(notification); });
    mCenter.addObserver(notify::kDProgress, [this](const Notification& notification) { helperProgress(notification); });
    // A found helper is asked next, on this connection: the bus daemon puts the
    // subscriptions in effect before it passes the question on, so nothing is
    // waited for here. A started one is waited for in startHelper.
}

void HelperSupervisor::startHelper()
{
    // The helper announces its state at once when it starts, without being
    // asked: the subscriptions must be in effect on the bus before it can.
    mCenter.waitForSubscriptions();
    // As the user's service where the helper runs as one: stopped with the
    // session and logged to the journal. Its main process is the one watched.
    const std::filesystem::path helperFolder = std::filesystem::path(*mContext.helperPath()).parent_path();
    if (helperRunsAsService(helperFolder) && startHelperService()) {
        if (const auto pid = helperServicePid()) {
            mHelperTask = DetachedProcess {*pid};
            mHelperPid = *pid;
            return;
        }
    }
    auto started = DetachedProcess::spawn(*mContext.helperPath(), {});
    if (!started) {
        logLine("Cannot start the helper " + *mContext.helperPath() + ": " + errnoText(started.error().code()));
        return;
    }
    mHelperTask = *started;
    mHelperPid = mHelperTask->pid;
}

void HelperSupervisor::notifyHelperOfSelect()
{
    mAnswered = false;
    mContext.postCommand(notify::kDidSelect);
    if (mHelperPid != -1)
        mAnswerTimer->start();
}

void HelperSupervisor::askHelperEarly()
{
    if (!mContext.helperPath())
        return;
    if (lookPending()) {
        mAfterLook.push_back([this] { askHelperEarly(); });
        return;
    }
    observeHelper();
    mAnswered = false;
    mHelperPid = getHelperPID();
    if (mHelperPid == -1) {
        startHelper();
    } else {
        // The bus daemon puts the subscriptions in effect before it passes
        // the question on, so the answer cannot come before them.
        mContext.postCommand(notify::kDidSelect);
    }
    mEarlyHelper = mHelperPid;
}

bool HelperSupervisor::awaitingAnswer() const
{
    return mAnswerTimer->isActive();
}

void HelperSupervisor::lookForHelper()
{
    // The look runs on the look-up thread, ahead of the wait for its answer.
    auto look = std::make_shared<std::packaged_task<std::int32_t()>>(findRunningHelper);
    std::future<std::int32_t> answer = look->get_future();
    mLookupThread->run<bool>(
        [look] {
            (*look)();
            return true;
        },
        [](bool) {});
    lookForHelper(std::move(answer));
}

void HelperSupervisor::lookForHelper(std::future<std::int32_t> found)
{
    const std::shared_future<std::int32_t> shared = found.share();
    mHelperLookup = shared;
    const unsigned look = ++mLookCount;
    // The answer is waited for on the look-up thread, never on this one.
    mLookupThread->run<std::int32_t>([shared] { return shared.get(); },
                                     [this, look](std::int32_t) {
                                         if (look != mLookCount)
                                             return; // a later look's answer runs what waits
                                         for (auto& next : std::exchange(mAfterLook, {}))
                                             next();
                                     });
}

bool HelperSupervisor::lookPending() const
{
    // What waits for the answer goes first, in order. Else a look that has
    // ended is taken at once, even before its answer has been posted here:
    // the early question then travels while the window is built.
    if (!mAfterLook.empty())
        return true;
    return mHelperLookup.valid() && mHelperLookup.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

std::int32_t HelperSupervisor::getHelperPID()
{
    if (mHelperLookup.valid() && mHelperLookup.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        return std::exchange(mHelperLookup, {}).get();
    return findRunningHelper();
}

void HelperSupervisor::didUnselect(bool autoRun)
{
    mCenter.removeObserver();
    // What the helper does from now on is no longer the window's to show.
    mHelperWatch->stop();
    mAnswerTimer->stop();
    mContext.store().synchronize();
    mContext.postCommand(notify::kPrefsChanged);
    if (!autoRun) {
        mContext.postCommand(notify::kQuit);
        mHelperTask.reset();
    }
    // The posts must reach the bus even when the application ends next.
    mCenter.flush();
}

void HelperSupervisor::helperStatus(const Notification& notification)
{
    // A helper answers: it is not the silent one.
    mAnswerTimer->stop();
    mAnswered = true;
    mHelperNotResponding = false;
    if (notification.object == status::kReady) {
        // The end of a pass the window saw running, not an answer to a question.
        const bool passEnded = tagOf(mCompactNowButton) == 1;
        mStatusString->setText(PaneText::tr(PaneText::kHelperReadyText));
        mCompactNowButton->setEnabled(true);
        setTag(mCompactNowButton, 0);
        setTitle(mCompactNowButton, PaneText::kCompactNowTitle);
        mCompactingProgress->setVisible(false);
        // The pass's progress goes with it; a message shown meanwhile stays.
        if (!mProgressText.isEmpty() && mContext.information->text() == mProgressText)
            mContext.inform(QString());
        mProgressText.clear();
        // A pass may have added or expired archives.
        Q_EMIT helperReady();
        showLastPass(passEnded);
    } else if (notification.object == status::kCompacting) {
        mStatusString->setText(PaneText::tr(PaneText::kHelperCompactingText));
        mCompactNowButton->setEnabled(true);
        setTag(mCompactNowButton, 1);
        setTitle(mCompactNowButton, PaneText::kCancelTitle);
        // Busy until the pass's first report gives its counts.
        if (!mCompactingProgress->isVisible()) {
            startAnimation(mCompactingProgress);
            mCompactingProgress->setVisible(true);
        }
    }
    // A stop asked for keeps the button disabled until the helper is gone.
    if (mContext.helperPath() && tagOf(mStartStopButton) != kStopping)
        mStartStopButton->setEnabled(true);
    setTitle(mStartStopButton, PaneText::kStopTitle);
}

void HelperSupervisor::helperInformation(const Notification& notification)
{
    if (notification.object == status::kStartRemove) {
        mContext.inform(tagOf(mCompactNowButton) == 1 ? PaneText::tr(PaneText::kItemsDeletedText) : QString());
    } else if (notification.object == status::kEndRemove) {
        mContext.inform(mProgressText);
    } else if (notification.object.starts_with(std::string(status::kUnpacked) + " ")) {
        const std::string name = unescapedString(notification.object.substr(std::strlen(status::kUnpacked) + 1));
        mContext.inform(QString::fromStdString(unpackedAfterRestoreText(name)));
    }
}

void HelperSupervisor::compactNow(QPushButton* sender)
{
    switch (tagOf(sender)) {
    case 0: mContext.postCommand(notify::kCompactNow); break;
    case 1:
        sender->setEnabled(false);
        mContext.postCommand(notify::kCancel);
        break;
    default: break;
    }
}

void HelperSupervisor::StartStop(QPushButton* sender)
{
    if (!mContext.helperPath())
        return;
    if (titleOf(sender) == QLatin1String(PaneText::kStartTitle)) {
        // A helper that did not answer is not the window's to use.
        superviseHelper(mHelperNotResponding);
        return;
    }
    // The helper ends at once, or after its running pass; the watch tells.
    mContext.postCommand(notify::kQuit);
    setTag(sender, kStopping);
    sender->setEnabled(false);
    mCenter.flush();
}

void HelperSupervisor::showLastPass(bool passEnded)
{
    const auto summary = readPassSummary();
    if (!summary) {
        mLastPassString->clear();
        return;
    }
    // The time is in the locale's format with the time of day, as every date
    // of the window (UserLanguage.h).
    QStringList lines;
    for (const std::string& line : describePassSummary(*summary))
        lines << QString::fromStdString(line);
    mLastPassString->setText(lines.join(u'\n'));
    // What the desktop notification of the pass says, on the information line too.
    if (passEnded && summary->notice)
        mContext.inform(QString::fromStdString(noticeTitle(*summary->notice)));
}

void HelperSupervisor::helperProgress(const Notification& notification)
{
    const auto report = parseProgress(notification.object);
    // A report that comes after the pass has ended is stale.
    if (!report || tagOf(mCompactNowButton) != 1)
        return;
    mProgressText = QString::fromStdString(progressText(*report, unescapedString(report->name)));
    // The counts are known: the bar tells how far the phase is, also on the
    // accessibility bus.
    if (report->total > 0) {
        const auto total = static_cast<int>(std::min<std::uint64_t>(report->total, INT_MAX));
        mCompactingProgress->setRange(0, total);
        mCompactingProgress->setValue(static_cast<int>(std::min<std::uint64_t>(report->done, std::uint64_t(total))));
    }
    mCompactingProgress->setVisible(true);
    mContext.inform(mProgressText);
}

void HelperSupervisor::showSavings(const Savings& savings)
{
    mSavedString->setText(savings.archives == 0 ? QString() : QString::fromStdString(savedText(savings)));
}

} // namespace brellow
