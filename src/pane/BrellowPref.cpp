// The pane's lifecycle and its supervision of the helper: finding or starting
// the user's brellowd, showing its reports, and the Compact Now / Cancel button.

#include "BrellowPref.h"

#include "Edition.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "PaneControls.h"
#include "SharedUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstring>

namespace brellow {

namespace {

QString text(const char* latin1) { return QString::fromLatin1(latin1); }

} // namespace

BrellowPref::BrellowPref(NotificationCenter& center, QObject* parent)
    : QObject(parent), mCenter(center)
{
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
    mCompactedTrash.clear();
    mSharedUtilities = &SharedUtilities::sharedUtilitiesForAppID(appID);
    if (mPathToSecureRemove)
        mSharedUtilities->setSecureRemoveTool(*mPathToSecureRemove);
    return this;
}

void BrellowPref::mainViewDidLoad()
{
    if (!mPathToHelper) {
        mStatusString->setText(text(kHelperMissingText));
        mStartStopButton->setEnabled(false);
    }
    mVersionString->setText(text(kVersionText));
    for (const char* item : {"1", "2", "3", "4", "5", "10", "15", "30", "60", "90", "120", "240", "365"})
        mNumberOfComboBox->addItem(text(item));
    for (const char* item : {"1", "2", "3", "4", "8", "12", "24"})
        mRunEveryComboBox->addItem(text(item));
    for (const char* item : {"1", "2", "5", "10", "15", "20", "25", "30", "50", "75", "90"})
        mLimitPercent->addItem(text(item));
    // Qt animates a busy bar on the main thread's event loop; the workers of
    // the archive browser never block it, so nothing more is needed here.
    stopAnimation(mCompactingProgress);
    stopAnimation(mDeleteProgress);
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

    observeHelper();
    mTabView->setCurrentWidget(mTabView->findChild<QWidget*>(QStringLiteral("settings")));
    mStartStopButton->setText(text(kStartTitle));

    mHelperPid = -1;
    if (!mPathToHelper)
        return;
    mHelperPid = getHelperPID();
    if (mHelperPid == -1)
        startHelper();
    if (mHelperPid == -1) {
        mStatusString->setText(text(kHelperNotRunningText));
        return;
    }
    mStartStopButton->setText(text(kStopTitle));
    QMetaObject::invokeMethod(this, [this] { notifyHelperOfSelect(nullptr); }, Qt::QueuedConnection);
}

void BrellowPref::observeHelper()
{
    // Registered afresh at every selection, never twice.
    mCenter.removeObserver();
    mCenter.addObserver(notify::kDStatus, [this](const Notification& notification) { helperStatus(notification); });
    mCenter.addObserver(notify::kDInformation,
                        [this](const Notification& notification) { helperInformation(notification); });
    mCenter.addObserver(notify::kDProgress, [this](const Notification& notification) { helperProgress(notification); });
    // A helper started next announces its state at once: the subscriptions
    // must be in effect on the bus before it can.
    mCenter.waitForSubscriptions();
}

void BrellowPref::startHelper()
{
    int error = 0;
    mHelperTask = DetachedProcess::spawn(*mPathToHelper, {}, error);
    if (!mHelperTask) {
        logLine("Cannot start the helper " + *mPathToHelper + ": " + std::strerror(error));
        return;
    }
    mHelperPid = mHelperTask->pid;
}

void BrellowPref::notifyHelperOfSelect(const void*)
{
    postCommand(notify::kDidSelect);
}

std::int32_t BrellowPref::getHelperPID()
{
    return findRunningHelper();
}

void BrellowPref::didUnselect()
{
    mCenter.removeObserver();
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
    if (notification.object == status::kReady) {
        mStatusString->setText(text(kHelperReadyText));
        mCompactNowButton->setEnabled(true);
        setTag(mCompactNowButton, 0);
        mCompactNowButton->setText(text(kCompactNowTitle));
        setDoubleValue(mCompactingProgress, 0.0);
        stopAnimation(mCompactingProgress);
        mProgressText.clear();
        mInformationTextField->clear();
        // A pass may have added or expired archives.
        reloadCompactedTrash();
    } else if (notification.object == status::kCompacting) {
        mStatusString->setText(text(kHelperCompactingText));
        mCompactNowButton->setEnabled(true);
        setTag(mCompactNowButton, 1);
        mCompactNowButton->setText(text(kCancelTitle));
        setDoubleValue(mCompactingProgress, 50.0);
        startAnimation(mCompactingProgress);
    }
    mStartStopButton->setText(text(kStopTitle));
}

void BrellowPref::helperInformation(const Notification& notification)
{
    if (notification.object == status::kStartRemove) {
        mInformationTextField->setText(tagOf(mCompactNowButton) == 1 ? text(kItemsDeletedText) : QString());
    } else if (notification.object == status::kEndRemove) {
        mInformationTextField->setText(mProgressText);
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

void BrellowPref::StartStop(QPushButton*)
{
    // The button only shows whether a helper is known.
}

void BrellowPref::postCommand(const char* name)
{
    mCenter.post(name, appID);
}

} // namespace brellow
