// The archive table's model: what each cell shows, the tool tips, that nothing
// is editable, how selected rows map back to archive paths, sorting by value,
// the expiry column, the status line, and where an item came from.

#include "ArchiveRows.h"
#include "ArchiveTableModel.h"

#include <QDateTime>
#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QTest>

#include <climits>

using brellow::ArchiveRow;
using brellow::ArchiveTableModel;
using brellow::ExpiryAge;

namespace {

// A QDateTime made without a zone is local time, so the seconds differ from one time zone to
// another. The expected texts are built from the same local dates through shownDate(), which keeps
// the comparisons true in whatever zone the tests run.
std::time_t localTime(int year, int month, int day, int hour = 10)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toSecsSinceEpoch();
}

// Formats with the default locale instead of a fixed text, so the expected dates follow the
// machine's language settings.
QString shownDate(const QDateTime& when)
{
    return QLocale().toString(when, QLocale::ShortFormat);
}

// An empty optional stands for a value that is not known. The helper leaves changed and
// listingIndex at their defaults; a test that depends on them has to set them itself before
// setRows().
ArchiveRow row(std::string path, std::optional<std::uint64_t> packed, std::optional<std::uint64_t> original = {},
               std::optional<std::time_t> deleted = {})
{
    ArchiveRow row;
    row.path = std::move(path);
    row.packedSize = packed;
    row.originalSize = original;
    row.deleted = deleted;
    return row;
}

// Reads the display texts from top to bottom in the model's present order, so after sort() the
// list shows the order the rows ended up in.
QStringList column(const ArchiveTableModel& model, int column)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.index(r, column).data().toString();
    return texts;
}

} // namespace

class ArchiveTableModelTest : public QObject {
    Q_OBJECT
private slots:
    void cellsShowTheFileNameAndTipsTheFullPath();
    void headersNameEveryColumn();
    void nothingIsEditable();
    void selectedRowsMapToPathsInRowOrder();
    void sortsByValueAndKeepsTheSelection();
    void expiryFollowsTheSettingsAge();
    void statusLineCountsAndSums();
    void itemFolderComesFromTheTrashInfoPath();
};

void ArchiveTableModelTest::cellsShowTheFileNameAndTipsTheFullPath()
{
    // A name that is not UTF-8 must still show and keep its bytes.
    const std::string latin1 = "/t/files/caf\xe9.zip";
    ArchiveTableModel model;
    // The second name holds the wildcard characters * and ?, the third a lone byte 0xE9, which is
    // not valid UTF-8.
    model.setArchives({"/home/u/.local/share/Trash/files/My Report.pdf.zip", "/media/d/.Trash-0/files/w*?.7z", latin1});

    QCOMPARE(model.rowCount(), 3);
    // Both sides go through QFile::decodeName for the third row, so the test does not fix what the
    // undecodable byte looks like, only that the cell and the tip show it the same way as Qt does.
    const struct {
        int row;
        QString text, tip;
    } cases[] = {
        {0, "My Report.pdf.zip", "/home/u/.local/share/Trash/files/My Report.pdf.zip"},
        {1, "w*?.7z", "/media/d/.Trash-0/files/w*?.7z"},
        {2, QFile::decodeName("caf\xe9.zip"), QFile::decodeName(latin1.c_str())},
    };
    for (const auto& c : cases) {
        QCOMPARE(model.index(c.row, ArchiveTableModel::Name).data().toString(), c.text);
        for (int column = 0; column < model.columnCount(); ++column)
            QCOMPARE(model.index(c.row, column).data(Qt::ToolTipRole).toString(), c.tip);
    }
    // The path has to come from the stored bytes. Turning the shown text back into a path could
    // not restore 0xE9 once decoding had replaced it, and the archive would no longer be found.
    QCOMPARE(model.pathsForRows({2}), std::vector<std::string>{latin1});
}

void ArchiveTableModelTest::headersNameEveryColumn()
{
    ArchiveTableModel model;
    QStringList headers;
    for (int section = 0; section < model.columnCount(); ++section)
        headers << model.headerData(section, Qt::Horizontal).toString();
    // The list fixes the order of the sections as well as their titles. The loop runs to
    // columnCount(), so an added column makes the list longer and fails here.
    QCOMPARE(headers, (QStringList {"Archive", "Original Location", "Deleted", "Expires", "Size"}));
}

void ArchiveTableModelTest::nothingIsEditable()
{
    ArchiveTableModel model;
    model.setArchives({"/t/files/a.zip"});
    const QModelIndex index = model.index(0, 0);
    QVERIFY(!(model.flags(index) & Qt::ItemIsEditable));
    QVERIFY(model.flags(index) & Qt::ItemIsSelectable);
    // A refused edit must both return false and leave the cell as it was, which the next
    // comparison checks.
    QVERIFY(!model.setData(index, "b.zip", Qt::EditRole));
    QCOMPARE(index.data().toString(), QString("a.zip"));
}

void ArchiveTableModelTest::selectedRowsMapToPathsInRowOrder()
{
    ArchiveTableModel model;
    model.setArchives({"/t/a.zip", "/t/b.7z", "/t/c.zip"});
    // The rows 2, 0, 2 give the paths of 0 and 2: the result is in row order and a row named twice
    // is returned once.
    QCOMPARE(model.pathsForRows({2, 0, 2}), (std::vector<std::string>{"/t/a.zip", "/t/c.zip"}));
    // With three rows the valid numbers are 0 to 2, so -1 and 3 are passed over and only row 1
    // gives a path.
    QCOMPARE(model.pathsForRows({-1, 3, 1}), (std::vector<std::string>{"/t/b.7z"}));
    QCOMPARE(model.pathsForRows({}), std::vector<std::string>{});
}

void ArchiveTableModelTest::sortsByValueAndKeepsTheSelection()
{
    // As text, "10.0 kB" < "2.0 MB" < "900 bytes" and 9 < 10 < 11 in the
    // wrong order; by value they are the other way round.
    std::vector<ArchiveRow> rows = {
        row("/t/files/medium.zip", 10'000, {}, localTime(2024, 11, 9)),
        row("/t/files/big.zip", 2'000'000, {}, localTime(2024, 9, 10)),
        row("/t/files/small.zip", 900, {}, localTime(2024, 10, 11)),
        row("/t/files/unknown.zip", {}, {}, {}),
    };
    // The listing position is what sort(-1) goes back to, as the last case expects, so it must be
    // set before the rows are handed over.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].listingIndex = i;
    ArchiveTableModel model;
    model.setRows(rows);
    // A selection model holds persistent indexes. Sorting has to move these along with the rows;
    // otherwise the selection would stay at row 1 and point at another archive.
    QItemSelectionModel selection(&model);
    selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);   // big.zip

    // The cases run on one model, each starting from the order the last one left. An unknown size
    // or date sorts below the known ones: first when ascending, last when descending. By date the
    // order is September 10, October 11, November 9.
    const struct {
        int column;
        Qt::SortOrder order;
        QStringList names;
    } cases[] = {
        {ArchiveTableModel::Size, Qt::AscendingOrder, {"unknown.zip", "small.zip", "medium.zip", "big.zip"}},
        {ArchiveTableModel::Size, Qt::DescendingOrder, {"big.zip", "medium.zip", "small.zip", "unknown.zip"}},
        {ArchiveTableModel::Deleted, Qt::AscendingOrder, {"unknown.zip", "big.zip", "small.zip", "medium.zip"}},
        {ArchiveTableModel::Name, Qt::DescendingOrder, {"unknown.zip", "small.zip", "medium.zip", "big.zip"}},
        {-1, Qt::AscendingOrder, {"medium.zip", "big.zip", "small.zip", "unknown.zip"}},
    };
    for (const auto& c : cases) {
        model.sort(c.column, c.order);
        QCOMPARE(column(model, ArchiveTableModel::Name), c.names);
        const QModelIndexList selected = selection.selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().data().toString(), QString("big.zip"));
    }
    // A reload keeps the order the user chose.
    model.sort(ArchiveTableModel::Size, Qt::AscendingOrder);
    // Reversed, the list reads unknown, small, big, medium. The expected order has medium before
    // big, so it can only come from sorting the new rows again.
    std::reverse(rows.begin(), rows.end());
    model.setRows(rows);
    QCOMPARE(column(model, ArchiveTableModel::Name), (QStringList {"unknown.zip", "small.zip", "medium.zip", "big.zip"}));
    QCOMPARE(model.index(3, ArchiveTableModel::Size).data(ArchiveTableModel::SortRole).toULongLong(), 2'000'000ULL);
}

void ArchiveTableModelTest::expiryFollowsTheSettingsAge()
{
    using Unit = ExpiryAge::Unit;
    ArchiveRow fromInfo = row("/t/files/a.zip", 1, {}, localTime(2024, 1, 31));
    ArchiveRow fromChange = row("/t/files/b.zip", 1);
    // This row has no deletion date, only a time of change, and its expiry is counted from that.
    // The third row has neither, so its expiry cannot be told.
    fromChange.changed = localTime(2024, 3, 1);
    ArchiveRow unknown = row("/t/files/c.zip", 1);
    fromChange.listingIndex = 1;
    unknown.listingIndex = 2;
    ArchiveTableModel model;
    model.setRows({fromInfo, fromChange, unknown});

    const QString never = "Never";
    // With expiry off even the unknown row says "Never"; with an age set its cell is empty. One
    // month after January 31st, 2024 is February 29th, as the year is a leap year, and three hours
    // after 10:00 is 13:00.
    const struct {
        const char* name;
        std::optional<ExpiryAge> age;
        QStringList expires;
    } cases[] = {
        {"expiry off", std::nullopt, {never, never, never}},
        {"one month: January 31st ages to the end of February",
         ExpiryAge {1, Unit::Month},
         {shownDate(QDateTime(QDate(2024, 2, 29), QTime(10, 0))), shownDate(QDateTime(QDate(2024, 4, 1), QTime(10, 0))),
          QString()}},
        {"three hours", ExpiryAge {3, Unit::Hour},
         {shownDate(QDateTime(QDate(2024, 1, 31), QTime(13, 0))), shownDate(QDateTime(QDate(2024, 3, 1), QTime(13, 0))),
          QString()}},
        {"an age past the calendar", ExpiryAge {INT_MAX, Unit::Year}, {never, never, QString()}},
    };
    for (const auto& c : cases) {
        qInfo("%s", c.name);
        // The rows are not set again between the cases, so the column has to follow the new age by
        // itself.
        model.setExpiryAge(c.age);
        QCOMPARE(column(model, ArchiveTableModel::Expires), c.expires);
    }
    // Sorting by expiry puts the unknown first and "never" last.
    model.setExpiryAge(ExpiryAge {2, Unit::Week});
    model.sort(ArchiveTableModel::Expires, Qt::DescendingOrder);
    QCOMPARE(column(model, ArchiveTableModel::Name), (QStringList {"b.zip", "a.zip", "c.zip"}));
}

void ArchiveTableModelTest::statusLineCountsAndSums()
{
    const auto size = [](qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); };
    // In the third case the packed sizes add up to 2,000,000. The saving is 3,000,000 for a.zip
    // and 1,000,000 for c.zip; b.zip counts in the size only. In the last case the archive is
    // larger than its original, so no saving is shown.
    const struct {
        const char* name;
        std::vector<ArchiveRow> rows;
        QString status;
    } cases[] = {
        {"empty", {}, "No archives in your Trash"},
        {"one archive of unknown original size", {row("/t/files/a.zip", 1500)}, "1 archive, " + size(1500)},
        {"saved counts only the archives whose original size is known",
         {row("/t/files/a.zip", 1'000'000, 4'000'000), row("/t/files/b.zip", 500'000), row("/t/files/c.zip", 500'000, 1'500'000)},
         "3 archives, " + size(2'000'000) + ", " + size(4'000'000) + " saved"},
        {"nothing saved is not claimed", {row("/t/files/a.zip", 2000, 1000)}, "1 archive, " + size(2000)},
    };
    for (const auto& c : cases) {
        qInfo("%s", c.name);
        ArchiveTableModel model;
        model.setRows(c.rows);
        QCOMPARE(model.statusText(), c.status);
    }
    ArchiveTableModel model;
    model.setRows({row("/t/files/a.zip", 1'000'000, 4'000'000)});
    QCOMPARE(model.index(0, ArchiveTableModel::Size).data().toString(),
             size(1'000'000) + " (from " + size(4'000'000) + ")");
}

void ArchiveTableModelTest::itemFolderComesFromTheTrashInfoPath()
{
    // An absolute path gives its parent folder with percent escapes turned into bytes, so %E9
    // becomes the single byte 0xE9. A relative path is joined to the folder that holds .Trash-1000
    // or .Trash/1000. At the root the result stays "/", and an empty path gives an empty folder.
    const struct {
        std::string archive, infoPath, folder;
    } cases[] = {
        {"/home/u/.local/share/Trash/files/notes.txt.zip", "/home/u/Docs/notes.txt.zip", "/home/u/Docs"},
        {"/home/u/.local/share/Trash/files/a.zip", "/home/u/My%20Files/caf%E9/a.zip", "/home/u/My Files/caf\xe9"},
        {"/media/stick/.Trash-1000/files/r.7z", "photos/2024/r.7z", "/media/stick/photos/2024"},
        {"/media/stick/.Trash/1000/files/r.7z", "photos/r.7z", "/media/stick/photos"},
        {"/media/stick/.Trash-1000/files/top.zip", "top.zip", "/media/stick"},
        {"/.Trash-1000/files/x.zip", "x.zip", "/"},

        {"/home/u/.local/share/Trash/files/e.zip", "", ""},
    };
    for (const auto& c : cases)
        QCOMPARE(brellow::itemFolderOf(c.archive, c.infoPath), c.folder);
}

QTEST_GUILESS_MAIN(ArchiveTableModelTest)
#include "test_archive_table_model.moc"
