// What the pane shows of the helper's work: its progress reports on the
// information line, and what the archives save in the status area.

#include "BrellowPref.h"

#include "ArchiveTableModel.h"
#include "MyExtensions.h"
#include "PaneControls.h"
#include "ProgressReport.h"
#include "SpaceSaved.h"

#include <QLabel>
#include <QPushButton>

namespace brellow {

void BrellowPref::helperProgress(const Notification& notification)
{
    const auto report = parseProgress(notification.object);
    // A report that comes after the pass has ended is stale.
    if (!report || tagOf(mCompactNowButton) != 1)
        return;
    mProgressText = QString::fromStdString(progressText(*report, unescapedString(report->name)));
    mInformationTextField->setText(mProgressText);
}

void BrellowPref::showSavings()
{
    const Savings savings = mArchiveTableModel->savings();
    mSavedString->setText(savings.archives == 0 ? QString() : QString::fromStdString(savedText(savings)));
}

} // namespace brellow
