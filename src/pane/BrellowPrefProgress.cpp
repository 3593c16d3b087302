// What the pane shows of the helper's work: its progress reports on the
// information line, and what the archives save in the status area.

#include "BrellowPref.h"

#include "TrashTableModel.h"
#include "MyExtensions.h"
#include "PaneControls.h"
#include "ProgressReport.h"
#include "SpaceSaved.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace brellow {

void BrellowPref::helperProgress(const Notification& notification)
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
    mInformationTextField->setText(mProgressText);
}

void BrellowPref::showSavings()
{
    const Savings savings = mTrashTableModel->savings();
    mSavedString->setText(savings.archives == 0 ? QString() : QString::fromStdString(savedText(savings)));
}

} // namespace brellow
