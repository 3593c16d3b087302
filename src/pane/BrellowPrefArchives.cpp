// The archive browser of the settings pane: the table of the archives in the
// user's Trash folders, and the delete and extract operations, each on a worker
// thread of its own so that the window stays responsive while tools run.

#include "BrellowPref.h"

#include "ArchiveExtraction.h"
#include "ArchiveTableModel.h"
#include "PaneControls.h"
#include "SharedUtilities.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <thread>

namespace brellow {

namespace {

// The object through which workers reach the main thread. It is never
// destroyed, so that a worker still running while the window goes away posts
// to a live object; the pane's guard then turns the step into nothing.
QObject& mainThreadContext()
{
    static QObject* const context = [] {
        auto* object = new QObject;   // deliberately never deleted
        // Made by whichever thread asks first, it must live in the main thread.
        object->moveToThread(QCoreApplication::instance()->thread());
        return object;
    }();
    return *context;
}

// Runs step with the pane on the main thread and waits until it has run. Once
// the pane is gone the step is skipped.
void onMainThread(const QPointer<BrellowPref>& pane, const std::function<void(BrellowPref&)>& step)
{
    QMetaObject::invokeMethod(
        &mainThreadContext(),
        [&] {
            if (pane)
                step(*pane);
        },
        Qt::BlockingQueuedConnection);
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
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            mPane.reloadCompactedTrash();
        return QObject::eventFilter(watched, event);
    }

private:
    BrellowPref& mPane;
};

enum class Removal { Plain, Secure, AsSettings };

// What a worker takes from the pane, in one step on the main thread, before it
// touches any archive; from then on it works on this copy alone.
struct Work {
    std::vector<std::string> archives;
    SharedUtilities* utilities = nullptr;
    std::string sevenZip;
    Removal removal = Removal::AsSettings;
};

} // namespace

void BrellowPref::setUpArchiveBrowser()
{
    mArchiveTableModel = new ArchiveTableModel(this);
    mTrashTableView->setModel(mArchiveTableModel);
    mTrashTableView->installEventFilter(new ReloadWhenShown(*this, mTrashTableView));

    connect(mDeleteButton, &QPushButton::clicked, this, [this] { deleteButton(mDeleteButton); });
    connect(mSecureDeleteButton, &QPushButton::clicked, this, [this] { deleteButton(mSecureDeleteButton); });
    connect(mExtractButton, &QPushButton::clicked, this, [this] { extractButton(mExtractButton); });
}

void BrellowPref::reloadCompactedTrash()
{
    std::vector<std::string> selected = selectedArchives();
    mSharedUtilities->findAllCompactedTrash(mCompactedTrash);
    mArchiveTableModel->setArchives(mCompactedTrash);
    showSavings();
    if (selected.empty())
        return;

    // A reload (a helper's report, say) must not drop what the user selected:
    // the rows that still exist are selected again by path, as runs of
    // neighbouring rows so that a large selection stays cheap.
    std::sort(selected.begin(), selected.end());
    const auto wasSelected = [&](int row) {
        return row < mArchiveTableModel->rowCount() &&
               std::binary_search(selected.begin(), selected.end(), mCompactedTrash[static_cast<std::size_t>(row)]);
    };
    QItemSelection selection;
    for (int row = 0; row < mArchiveTableModel->rowCount(); ++row) {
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

void BrellowPref::disableExtractButtons(const void*)
{
    setDoubleValue(mDeleteProgress, 50.0);
    startAnimation(mDeleteProgress);
    mDeleteButton->setEnabled(false);
    mSecureDeleteButton->setEnabled(false);
    mExtractButton->setEnabled(false);
}

void BrellowPref::enableExtractButtons(const void*)
{
    reloadCompactedTrash();
    mDeleteButton->setEnabled(true);
    mSecureDeleteButton->setEnabled(secureRemoveToolExists());
    mExtractButton->setEnabled(true);
    setDoubleValue(mDeleteProgress, 0.0);
    stopAnimation(mDeleteProgress);
}

void BrellowPref::deleteButton(QObject* sender)
{
    std::thread(&BrellowPref::HandleDeleteThread, QPointer<BrellowPref>(this), sender).detach();
}

void BrellowPref::HandleDeleteThread(QPointer<BrellowPref> pane, QObject* sender)
{
    Work work;
    onMainThread(pane, [&](BrellowPref& self) {
        work.archives = self.selectedArchives();
        work.utilities = self.mSharedUtilities;
        work.removal = sender == self.mDeleteButton         ? Removal::Plain
                       : sender == self.mSecureDeleteButton ? Removal::Secure
                                                            : Removal::AsSettings;
    });
    if (!work.archives.empty()) {
        onMainThread(pane, [](BrellowPref& self) { self.disableExtractButtons(); });
        for (const std::string& archive : work.archives) {
            switch (work.removal) {
            case Removal::Plain:
                work.utilities->insecureRemovePath(archive);
                break;
            case Removal::Secure:
                work.utilities->secureRemovePath(archive);
                break;
            case Removal::AsSettings:
                work.utilities->removePath(archive);
                break;
            }
        }
        onMainThread(pane, [](BrellowPref& self) { self.enableExtractButtons(); });
    }
    onMainThread(pane, [](BrellowPref& self) { emit self.archiveOperationEnded(); });
}

void BrellowPref::extractButton(QObject* sender)
{
    if (!mPathTo7Zip || !mTrashTableView->selectionModel()->hasSelection())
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
    std::string folder = QFile::encodeName(chosen.first()).toStdString();
    std::thread(&BrellowPref::HandleExtractThread, QPointer<BrellowPref>(this), std::move(folder)).detach();
}

void BrellowPref::HandleExtractThread(QPointer<BrellowPref> pane, std::string folder)
{
    Work work;
    // Busy first, then the selection as it is now, in one step, so that no
    // reload can come between them.
    onMainThread(pane, [&](BrellowPref& self) {
        self.disableExtractButtons();
        work.archives = self.selectedArchives();
        work.utilities = self.mSharedUtilities;
        work.sevenZip = self.mPathTo7Zip.value_or(std::string());
    });
    for (const std::string& archive : work.archives)
        extractItem(*work.utilities, work.sevenZip, archive, folder);
    onMainThread(pane, [](BrellowPref& self) {
        self.enableExtractButtons();
        emit self.archiveOperationEnded();
    });
}

bool BrellowPref::extractItem(SharedUtilities& utilities, const std::string& sevenZip, const std::string& archive,
                              const std::string& folder)
{
    return extractArchive(utilities, sevenZip, archive, folder);
}

} // namespace brellow
