// The pane's lifecycle and its supervision of the helper: finding or starting
// the user's brellowd, showing its reports, and the Compact Now / Cancel button.

#include "BrellowPref.h"

#include "Edition.h"
#include "Installation.h"
#include "Log.h"
#include "MyExtensions.h"
#include "NotificationCenter.h"
#include "PaneControls.h"
#include "PassSummary.h"
#include "ProcessWatch.h"
#include "StorageNote.h"
#include "TrashDiscovery.h"
#include "WorkerThread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QApplication>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <utility>

namespace brellow {

namespace {

QString text(const char* latin1) { return QString::fromLatin1(latin1); }

// The Start/Stop button's tag while a stop is on its way.
constexpr int kStopping = 1;

} // namespace

BrellowPref::BrellowPref(NotificationCenter& center, QObject* parent)
    : QObject(parent), mCenter(center), mHelperWatch(new ProcessWatch(this)), mAnswerTimer(new QTimer(this)),
      mStorageThread(new WorkerThread(QStringLiteral("storage note"), this)),
      mLookupThread(new WorkerThread(QStringLiteral("helper look-up"), this))
{
    connect(mHelperWatch, &ProcessWatch::ended, this, [this] { helperEnded(); });
    mAnswerTimer->setSingleShot(true);
    mAnswerTimer->setInterval(kAnswerTimeMs);
    connect(mAnswerTimer, &QTimer::timeout, this, [this] { helperDidNotAnswer(); });
}

BrellowPref::~BrellowPref()
{
    mCenter.removeObserver();
}

BrellowPref* BrellowPref::initWithBundle(const Bundle& bundle)
{
    mPathToZULI = bundle.pathForResource(kEditionMarkerName);
    appID = appIDForMarker(mPathToZULI.has_value());
    mPathToHelper = bundle.pathForResource("brellowd");
    mPathToLauncher = bundle.pathForResource("BrellowLauncher", "app");
    mPathTo7Zip = bundle.pathForResource("7za");
    mPathToSecureRemove = bundle.pathForResource("srm");
    mHelperTask.reset();
    mRemoval = std::make_shared<const Removal>(
        appID, mPathToSecureRemove.value_or(Installation(bundle.resourceFolder()).secureRemover().string()));
    return this;
}

void BrellowPref::mainViewDidLoad()
{
    if (!mPathToHelper) {
        mStatusString->setText(tr(kHelperMissingText));
        mStartStopButton->setEnabled(false);
    }
    mVersionString->setText(text(kVersionText));
    for (const char* item : {"1", "2", "3", "4", "5", "10", "15", "30", "60", "90", "120", "240", "365"})
        mNumberOfComboBox->addItem(text(item));
    for (const char* item : {"1", "2", "3", "4", "8", "12", "24"})
        mRunEveryComboBox->addItem(text(item));
    for (const char* item : {"1", "2", "5", "10", "15", "20", "25", "30", "50", "75", "90"})
        mLimitPercent->addItem(text(item));
    // The progress bars show only while something runs.
    mCompactingProgress->setVisible(false);
    mDeleteProgress->setVisible(false);
}

bool BrellowPref::secureRemoveToolExists() const
{
    return mPathToSecureRemove.has_value();
}

void BrellowPref::didSelect()
{
    appID = appIDForMarker(mPathToZULI.has_value());
    showStoredValues();

    const bool secure = secureRemoveToolExists();
    for (QWidget* control : std::initializer_list<QWidget*>{mUseSecureDeleteCheckbox, mSecureDeleteButton, m1Random,
                                                            m7DoD, m35Gutmann})
        control->setEnabled(secure);
    // After the states: the levels stay disabled while secure removal is off.
    updateDependentControls();
    showLastPass();
    checkStorage();
    if (titleOfSelectedItem(mArchiveFormatPopUpButton) == QLatin1String("7z") && !mPathTo7Zip)
        showError(kArchiverMissingText);

    // An early question's subscriptions stay: dropped and added again, they
    // could miss its answer.
    if (!mEarlyHelper)
        observeHelper();
    mTabView->setCurrentWidget(mTabView->findChild<QWidget*>(QStringLiteral("settings")));
    setTitle(mStartStopButton, kStartTitle);

    mHelperPid = -1;
    if (!mPathToHelper)
        return;
    superviseHelper(false);
}

void BrellowPref::superviseHelper(bool ownOnly)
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
        mStatusString->setText(tr(kHelperNotRunningText));
        return;
    }
    mHelperWatch->watch(mHelperPid);
    setTitle(mStartStopButton, kStopTitle);
    if (early && !startedHelper()) {
        // The found helper has the question already; its answer may be in.
        if (!mAnswered)
            mAnswerTimer->start();
        return;
    }
    QMetaObject::invokeMethod(this, [this] { notifyHelperOfSelect(); }, Qt::QueuedConnection);
}

void BrellowPref::helperEnded()
{
    mAnswerTimer->stop();
    mHelperPid = -1;
    mHelperTask.reset();
    mHelperNotResponding = false;
    mStatusString->setText(tr(kHelperNotRunningText));
    setTag(mCompactNowButton, 0);
    setTitle(mCompactNowButton, kCompactNowTitle);
    mCompactNowButton->setEnabled(false);
    mCompactingProgress->setVisible(false);
    mInformationTextField->clear();
    setTag(mStartStopButton, 0);
    setTitle(mStartStopButton, kStartTitle);
    mStartStopButton->setEnabled(true);
    // A pass may have ended with it.
    showLastPass();
}

void BrellowPref::helperDidNotAnswer()
{
    // Another session's helper (it listens on another bus) or a stuck one:
    // the window offers to start its own.
    mHelperNotResponding = true;
    mStatusString->setText(tr(kHelperNotRespondingText));
    mCompactNowButton->setEnabled(false);
    setTitle(mStartStopButton, kStartTitle);
    mStartStopButton->setEnabled(true);
}

void BrellowPref::observeHelper()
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

void BrellowPref::startHelper()
{
    // The helper announces its state at once when it starts, without being
    // asked: the subscriptions must be in effect on the bus before it can.
    mCenter.waitForSubscriptions();
    auto started = DetachedProcess::spawn(*mPathToHelper, {});
    if (!started) {
        logLine("Cannot start the helper " + *mPathToHelper + ": " + errnoText(started.error().code()));
        return;
    }
    mHelperTask = *started;
    mHelperPid = mHelperTask->pid;
}

void BrellowPref::notifyHelperOfSelect()
{
    mAnswered = false;
    postCommand(notify::kDidSelect);
    if (mHelperPid != -1)
        mAnswerTimer->start();
}

void BrellowPref::askHelperEarly()
{
    if (!mPathToHelper)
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
        postCommand(notify::kDidSelect);
    }
    mEarlyHelper = mHelperPid;
}

bool BrellowPref::awaitingAnswer() const
{
    return mAnswerTimer->isActive();
}

void BrellowPref::lookForHelper()
{
    // The look runs on the look-up thread, ahead of the wait for its answer.
    auto look = std::make_shared<std::packaged_task<std::int32_t()>>(findRunningHelper);
    std::future<std::int32_t> answer = look->get_future();
    mLookupThread->run<bool>([look] {
        (*look)();
        return true;
    }, [](bool) {});
    lookForHelper(std::move(answer));
}

void BrellowPref::lookForHelper(std::future<std::int32_t> found)
{
    const std::shared_future<std::int32_t> shared = found.share();
    mHelperLookup = shared;
    const unsigned look = ++mLookCount;
    // The answer is waited for on the look-up thread, never on this one.
    mLookupThread->run<std::int32_t>([shared] { return shared.get(); },
                                     [this, look](std::int32_t) {
                                         if (look != mLookCount)
                                             return;   // a later look's answer runs what waits
                                         for (auto& next : std::exchange(mAfterLook, {}))
                                             next();
                                     });
}

bool BrellowPref::lookPending() const
{
    // What waits for the answer goes first, in order. Else a look that has
    // ended is taken at once, even before its answer has been posted here:
    // the early question then travels while the window is built.
    if (!mAfterLook.empty())
        return true;
    return mHelperLookup.valid() && mHelperLookup.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

std::int32_t BrellowPref::getHelperPID()
{
    if (mHelperLookup.valid() && mHelperLookup.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        return std::exchange(mHelperLookup, {}).get();
    return findRunningHelper();
}

void BrellowPref::didUnselect()
{
    mCenter.removeObserver();
    // What the helper does from now on is no longer the window's to show.
    mHelperWatch->stop();
    mAnswerTimer->stop();
    store().synchronize();
    postCommand(notify::kPrefsChanged);
    if (!mAutoRunCheckbox->isChecked()) {
        postCommand(notify::kQuit);
        mHelperTask.reset();
    }
    // The posts must reach the bus even when the application ends next.
    mCenter.flush();
}

void BrellowPref::helperStatus(const Notification& notification)
{
    // A helper answers: it is not the silent one.
    mAnswerTimer->stop();
    mAnswered = true;
    mHelperNotResponding = false;
    if (notification.object == status::kReady) {
        mStatusString->setText(tr(kHelperReadyText));
        mCompactNowButton->setEnabled(true);
        setTag(mCompactNowButton, 0);
        setTitle(mCompactNowButton, kCompactNowTitle);
        mCompactingProgress->setVisible(false);
        // The pass's progress goes with it; a message shown meanwhile stays.
        if (!mProgressText.isEmpty() && mInformationTextField->text() == mProgressText)
            mInformationTextField->clear();
        mProgressText.clear();
        // A pass may have added or expired archives.
        reloadCompactedTrash();
        showLastPass();
    } else if (notification.object == status::kCompacting) {
        mStatusString->setText(tr(kHelperCompactingText));
        mCompactNowButton->setEnabled(true);
        setTag(mCompactNowButton, 1);
        setTitle(mCompactNowButton, kCancelTitle);
        // Busy until the pass's first report gives its counts.
        if (!mCompactingProgress->isVisible()) {
            startAnimation(mCompactingProgress);
            mCompactingProgress->setVisible(true);
        }
    }
    // A stop asked for keeps the button disabled until the helper is gone.
    if (mPathToHelper && tagOf(mStartStopButton) != kStopping)
        mStartStopButton->setEnabled(true);
    setTitle(mStartStopButton, kStopTitle);
}

void BrellowPref::helperInformation(const Notification& notification)
{
    if (notification.object == status::kStartRemove) {
        mInformationTextField->setText(tagOf(mCompactNowButton) == 1 ? tr(kItemsDeletedText) : QString());
    } else if (notification.object == status::kEndRemove) {
        mInformationTextField->setText(mProgressText);
    } else if (notification.object.starts_with(std::string(status::kUnpacked) + " ")) {
        const std::string name = unescapedString(notification.object.substr(std::strlen(status::kUnpacked) + 1));
        mInformationTextField->setText(QString::fromStdString(unpackedAfterRestoreText(name)));
    }
}

void BrellowPref::compactNow(QPushButton* sender)
{
    switch (tagOf(sender)) {
    case 0:
        postCommand(notify::kCompactNow);
        break;
    case 1:
        sender->setEnabled(false);
        postCommand(notify::kCancel);
        break;
    default:
        break;
    }
}

void BrellowPref::StartStop(QPushButton* sender)
{
    if (!mPathToHelper)
        return;
    if (titleOf(sender) == QLatin1String(kStartTitle)) {
        // A helper that did not answer is not the window's to use.
        superviseHelper(mHelperNotResponding);
        return;
    }
    // The helper ends at once, or after its running pass; the watch tells.
    postCommand(notify::kQuit);
    setTag(sender, kStopping);
    sender->setEnabled(false);
    mCenter.flush();
}

void BrellowPref::postCommand(const char* name)
{
    mCenter.post(name, appID);
}

void BrellowPref::showError(const QString& message)
{
    logLine(message.toStdString());
    mInformationTextField->setText(message);
}

void BrellowPref::showError(const char* text, const QString& argument)
{
    const QString english = QString::fromUtf8(text);
    const QString shown = tr(text);
    logLine((argument.isNull() ? english : english.arg(argument)).toStdString());
    mInformationTextField->setText(argument.isNull() ? shown : shown.arg(argument));
}

void BrellowPref::showLastPass()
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
}

void BrellowPref::checkStorage(const std::string& sysfsRoot)
{
    // statfs and sysfs may hang on a dead mount: never on the main thread.
    // A look still stuck on a hung mount holds the ones after it: one
    // thread, however often the window is shown.
    mStorageThread->run<std::string>(
        [sysfsRoot] { return storage::overwriteNote(findTrashFolders(), sysfsRoot); },
        [this](std::string note) {
            if (!mMainView)
                return;
            mStorageNote->setText(QString::fromStdString(note));
            mStorageNote->setVisible(!note.empty());
            Q_EMIT storageChecked();
        });
}

} // namespace brellow
