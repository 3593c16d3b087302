#pragma once
// The Trash page: every item of the user's Trash folders in a table with a
// search field, its status line and messages, and the restore, delete,
// extract, show-contents and empty operations. The list is read and the
// operations run off the main thread (a hung mount or a slow tool must not
// freeze the window). BrellowPref owns it; every method runs on the main
// thread. The controls are found by their object names (findChild), which
// are their accessibility ids too.

#include "ArchiveRestore.h"
#include "SpaceSaved.h"
#include "TrashItems.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QFileDialog;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class QWidget;

namespace brellow {

class ArchiveWorker;
class PaneContext;
class TrashRows;
class TrashTableModel;
class WorkerThread;

class TrashPage : public QObject {
    Q_OBJECT
public:
    explicit TrashPage(PaneContext& context, QObject* parent = nullptr);
    ~TrashPage() override;

    // Builds the page's controls, creates the table's model and connects
    // them (loadMainView).
    void buildPage(QWidget* page);
    // Each showing: Delete Securely is offered where srm exists; the page
    // sets every button again from the selection.
    void didSelect();

    // Reads every item of the Trash folders again, on the list thread, and
    // shows them on the main thread, keeping the selection: when the page
    // comes to the front, when a Trash folder changes (files/ and info/ are
    // watched), after every operation and when the helper reports "READY".
    // Between reloads no Trash folder is read again, however often the table
    // repaints. A reload asked for while one runs follows it.
    void reloadCompactedTrash();
    bool archiveListingRunning() const { return mArchiveListing; }
    // For tests: the first batch of a listing holds firstRows rows, and
    // afterBatch runs on the list thread after each batch has been sent (a
    // test holds the listing there).
    void setListingBatches(std::size_t firstRows, std::function<void()> afterBatch);
    // The selected rows' items (files/ paths), in ascending row order.
    std::vector<std::string> selectedArchives() const;
    // What the listed archives save.
    Savings savings() const;

    // The buttons follow the selection: disabled while nothing is selected or
    // an operation runs (Extract and Show Contents also without 7za or a
    // packed item, Delete Securely without srm, Empty Trash with an empty Trash).
    void updateArchiveButtons();
    // The busy state, entered and left on the main thread.
    void disableExtractButtons();
    void enableExtractButtons();

    // Restore: puts each selected item back where it was trashed from (a
    // packed one out of its archive, another one moved), never replacing.
    // The result line then offers Undo.
    void restoreButton(QObject* sender);
    // Undo (the result line's button, Ctrl+Z): moves the items the last
    // restore put back into the Trash again, with their original place and
    // a new deletion date (trashItem); the next pass packs them again.
    void undoRestore();
    bool canUndoRestore() const { return !mRestoredItems.empty(); }
    // Delete: asks first, naming the item (the first few of several) and the
    // count; the sender chooses the removal
    // (mDeleteButton plain, mSecureDeleteButton secure, any other as the
    // settings say).
    void deleteButton(QObject* sender);
    // Extract: asks for the destination folder with a window-modal chooser
    // that opens in the home folder or the folder chosen last.
    void extractButton(QObject* sender);
    void openPanelDidEnd(QFileDialog* panel, int returnCode, const void* contextInfo = nullptr);
    // Show Contents: what the one selected packed item holds, in a dialog.
    void showContents();
    // Empty Trash: asks (naming the count and the size), then removes every
    // item of every Trash folder as the settings say.
    void emptyTrash();
    // Lets a running operation finish the item in hand and skips the rest.
    void stopArchiveOperation();
    bool archiveOperationRunning() const;

Q_SIGNALS:
    // A restore, delete, extract or empty operation has ended (also one
    // refused for want of a selection, or cancelled at its question).
    void archiveOperationEnded();
    // A reload has been shown.
    void archivesListed();

private:
    void buildControls(QWidget* page);
    void connectControls();
    void setUpTrashColumns();
    // Shares the table's width out: sizes and dates at their text, Original
    // Location as much of its folders as fits beside a readable Name, Name
    // the rest; until the user sets Original Location's width by hand.
    void fitLocationColumn();
    void showTrashMenu(const QPoint& at);
    void showTrashMenuAtCurrentRow();
    void buildSortMenu(QWidget* page);
    void showSortOrder();
    // The table's empty text and the no-match line follow the search.
    void showSearchResult();
    void offerUndo(bool offered);
    void watchTrashFolders(const std::vector<std::string>& folders);
    bool selectionHasPackedItem() const;
    QMessageBox* askBeforeDestroying(const QString& title, const QString& text, const QString& detail,
                                     const QString& confirmTitle);
    void startArchiveOperation(const char* verb, std::vector<std::string> archives,
                               std::function<ArchiveOutcome(const std::string& archive)> step,
                               std::function<void()> afterAll = {});
    void showListedBatch(const TrashRows& batch);
    void endListing(const TrashRows& batch, const std::vector<std::string>& folders, unsigned changes);
    void showArchiveList();
    void removeRowLater(const std::string& path);
    void removeRowsNow();
    void selectArchives(std::vector<std::string> paths);

    PaneContext& mContext;
    TrashTableModel* mTrashTableModel = nullptr;
    ArchiveWorker* mArchiveWorker = nullptr;
    WorkerThread* mListThread = nullptr;
    QFileSystemWatcher* mTrashWatcher = nullptr;
    QTimer* mTrashChanged = nullptr;
    QTimer* mRemoveRows = nullptr;
    std::vector<std::string> mRowsGone;
    std::size_t mListingFirstRows;
    std::function<void()> mListingAfterBatch;

    // Outlets (the page owns them).
    QLineEdit* mTrashSearch = nullptr;
    QTableView* mTrashTableView = nullptr;
    QPushButton* mRestoreButton = nullptr;
    QPushButton* mDeleteButton = nullptr;
    QPushButton* mSecureDeleteButton = nullptr;
    QPushButton* mExtractButton = nullptr;
    QPushButton* mShowContentsButton = nullptr;
    QPushButton* mEmptyTrashButton = nullptr;
    QProgressBar* mDeleteProgress = nullptr;
    QToolButton* mSortButton = nullptr;
    // "Nothing in the Trash matches …" with Clear Search, while a search hides every item.
    QWidget* mNoMatchRow = nullptr;
    QLabel* mNoMatchText = nullptr;
    QPushButton* mUndoButton = nullptr;
    // "N items, X MB, Y MB saved by packing" under the table.
    QLabel* mArchiveStatusString = nullptr;
    // What the last operation did, and every item it could not handle.
    QLabel* mArchiveMessageField = nullptr;

    QString mLastExtractFolder;
    bool mArchiveListing = false;
    bool mLocationSetByUser = false;
    bool mFittingColumns = false;
    bool mArchiveListAgain = false;
    // Counts the items this window's operations have handled.
    unsigned mTrashChangesMade = 0;
    QStringList mArchiveFailures;
    std::vector<std::string> mArchivesPlaced;
    // What the last restore put back: where each item is now and where its
    // trash info said it came from, for Undo.
    struct RestoredItem {
        std::string placed;
        std::string original;
    };
    std::vector<RestoredItem> mRestoredItems;
    std::vector<RestoredItem> mRestoring;
    int mArchivesDone = 0;
};

} // namespace brellow
