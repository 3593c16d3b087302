// The archive browser of the settings pane: the table of the archives in the
// user's Trash folders with where each came from, when it was deleted and
// expires and what it weighs, and the restore, delete and extract operations.
// The list is read and the operations run off the main thread, so that the
// window stays responsive while tools run or a mount hangs.

#include "BrellowPref.h"

#include "ArchiveTableModel.h"
#include "ArchiveTableView.h"
#include "ArchiveWorker.h"
#include "ExpiryAge.h"
#include "Log.h"
#include "MyExtensions.h"
#include "PlainText.h"
#include "PaneControls.h"
#include "Removal.h"
#include "TrashInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <thread>

namespace brellow {

namespace {

// At most this many failures are listed in the tab; the log has them all.
constexpr int kFailuresShown = 10;

// The object through which the list reader reaches the main thread. It is
// never destroyed, so that a reader still stuck on a mount when the window
// goes away posts to a live object; the pane's guard then drops the list.
QObject& mainThreadContext()
{
    static QObject* const context = [] {
        auto* object = new QObject;   // deliberately never deleted
        object->moveToThread(QCoreApplication::instance()->thread());
        return object;
    }();
    return *context;
}

// Reloads the list whenever the table becomes visible: its first display, and
// each time the archive tab is brought to the front.
class ReloadWhenShown : public QObject {
public:
    ReloadWhenShown(BrellowPref& pane, QObject* parent)
        : QObject(parent)
        , mPane(pane)
    {
    }

protected:
    // Show events also arrive when a listing is already in progress, for example after quick
    // switches between tabs. That needs no guard here, because reloadCompactedTrash folds such
    // requests into one further listing.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            mPane.reloadCompactedTrash();
        // The event is passed on, not consumed, so the table still handles its own showing.
        return QObject::eventFilter(watched, event);
    }

private:
    BrellowPref& mPane;
};

// The parent goes last, after the widget's own arguments, as Qt constructors such as
// QPushButton(text, parent) expect. The parent then owns the widget, so callers keep plain
// pointers and delete nothing.
template <typename Widget, typename... Arguments>
Widget* makeNamed(const char* objectName, QWidget* parent, Arguments&&... arguments)
{
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

QString shownPath(const std::string& path)
{
    // Paths are kept as raw bytes in std::string and become QString only for display and for Qt
    // classes that take file names. decodeName uses the file name encoding of the platform;
    // openPanelDidEnd goes the other way with encodeName.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString shownName(const std::string& path)
{
    return shownPath(lastPathComponent(path));
}

// One plain or secure removal, with a reason when the archive is still there.
ArchiveOutcome removeArchive(const Removal& removal, bool secure, bool asSettings, const std::string& archive)
{
    const std::optional<ExitStatus> status = asSettings ? removal.removePath(archive)
                                             : secure   ? removal.secureRemovePath(archive)
                                                        : removal.insecureRemovePath(archive);
    if (trashinfo::nothingAt(archive))
        return {true, {}, {}};
    if (const auto why = status ? std::nullopt : Removal::keptBecause(archive))
        return {false, {}, *why};
    if (!status)
        return {false, {}, "the removal tool could not be started"};
    return {false, {}, "the removal tool ended with " + status->describe()};
}

} // namespace

void BrellowPref::buildArchivesPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* table = makeNamed<ArchiveTableView>("mTrashTableView", page);
    table->setAccessibleName(tr("Archives"));
    table->setEmptyText(ArchiveTableModel::emptyText());
    mTrashTableView = table;
    layout->addWidget(mTrashTableView, 1);

    mArchiveStatusString = makeNamed<QLabel>("mArchiveStatusString", page);
    makePlain(mArchiveStatusString);
    mArchiveStatusString->setAccessibleDescription(tr("Archives in your Trash"));
    mArchiveStatusString->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The operation's progress stands beside the status line, not beside the
    // buttons, so that the page stays narrow enough for a small screen.
    mDeleteProgress = makeNamed<QProgressBar>("mDeleteProgress", page);
    mDeleteProgress->setRange(0, 100);
    mDeleteProgress->setValue(0);
    mDeleteProgress->setTextVisible(false);
    mDeleteProgress->setAccessibleName(tr("Archive operation progress"));
    mDeleteProgress->setMaximumWidth(160);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(mArchiveStatusString, 1);
    statusRow->addWidget(mDeleteProgress);
    layout->addLayout(statusRow);

    mArchiveMessageField = makeNamed<QLabel>("mArchiveMessageField", page);
    mArchiveMessageField->setAccessibleDescription(tr("Outcome of the last operation"));
    mArchiveMessageField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mArchiveMessageField->setTextFormat(Qt::PlainText);
    mArchiveMessageField->setWordWrap(true);
    layout->addWidget(mArchiveMessageField);

    auto* buttons = new QHBoxLayout;
    mRestoreButton = makeNamed<QPushButton>("mRestoreButton", page, tr("Restore"));
    mRestoreButton->setToolTip(tr("Put the selected items back where they were deleted from"));
    mDeleteButton = makeNamed<QPushButton>("mDeleteButton", page, tr("Delete"));
    mSecureDeleteButton = makeNamed<QPushButton>("mSecureDeleteButton", page, tr("Delete Securely"));
    mExtractButton = makeNamed<QPushButton>("mExtractButton", page, tr("Extract…"));
    // Tab goes from the table through the buttons in this order.
    for (QPushButton* button : {mRestoreButton, mDeleteButton, mSecureDeleteButton, mExtractButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

void BrellowPref::setUpArchiveBrowser()
{
    mArchiveTableModel = new ArchiveTableModel(this);
    mArchiveWorker = new ArchiveWorker(this);
    mTrashTableView->setModel(mArchiveTableModel);
    mTrashTableView->installEventFilter(new ReloadWhenShown(*this, mTrashTableView));

    QHeaderView* header = mTrashTableView->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(ArchiveTableModel::Location, QHeaderView::Stretch);
    for (int column : {ArchiveTableModel::Deleted, ArchiveTableModel::Expires, ArchiveTableModel::Size})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Fitting those columns looks at a few hundred rows, not at every archive.
    header->setResizeContentsPrecision(200);
    // One line of text a row, as file managers show lists.
    mTrashTableView->verticalHeader()->setDefaultSectionSize(mTrashTableView->fontMetrics().height() + 8);
    header->resizeSection(ArchiveTableModel::Name, header->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 28);
    // The archive list's own order until the user picks a column.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    mTrashTableView->setSortingEnabled(true);

    auto* table = static_cast<ArchiveTableView*>(mTrashTableView);
    connect(table, &ArchiveTableView::deleteRequested, this, [this] { deleteButton(mDeleteButton); });
    connect(table, &ArchiveTableView::restoreRequested, this, [this] { restoreButton(mRestoreButton); });
    connect(mTrashTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateArchiveButtons(); });
    connect(mRestoreButton, &QPushButton::clicked, this, [this] { restoreButton(mRestoreButton); });
    connect(mDeleteButton, &QPushButton::clicked, this, [this] { deleteButton(mDeleteButton); });
    connect(mSecureDeleteButton, &QPushButton::clicked, this, [this] { deleteButton(mSecureDeleteButton); });
    connect(mExtractButton, &QPushButton::clicked, this, [this] { extractButton(mExtractButton); });
    mArchiveStatusString->setText(ArchiveTableModel::emptyText());
    // Restore and Extract… stay disabled without the archiver: say why.
    if (!mPathTo7Zip)
        mArchiveMessageField->setText(tr(kExtractorMissingText));
    updateArchiveButtons();
}

void BrellowPref::reloadCompactedTrash()
{
    updateArchiveButtons();
    if (mArchiveListing) {
        mArchiveListAgain = true;
        return;
    }
    mArchiveListing = true;
    // Detached: a reader stuck on a hung mount must not hold the window when
    // it closes. It reads the file system alone.
    std::thread([pane = QPointer<BrellowPref>(this)] {
        std::vector<ArchiveRow> rows = readArchiveRows();
        QMetaObject::invokeMethod(
            &mainThreadContext(),
            [pane, rows = std::move(rows)]() mutable {
                if (pane)
                    pane->showArchiveList(std::move(rows));
            },
            Qt::QueuedConnection);
    }).detach();
}

void BrellowPref::showArchiveList(std::vector<ArchiveRow> rows)
{
    mArchiveListing = false;
    if (mTrashTableView) {
        std::vector<std::string> selected = selectedArchives();
        mCompactedTrash.clear();
        for (const ArchiveRow& row : rows)
            mCompactedTrash.push_back(row.path);
        mArchiveTableModel->setExpiryAge(expiryAgeFromSettings(store()));
        mArchiveTableModel->setRows(std::move(rows));
        selectArchives(std::move(selected));
        mArchiveStatusString->setText(mArchiveTableModel->statusText());
        showSavings();
        updateArchiveButtons();
        emit archivesListed();
    }
    if (mArchiveListAgain) {
        mArchiveListAgain = false;
        reloadCompactedTrash();
    }
}

void BrellowPref::selectArchives(std::vector<std::string> selected)
{
    if (selected.empty())
        return;
    // A reload (a helper's report, say) must not drop what the user selected:
    // the rows that still exist are selected again by path, as runs of
    // neighbouring rows so that a large selection stays cheap.
    std::sort(selected.begin(), selected.end());
    const std::vector<std::string> rows = mArchiveTableModel->archives();
    const auto wasSelected = [&](int row) {
        return row < int(rows.size()) && std::binary_search(selected.begin(), selected.end(), rows[std::size_t(row)]);
    };
    QItemSelection selection;
    for (int row = 0; row < int(rows.size()); ++row) {
        if (!wasSelected(row))
            continue;
        const int first = row;
        while (wasSelected(row + 1))
            ++row;
        selection.select(mArchiveTableModel->index(first, 0), mArchiveTableModel->index(row, 0));
    }
    mTrashTableView->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<std::string> BrellowPref::selectedArchives() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : mTrashTableView->selectionModel()->selectedRows())
        rows.push_back(index.row());
    return mArchiveTableModel->pathsForRows(std::move(rows));
}

// The worker is made in setUpArchiveBrowser; before that, the answer is no.
bool BrellowPref::archiveOperationRunning() const
{
    return mArchiveWorker && mArchiveWorker->running();
}

void BrellowPref::stopArchiveOperation()
{
    if (mArchiveWorker)
        mArchiveWorker->stopAfterCurrentArchive();
}

void BrellowPref::updateArchiveButtons()
{
    const bool idle = !archiveOperationRunning();
    const bool selection = idle && mTrashTableView->selectionModel()->hasSelection();
    mRestoreButton->setEnabled(selection && mPathTo7Zip.has_value());
    mDeleteButton->setEnabled(selection);
    mSecureDeleteButton->setEnabled(selection && secureRemoveToolExists());
    mExtractButton->setEnabled(selection && mPathTo7Zip.has_value());
}

void BrellowPref::disableExtractButtons(const void*)
{
    setDoubleValue(mDeleteProgress, 50.0);
    startAnimation(mDeleteProgress);
    updateArchiveButtons();
}

void BrellowPref::enableExtractButtons(const void*)
{
    updateArchiveButtons();
    setDoubleValue(mDeleteProgress, 0.0);
    stopAnimation(mDeleteProgress);
}

void BrellowPref::startArchiveOperation(const char* verb, std::vector<std::string> archives,
                                        std::function<ArchiveOutcome(const std::string& archive)> step)
{
    mArchiveFailures.clear();
    mArchivesPlaced.clear();
    mArchivesDone = 0;
    mArchiveMessageField->clear();
    const QString action = tr(verb);
    const auto run = [step = std::move(step)](const std::string& archive) {
        ArchiveOutcome outcome = step(archive);
        return ArchiveWorker::Result {archive, outcome.ok, std::move(outcome.reason), std::move(outcome.placed)};
    };
    const auto done = [this, action](const ArchiveWorker::Result& result) {
        mArchivesPlaced.insert(mArchivesPlaced.end(), result.placed.begin(), result.placed.end());
        // An archive that is gone leaves the table at once, even when what
        // followed its removal went wrong.
        if (trashinfo::nothingAt(result.archive))
            mArchiveTableModel->removeArchives({result.archive});
        if (result.ok) {
            ++mArchivesDone;
            return;
        }
        logLine("Could not " + action.toLower().toStdString() + " " + escapedString(result.archive) + ": " +
                result.reason);
        mArchiveFailures << tr("Could not %1 “%2”: %3")
                                .arg(action.toLower(), shownName(result.archive), QString::fromStdString(result.reason));
    };
    const auto finished = [this, action] {
        QStringList lines;
        if (mArchivesDone > 0)
            lines << tr("%1: %2 of %3 done.").arg(action).arg(mArchivesDone).arg(mArchivesDone + mArchiveFailures.size());
        if (mArchivesPlaced.size() == 1)
            lines << tr("Now at %1").arg(shownPath(mArchivesPlaced.front()));
        lines << mArchiveFailures.mid(0, kFailuresShown);
        if (mArchiveFailures.size() > kFailuresShown)
            lines << tr("… and %1 more (see the log)").arg(mArchiveFailures.size() - kFailuresShown);
        mArchiveMessageField->setText(lines.join(QLatin1Char('\n')));
        mArchiveStatusString->setText(mArchiveTableModel->statusText());
        enableExtractButtons();
        emit archiveOperationEnded();
        reloadCompactedTrash();
    };
    if (!mArchiveWorker->start(std::move(archives), run, done, finished))
        return;
    disableExtractButtons();
}

void BrellowPref::restoreButton(QObject*)
{
    std::vector<std::string> archives = selectedArchives();
    if (archiveOperationRunning() || archives.empty() || !mPathTo7Zip) {
        emit archiveOperationEnded();
        return;
    }
    startArchiveOperation(QT_TR_NOOP("Restore"), std::move(archives),
                          [removal = mRemoval, sevenZip = *mPathTo7Zip](const std::string& archive) {
                              return restoreArchive(*removal, sevenZip, archive);
                          });
}

void BrellowPref::deleteButton(QObject* sender)
{
    std::vector<std::string> archives = selectedArchives();
    if (archiveOperationRunning() || archives.empty()) {
        emit archiveOperationEnded();
        return;
    }
    const bool secure = sender == mSecureDeleteButton;
    const bool asSettings = sender != mDeleteButton && !secure;

    // Deleting cannot be undone: ask first, naming the count. Cancel and
    // Escape delete nothing, and Cancel is the default.
    const QString count = archives.size() == 1 ? tr("1 archive") : tr("%1 archives").arg(archives.size());
    auto* question = new QMessageBox(QMessageBox::Warning, tr("Delete Archives"),
                                     secure ? tr("Delete %1 securely for good?").arg(count)
                                            : tr("Delete %1 for good?").arg(count),
                                     QMessageBox::NoButton, mTrashTableView->window());
    question->setObjectName(QStringLiteral("mDeleteQuestion"));
    makePlain(question);
    question->setInformativeText(secure ? tr("Each archive is overwritten before it is removed. This cannot be undone.")
                                        : tr("This cannot be undone."));
    QPushButton* confirm = question->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = question->addButton(QMessageBox::Cancel);
    cancel->setText(tr("Cancel"));
    question->setDefaultButton(cancel);
    question->setEscapeButton(cancel);
    question->setWindowModality(Qt::WindowModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::finished, this,
            [this, question, confirm, secure, asSettings, archives = std::move(archives)]() mutable {
                if (question->clickedButton() != confirm || archiveOperationRunning()) {
                    emit archiveOperationEnded();
                    return;
                }
                startArchiveOperation(secure ? QT_TR_NOOP("Delete securely") : QT_TR_NOOP("Delete"),
                                      std::move(archives),
                                      [removal = mRemoval, secure, asSettings](const std::string& archive) {
                                          return removeArchive(*removal, secure, asSettings, archive);
                                      });
            });
    question->open();
}

void BrellowPref::extractButton(QObject* sender)
{
    if (archiveOperationRunning() || !mPathTo7Zip || !mTrashTableView->selectionModel()->hasSelection())
        return;

    auto* button = qobject_cast<QWidget*>(sender);
    QWidget* window = button ? button->window() : mMainView ? mMainView->window() : nullptr;
    auto* panel = new QFileDialog(window);
    // Qt's own chooser, so that its accept button reads the same on every desktop.
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setLabelText(QFileDialog::Accept, tr("Select Folder"));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly, true);
    panel->setOption(QFileDialog::ReadOnly, false);   // new folders can be made in it
    panel->setDirectory(mLastExtractFolder.isEmpty() ? QDir::homePath() : mLastExtractFolder);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::finished, this, [this, panel](int result) { openPanelDidEnd(panel, result); });
    panel->open();
}

void BrellowPref::openPanelDidEnd(QFileDialog* panel, int returnCode, const void*)
{
    const QStringList chosen = panel->selectedFiles();
    panel->close();
    panel->deleteLater();
    if (returnCode == QDialog::Rejected || chosen.isEmpty())
        return;
    mLastExtractFolder = chosen.first();
    std::vector<std::string> archives = selectedArchives();
    if (archiveOperationRunning() || archives.empty() || !mPathTo7Zip) {
        emit archiveOperationEnded();
        return;
    }
    startArchiveOperation(QT_TR_NOOP("Extract"), std::move(archives),
                          [removal = mRemoval, sevenZip = *mPathTo7Zip,
                           folder = QFile::encodeName(chosen.first()).toStdString()](const std::string& archive) {
                              return extractArchiveInto(*removal, sevenZip, archive, folder);
                          });
}

} // namespace brellow
