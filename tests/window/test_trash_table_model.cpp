// The Trash table's model: items read from a real Trash folder by their own
// names (packed and unpacked), what each cell shows, the tool tips, that
// nothing is editable, how selected rows map back to paths, sorting by value
// and by name as people sort names, filtering, the expiry column, the status
// line, and where an item came from.

#include "ArchiveExpiry.h"
#include "Settings.h"
#include "SpaceSaved.h"
#include "TrashFolderReader.h"
#include "TrashInfo.h"
#include "TrashItems.h"
#include "TrashRows.h"
#include "TrashTableModel.h"
#include "UserLanguage.h"

#include <QDateTime>
#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

using brellow::ExpiryAge;
using brellow::TrashItem;
using brellow::TrashTableModel;
namespace fs = std::filesystem;

namespace {

// Reads the date and hour as wall-clock time in the machine's own zone and returns seconds since
// the epoch. Expected values are built from local QDateTimes too, so the tests don't depend on the
// zone. The default hour matches the 10:00:00 in the trash info texts.
std::time_t localTime(int year, int month, int day, int hour = 10)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toSecsSinceEpoch();
}

QString shownDate(const QDateTime& when)
{
    return brellow::localizedDateTime(when);
}

// Builds an item without touching the disk. Giving a packed size is what marks it as packed, and
// the dates and original path stay unset unless a test fills them in.
TrashItem item(std::string path, std::optional<std::uint64_t> size, std::optional<std::time_t> deleted = {},
               std::optional<std::uint64_t> packedSize = {})
{
    TrashItem item;
    item.path = std::move(path);
    // The name is what follows the last slash. Without a slash rfind gives npos, npos + 1 wraps to
    // 0, and the whole path becomes the name. A packing suffix is kept here, so "/t/a.zip" is
    // named "a.zip".
    item.name = item.path.substr(item.path.rfind('/') + 1);
    item.size = size;
    item.deleted = deleted;
    item.packed = packedSize.has_value();
    item.packedSize = packedSize;
    return item;
}

// Collects the display texts of one column from top to bottom, in the model's current order. Rows
// hidden by a filter are not in rowCount(), so one comparison checks both order and filtering.
QStringList column(const TrashTableModel& model, int column)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.index(r, column).data().toString();
    return texts;
}

// The parent folder must exist already, as ofstream creates none. Binary mode keeps the bytes on
// disk equal to the length of content, which the size checks rely on, and the temporary stream is
// closed by the end of the statement.
void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace

class TrashTableModelTest : public QObject {
    Q_OBJECT
private slots:
    void itemsShowByTheirOwnNames();
    void cellsShowTheNameAndTipTheWholePath();
    void headersNameEveryColumn();
    void nothingIsEditable();
    void selectedRowsMapToPathsInRowOrder();
    void sortsByValueAndKeepsTheSelection();
    void sortsNamesAsPeopleDo();
    void filtersByNameAndFolder();
    void expiryFollowsTheSettingsAge();
    void datesPast2262NeverExpire();
    void expiresShowsTheMomentTheHelperRemovesIt();
    void statusLineCountsAndSums();
    void compactRowsGiveBackEveryItem();
    void theReaderReadsAsTheItemReaderDoes();
    void deletionDatesAcrossClockChanges();
    void savingsCountWhatTheDiskGotBack();
};

void TrashTableModelTest::itemsShowByTheirOwnNames()
{
    // A real Trash folder: packed items (the archive's suffix and the
    // packing number hidden), an unpacked file and folder, an item without
    // trash info, and an archive being written (left out).
    QTemporaryDir home;
    const fs::path trash = fs::path(home.path().toStdString()) / "Trash";
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    const auto put = [&](const std::string& name, const std::string& content, const std::string& info) {
        writeFile(trash / "files" / name, content);
        if (!info.empty())
            writeFile(trash / "info" / (name + ".trashinfo"), "[Trash Info]\n" + info);
    };
    put("notes1.txt.zip", "zipbytes",
        "Path=/home/u/Docs/notes1.txt.zip\nDeletionDate=2024-05-01T10:00:00\n"
        "X-Brellow-OriginalSize=5000\n");
    put("notes2.txt 1.7z", "7zbytes!!",
        "Path=/home/u/Other%20Docs/notes2.txt.7z\nDeletionDate=2024-05-02T10:00:00\n"
        "X-Brellow-OriginalSize=7000\n");
    put("R\xc3\xa9sum\xc3\xa9 2.zip", "zz", ""); // packed-looking, no info: shown as the file it is
    put("beach.png", "png", "Path=/home/u/Pictures/beach.png\nDeletionDate=2024-05-03T10:00:00\n");
    put("own.zip", "a user's own zip", "Path=/home/u/own.zip\nDeletionDate=2024-05-04T10:00:00\n");
    put("unread.txt", "u", "Path=/home/u/unread.txt\n"); // an info without a date: it cannot be read
    fs::create_directories(trash / "files" / "Project");
    writeFile(trash / "files" / "Project" / "a.txt", "12345");
    writeFile(trash / "info" / "Project.trashinfo",
              "[Trash Info]\nPath=/home/u/Project\nDeletionDate=2024-05-05T10:00:00\n");
    writeFile(trash / "files" / ".brellow-partial-abc123.zip", "half");

    TrashTableModel model;
    model.setItems(brellow::listTrashItems({(trash / "files").string()}));
    model.sort(TrashTableModel::Name, Qt::AscendingOrder);
    QCOMPARE(column(model, TrashTableModel::Name), (QStringList {"beach.png", "notes1.txt", "notes2.txt", "own.zip",
                                                                 "Project", "R\u00e9sum\u00e9 2.zip", "unread.txt"}));
    QCOMPARE(column(model, TrashTableModel::Location),
             (QStringList {"/home/u/Pictures", "/home/u/Docs", "/home/u/Other Docs", "/home/u", "/home/u", "",
                           "(its trash info cannot be read)"}));
    // Packed and unpacked told apart: only packed items have a packed size.
    const QString size5000 = TrashTableModel::sizeText(5000);
    QCOMPARE(column(model, TrashTableModel::Size),
             (QStringList {TrashTableModel::sizeText(3), size5000, TrashTableModel::sizeText(7000),
                           TrashTableModel::sizeText(16), TrashTableModel::sizeText(5), TrashTableModel::sizeText(2),
                           TrashTableModel::sizeText(1)}));
    QCOMPARE(column(model, TrashTableModel::Packed),
             (QStringList {"", TrashTableModel::sizeText(8), TrashTableModel::sizeText(9), "", "", "", ""}));
    QCOMPARE(model.itemAt(2)->path, (trash / "files" / "notes2.txt 1.7z").string());
    QVERIFY(model.itemAt(4)->folder);
    QVERIFY(!model.index(0, TrashTableModel::Name).data(Qt::DecorationRole).isNull());
    // The Trash takes the archives, not the packed items' original bytes.
    QCOMPARE(model.totalSize(), 3u + 8 + 9 + 16 + 5 + 2 + 1);

    QCOMPARE(brellow::packedItemName("photo 12.zip"), std::string("photo"));
    QCOMPARE(brellow::packedItemName("photo 2024.jpg.7z"), std::string("photo 2024.jpg"));
    QCOMPARE(brellow::packedItemName("x1.zip"), std::string("x1"));
}

void TrashTableModelTest::cellsShowTheNameAndTipTheWholePath()
{
    // A name that is not UTF-8 must still show and keep its bytes.
    const std::string latin1 = "/t/files/caf\xe9.txt";
    TrashItem located = item("/home/u/.local/share/Trash/files/My Report.pdf", 10);
    located.originalPath = "/home/u/A very long folder name/Reports/My Report.pdf";
    TrashTableModel model;
    model.setItems({located, item(latin1, 1)});
    model.sort(-1);

    QCOMPARE(model.index(0, TrashTableModel::Name).data().toString(), QString("My Report.pdf"));
    QCOMPARE(model.index(0, TrashTableModel::Location).data().toString(),
             QString("/home/u/A very long folder name/Reports"));
    QCOMPARE(model.index(0, TrashTableModel::Location).data(Qt::ToolTipRole).toString(),
             QString("/home/u/A very long folder name/Reports"));
    QCOMPARE(model.index(0, TrashTableModel::Name).data(Qt::ToolTipRole).toString(),
             QString::fromStdString(located.originalPath));
    QCOMPARE(model.index(1, TrashTableModel::Name).data().toString(), QFile::decodeName("caf\xe9.txt"));
    QCOMPARE(model.index(1, TrashTableModel::Name).data(Qt::ToolTipRole).toString(), QFile::decodeName(latin1.c_str()));
    QCOMPARE(model.pathsForRows({1}), std::vector<std::string> {latin1});

    // A name that looks like markup shows as it is in the tool tip too.
    TrashTableModel marked;
    marked.setItems({item("/t/files/<b>bold&lt;", 1)});
    const QString tip = marked.index(0, TrashTableModel::Name).data(Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains("&lt;b&gt;bold&amp;lt;") && !tip.contains("<b>"), qPrintable(tip));
    QCOMPARE(marked.index(0, TrashTableModel::Name).data().toString(), QString("<b>bold&lt;"));
}

// Walks up to columnCount(), so a column added, dropped or moved in the model fails here until the
// list is changed to match.
void TrashTableModelTest::headersNameEveryColumn()
{
    TrashTableModel model;
    QStringList headers;
    for (int section = 0; section < model.columnCount(); ++section)
        headers << model.headerData(section, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList {"Name", "Original Location", "Deleted", "Size", "Packed", "Expires"}));
}

void TrashTableModelTest::nothingIsEditable()
{
    TrashTableModel model;
    model.setItems({item("/t/files/a.zip", 1)});
    const QModelIndex index = model.index(0, 0);
    QVERIFY(!(model.flags(index) & Qt::ItemIsEditable));
    QVERIFY(model.flags(index) & Qt::ItemIsSelectable);
    // Views consult the flags before editing, but code can call setData directly. It must refuse
    // as well and leave the text as it was.
    QVERIFY(!model.setData(index, "b.zip", Qt::EditRole));
    QCOMPARE(index.data().toString(), QString("a.zip"));
}

void TrashTableModelTest::selectedRowsMapToPathsInRowOrder()
{
    TrashTableModel model;
    model.setItems({item("/t/a.zip", 1), item("/t/b.7z", 1), item("/t/c.zip", 1)});
    model.sort(-1);
    QCOMPARE(model.pathsForRows({2, 0, 2}), (std::vector<std::string> {"/t/a.zip", "/t/c.zip"}));
    QCOMPARE(model.pathsForRows({-1, 3, 1}), (std::vector<std::string> {"/t/b.7z"}));
    QCOMPARE(model.pathsForRows({}), std::vector<std::string> {});
}

void TrashTableModelTest::sortsByValueAndKeepsTheSelection()
{
    // As text, "10.0 kB" < "2.0 MB" < "900 bytes" and 9 < 10 < 11 in the
    // wrong order; by value they are the other way round.
    std::vector<TrashItem> items = {
        item("/t/files/medium", 10'000, localTime(2024, 11, 9)),
        item("/t/files/big", 2'000'000, localTime(2024, 9, 10), 1000),
        item("/t/files/small", 900, localTime(2024, 10, 11), 500),
        item("/t/files/unknown", {}, {}),
    };
    TrashTableModel model;
    model.setItems(items);
    // Newest deleted first by default.
    QCOMPARE(model.sortColumn(), int(TrashTableModel::Deleted));
    QCOMPARE(column(model, TrashTableModel::Name), (QStringList {"medium", "small", "big", "unknown"}));
    QItemSelectionModel selection(&model);
    selection.select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows); // big

    const struct {
        int column;
        Qt::SortOrder order;
        QStringList names;
    } cases[] = {
        {TrashTableModel::Size, Qt::AscendingOrder, {"unknown", "small", "medium", "big"}},
        {TrashTableModel::Size, Qt::DescendingOrder, {"big", "medium", "small", "unknown"}},
        {TrashTableModel::Packed, Qt::DescendingOrder, {"big", "small", "medium", "unknown"}},
        {TrashTableModel::Deleted, Qt::AscendingOrder, {"unknown", "big", "small", "medium"}},
        {TrashTableModel::Name, Qt::DescendingOrder, {"unknown", "small", "medium", "big"}},
        {-1, Qt::AscendingOrder, {"medium", "big", "small", "unknown"}},
    };
    for (const auto& c : cases) {
        model.sort(c.column, c.order);
        QCOMPARE(column(model, TrashTableModel::Name), c.names);
        const QModelIndexList selected = selection.selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().data().toString(), QString("big"));
    }
    // A reload keeps the order the user chose.
    model.sort(TrashTableModel::Size, Qt::AscendingOrder);
    std::reverse(items.begin(), items.end());
    model.setItems(items);
    QCOMPARE(column(model, TrashTableModel::Name), (QStringList {"unknown", "small", "medium", "big"}));
    QCOMPARE(model.index(3, TrashTableModel::Size).data(TrashTableModel::SortRole).toULongLong(), 2'000'000ULL);
}

void TrashTableModelTest::sortsNamesAsPeopleDo()
{
    // Case does not split the list, numbers go by value, accents sort with
    // their letter.
    TrashTableModel model;
    // Compared character by character, "IMG10" would come before "IMG9" because '1' is less than
    // '9', and the capitals would all come before "apple".
    model.setItems({item("/t/files/IMG10.jpg", 1), item("/t/files/beach.png", 1), item("/t/files/Project", 1),
                    item("/t/files/R\xc3\xa9sum\xc3\xa9.pdf", 1), item("/t/files/IMG9.jpg", 1),
                    item("/t/files/apple", 1)});
    model.sort(TrashTableModel::Name, Qt::AscendingOrder);
    QCOMPARE(column(model, TrashTableModel::Name),
             (QStringList {"apple", "beach.png", "IMG9.jpg", "IMG10.jpg", "Project", "R\u00e9sum\u00e9.pdf"}));
}

void TrashTableModelTest::filtersByNameAndFolder()
{
    TrashItem report = item("/t/files/report.pdf", 1);
    report.originalPath = "/home/u/Work/report.pdf";
    TrashItem photo = item("/t/files/beach.png", 1);
    photo.originalPath = "/home/u/Pictures/beach.png";
    TrashItem notes = item("/t/files/Work notes.txt", 1);
    TrashTableModel model;
    model.setItems({report, photo, notes});
    model.sort(TrashTableModel::Name, Qt::AscendingOrder);

    const struct {
        QString search;
        QStringList names;
    } cases[] = {
        {"work", {"report.pdf", "Work notes.txt"}}, // by folder and by name, any case
        {"BEACH", {"beach.png"}},
        {"  pictures ", {"beach.png"}},
        {"nothing like it", {}},
        {"", {"beach.png", "report.pdf", "Work notes.txt"}},
    };
    for (const auto& c : cases) {
        model.setFilterText(c.search);
        QCOMPARE(column(model, TrashTableModel::Name), c.names);
    }
    model.setFilterText("work");
    QVERIFY(model.statusText().endsWith("; 2 shown"));
    QCOMPARE(model.itemCount(), std::size_t(3));
    QCOMPARE(model.allPaths().size(), std::size_t(3));
    // A removed item leaves the rows and the items.
    model.removePaths({"/t/files/report.pdf"});
    QCOMPARE(column(model, TrashTableModel::Name), (QStringList {"Work notes.txt"}));
    model.setFilterText("");
    QCOMPARE(column(model, TrashTableModel::Name), (QStringList {"beach.png", "Work notes.txt"}));
}

void TrashTableModelTest::expiryFollowsTheSettingsAge()
{
    using Unit = ExpiryAge::Unit;
    TrashItem fromInfo = item("/t/files/a", 1, localTime(2024, 1, 31));
    TrashItem fromChange = item("/t/files/b", 1);
    fromChange.changed = localTime(2024, 3, 1);
    TrashItem unknown = item("/t/files/c", 1);
    TrashTableModel model;
    model.setItems({fromInfo, fromChange, unknown});
    model.sort(-1);

    const QString never = "Never";
    const struct {
        const char* name;
        std::optional<ExpiryAge> age;
        QStringList expires;
    } cases[] = {
        {"expiry off", std::nullopt, {never, never, never}},
        // The helper's rule: counting back a month from any day of February
        // lands before 31 January, from 1 March after it.
        {"one month: January 31st expires on 1 March",
         ExpiryAge {1, Unit::Month},
         {shownDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0))), shownDate(QDateTime(QDate(2024, 4, 1), QTime(10, 0))),
          QString()}},
        {"three hours",
         ExpiryAge {3, Unit::Hour},
         {shownDate(QDateTime(QDate(2024, 1, 31), QTime(13, 0))), shownDate(QDateTime(QDate(2024, 3, 1), QTime(13, 0))),
          QString()}},
        {"an age past the calendar", ExpiryAge {INT_MAX, Unit::Year}, {never, never, QString()}},
    };
    for (const auto& c : cases) {
        qInfo("%s", c.name);
        model.setExpiryAge(c.age);
        QCOMPARE(column(model, TrashTableModel::Expires), c.expires);
    }
    // Sorting by expiry puts the unknown first and "never" last.
    model.setExpiryAge(ExpiryAge {2, Unit::Week});
    model.sort(TrashTableModel::Expires, Qt::DescendingOrder);
    QCOMPARE(column(model, TrashTableModel::Name), (QStringList {"b", "a", "c"}));
}

// A deletion date or modification time beyond the clock's range (a camera's
// or a wrong clock's) does not wrap into the past: it never expires.
void TrashTableModelTest::datesPast2262NeverExpire()
{
    TrashItem modified2300 = item("/t/files/changed 2300", 1);
    modified2300.changed = localTime(2300, 1, 1);
    TrashTableModel model;
    model.setItems({item("/t/files/2026", 1, localTime(2026, 3, 1)), item("/t/files/2263", 1, localTime(2263, 6, 1)),
                    item("/t/files/2300", 1, localTime(2300, 1, 1)), item("/t/files/9999", 1, localTime(9999, 12, 31)),
                    modified2300});
    model.setExpiryAge(ExpiryAge {30, ExpiryAge::Unit::Day});
    model.sort(TrashTableModel::Expires, Qt::AscendingOrder);
    QCOMPARE(column(model, TrashTableModel::Name).first(), QString("2026"));
    QCOMPARE(
        column(model, TrashTableModel::Expires),
        (QStringList {shownDate(QDateTime(QDate(2026, 3, 31), QTime(10, 0))), "Never", "Never", "Never", "Never"}));
    // The deletion date itself shows as stored.
    model.sort(TrashTableModel::Deleted, Qt::DescendingOrder);
    QCOMPARE(column(model, TrashTableModel::Deleted).first(), shownDate(QDateTime(QDate(9999, 12, 31), QTime(10, 0))));
}

// An archive on disk deleted on 31 January, one month: the window shows the
// moment at which the helper's expiry first finds it old enough.
void TrashTableModelTest::expiresShowsTheMomentTheHelperRemovesIt()
{
    QTemporaryDir home;
    const fs::path trash = fs::path(home.path().toStdString()) / "Trash";
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    writeFile(trash / "files/report.pdf.zip", "zip");
    writeFile(
        trash / "info/report.pdf.zip.trashinfo",
        "[Trash Info]\nPath=/home/u/report.pdf.zip\nDeletionDate=2026-01-31T10:00:00\nX-Brellow-OriginalSize=9\n");
    brellow::Settings settings;
    settings.autoDelete = true;
    TrashTableModel model;
    model.setItems(brellow::listTrashItems({(trash / "files").string()}));
    model.setExpiryAge(settings.expiryAge());

    const QDateTime shown = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    QCOMPARE(column(model, TrashTableModel::Expires), QStringList {shownDate(shown)});
    const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(shown.toSecsSinceEpoch()));
    const std::string archive = (trash / "files/report.pdf.zip").string();
    QVERIFY(!brellow::ArchiveExpiry::hasExpired(archive, settings, moment - std::chrono::nanoseconds(1)));
    QVERIFY(brellow::ArchiveExpiry::hasExpired(archive, settings, moment));
}

void TrashTableModelTest::statusLineCountsAndSums()
{
    const auto size = [](qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); };
    // In the three-item case the total is 1,000,000 + 500,000 + 500,000 = 2,000,000, archives
    // counted at their packed size. The saving is 3,000,000 from a.zip plus 1,000,000 from c.zip.
    // In the last case the archive is larger than the original, 2000 against 1000, so the saving
    // is left out.
    const struct {
        const char* name;
        std::vector<TrashItem> items;
        QString status;
    } cases[] = {
        {"empty", {}, "Your Trash is empty"},
        {"one unpacked item", {item("/t/files/a", 1500)}, "1 item, " + size(1500)},
        {"packed items count their archives, and what packing saved",
         {item("/t/files/a.zip", 4'000'000, {}, 1'000'000), item("/t/files/b", 500'000),
          item("/t/files/c.zip", 1'500'000, {}, 500'000)},
         "3 items, " + size(2'000'000) + ", " + size(4'000'000) + " saved by packing"},
        {"nothing saved is not claimed", {item("/t/files/a.zip", 1000, {}, 2000)}, "1 item, " + size(2000)},
    };
    for (const auto& c : cases) {
        // A failed comparison reports the line, which is the same for every case, so the name
        // printed first tells which one failed.
        qInfo("%s", c.name);
        TrashTableModel model;
        model.setItems(c.items);
        QCOMPARE(model.statusText(), c.status);
    }
}

namespace {

bool sameItem(const TrashItem& a, const TrashItem& b)
{
    return a.path == b.path && a.name == b.name && a.originalPath == b.originalPath && a.deleted == b.deleted &&
           a.changed == b.changed && a.size == b.size && a.packedSize == b.packedSize && a.packed == b.packed &&
           a.folder == b.folder && a.originalDiskSize == b.originalDiskSize && a.packedDiskSize == b.packedDiskSize &&
           a.infoUnreadable == b.infoUnreadable;
}

// The items of a files/ folder as the page's reader gives them.
std::vector<TrashItem> readerItems(const fs::path& files, unsigned readers = 1)
{
    std::vector<TrashItem> items;
    brellow::TrashFolderReader(files.string())
        .forEachItem([&](TrashItem&& item) { items.push_back(std::move(item)); }, readers);
    return items;
}

} // namespace

void TrashTableModelTest::compactRowsGiveBackEveryItem()
{
    // The compact rows rebuild an item's original path from its folder and
    // name where they can: each shape of path must come back byte for byte.
    const auto with = [](std::string path, std::string name, std::string original) {
        TrashItem it = item(std::move(path), 7, 1000, 3);
        it.name = std::move(name);
        it.originalPath = std::move(original);
        return it;
    };
    TrashItem unknown = item("/t/files/plain", std::nullopt);
    unknown.changed = -5;
    unknown.folder = true;
    unknown.infoUnreadable = true; // its trash info is there but cannot be read
    TrashItem onDisk = with("/t/files/blocks.zip", "blocks", "/home/u/blocks");
    onDisk.originalDiskSize = 8192;
    onDisk.packedDiskSize = 4096;
    const std::vector<TrashItem> items = {
        with("/t/files/a.txt.zip", "a.txt", "/home/u/a.txt"),
        with("/t/files/top.zip", "top", "/top"),                    // right below the root
        with("/t/files/two.zip", "two", "//two"),                   // a path that begins with two slashes
        with("/t/files/x.zip", "x", "/home/u/Other/y"),             // a name that is not the path's own
        with("/t/files/caf\xe9.zip", "caf\xe9", "/home/u/caf\xe9"), // bytes that are not UTF-8
        with("/t/files/long name 2.zip", "long name", "/home/u/Docs/long name"),
        unknown,
        with("/v/.Trash-0/files/a.txt.zip", "a.txt", "/media/v/a.txt"), // the same name in another Trash
        onDisk,
    };
    brellow::TrashRows rows;
    for (const TrashItem& it : items)
        rows.add(it);
    QCOMPARE(rows.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        QVERIFY2(sameItem(rows.item(i), items[i]), items[i].path.c_str());
        QCOMPARE(rows.find(items[i].path), std::optional<std::size_t>(i));
    }
    QCOMPARE(rows.find("/t/files/nothing"), std::optional<std::size_t>());
    QCOMPARE(rows.find("/elsewhere/a.txt.zip"), std::optional<std::size_t>());
    // Copied into another list, and after some rows went, each still is itself.
    brellow::TrashRows copy;
    for (std::size_t i = 0; i < rows.size(); ++i)
        copy.add(rows, i);
    copy.keepOnly({false, true, true, false, true, true, true, true, true});
    QCOMPARE(copy.size(), std::size_t(7));
    QVERIFY(sameItem(copy.item(0), items[1]));
    QVERIFY(sameItem(copy.item(5), items[7]));
    QCOMPARE(copy.find(items[0].path), std::optional<std::size_t>());
    QCOMPARE(copy.find(items[7].path), std::optional<std::size_t>(5));
    QVERIFY(copy.same(1, rows, 2));
    QVERIFY(!copy.same(1, rows, 1));
    QVERIFY(sameItem(copy.item(6), items[8]));
}

void TrashTableModelTest::theReaderReadsAsTheItemReaderDoes()
{
    // The page reads a folder by descriptor, several threads at once; what it
    // gives must be what reading each item by its path gives, in the
    // folder's order: packed and unpacked items, damaged and missing infos,
    // a link, a folder, enough items for the threads to share them.
    QTemporaryDir home;
    const fs::path trash = fs::path(home.path().toStdString()) / "Trash";
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    for (int i = 0; i < 600; ++i) {
        const std::string name = "item " + std::to_string(i) + (i % 2 ? ".txt.zip" : ".txt");
        writeFile(trash / "files" / name, std::string(std::size_t(i), 'x'));
        if (i % 7 == 0)
            continue; // no info
        const std::string info = i % 11 == 0 ? "[Trash Info]\nPath=broken\n"
                                             : "[Trash Info]\nPath=/home/u/D%20" + std::to_string(i % 5) + "/" + name +
                                                   "\nDeletionDate=2025-0" + std::to_string(1 + i % 9) + "-1" +
                                                   std::to_string(i % 10) + "T1" + std::to_string(i % 10) + ":3" +
                                                   std::to_string(i % 6) + ":0" + std::to_string(i % 10) +
                                                   "\nX-Brellow-OriginalSize=" + std::to_string(i * 3) + "\n";
        writeFile(trash / "info" / (name + ".trashinfo"), info);
    }
    fs::create_directories(trash / "files" / "a folder" / "inside");
    writeFile(trash / "files" / "a folder" / "inside" / "f", "12345");
    fs::create_symlink("/nowhere", trash / "files" / "a link");
    writeFile(trash / "files" / ".brellow-partial-x.zip", "half");

    const std::vector<TrashItem> expected = brellow::listTrashItems({(trash / "files").string()});
    QCOMPARE(expected.size(), std::size_t(602));
    // The damaged infos and the archives' blocks come through, not only the
    // fields both readers might have lost alike.
    QVERIFY(std::any_of(expected.begin(), expected.end(), [](const TrashItem& it) { return it.infoUnreadable; }));
    QVERIFY(std::any_of(expected.begin(), expected.end(), [](const TrashItem& it) { return it.packedDiskSize; }));
    for (unsigned readers : {1u, 4u}) {
        const std::vector<TrashItem> read = readerItems(trash / "files", readers);
        QCOMPARE(read.size(), expected.size());
        for (std::size_t i = 0; i < read.size(); ++i)
            QVERIFY2(sameItem(read[i], expected[i]), expected[i].path.c_str());
    }
    QVERIFY(!brellow::TrashFolderReader((trash / "gone").string()).readable());
}

void TrashTableModelTest::deletionDatesAcrossClockChanges()
{
    // The reader converts the dates of one local hour once; around a change
    // of the clock, and for dates that name no real time, it must still give
    // what the trash info reader gives. (A time the clock shows twice has
    // two moments, and the C library picks either by what it converted
    // before: such times are left out.)
    const QByteArray zone = qgetenv("TZ");
    const auto restore = qScopeGuard([&] {
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
    });
    const char* const dates[] = {
        "2026-03-29T01:59:59", "2026-03-29T02:30:00", "2026-03-29T03:00:00", // Berlin springs forward
        "2026-10-25T01:30:00", "2026-10-25T03:30:00",                        // ... and falls back
        "2026-04-05T01:15:00", "2026-04-05T02:15:00", "2026-10-04T02:15:00", // Lord Howe moves by half an hour
        "2026-06-01T12:00:00", "2026-06-01T12:59:59", "2026-06-01T12:60:00", "2026-06-01T12:00:61",
        "2026-02-30T10:00:00", "2026-13-01T10:00:00", "2026-06-01 12:00:00", "2026-06-01T12:00",
    };
    for (const char* timeZone : {"Europe/Berlin", "Australia/Lord_Howe", "UTC"}) {
        qputenv("TZ", timeZone);
        tzset();
        QTemporaryDir home;
        const fs::path trash = fs::path(home.path().toStdString()) / "Trash";
        fs::create_directories(trash / "files");
        fs::create_directories(trash / "info");
        int n = 0;
        for (const char* date : dates) {
            const std::string name = "d" + std::to_string(n++);
            writeFile(trash / "files" / name, "x");
            writeFile(trash / "info" / (name + ".trashinfo"),
                      std::string("[Trash Info]\nPath=/home/u/") + name + "\nDeletionDate=" + date + "\n");
        }
        for (const TrashItem& read : readerItems(trash / "files")) {
            const std::size_t index = std::stoul(read.name.substr(1));
            QVERIFY2(read.deleted == brellow::trashinfo::parseDeletionDate(dates[index]),
                     qPrintable(QStringLiteral("%1 in %2").arg(dates[index], timeZone)));
        }
    }
}

// Where the archives' info records the blocks their items took, the saving
// is those blocks less the archives' blocks, and an archive that takes more
// than its item counts against it: the status line and the Saved line agree.
void TrashTableModelTest::savingsCountWhatTheDiskGotBack()
{
    const auto size = [](qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); };
    const auto onDisk = [](TrashItem packed, std::uint64_t itemDisk, std::uint64_t archiveDisk) {
        packed.originalDiskSize = itemDisk;
        packed.packedDiskSize = archiveDisk;
        return packed;
    };
    // A sparse 10 MB image that took no block, its archive three.
    const TrashItem sparse = onDisk(item("/t/files/disk.img.zip", 10'000'000, {}, 9'000), 0, 12'288);
    const TrashItem text = onDisk(item("/t/files/notes.txt.zip", 4'000'000, {}, 1'000'000), 4'001'792, 1'003'520);

    TrashTableModel model;
    model.setItems({sparse, text});
    QCOMPARE(model.savings().bytes, std::int64_t(4'001'792 - 1'003'520 - 12'288));
    QCOMPARE(model.savings().archives, std::size_t(2));
    QCOMPARE(model.statusText(), "2 items, " + size(1'009'000) + ", " + size(2'985'984) + " saved by packing");

    model.setItems({sparse});
    QCOMPARE(model.statusText(), "1 item, " + size(9'000));
    QCOMPARE(QString::fromStdString(brellow::savedText(model.savings())),
             "Saved nothing (the archives take 12.3 kB more) in 1 archive");
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TrashTableModelTest)
#include "test_trash_table_model.moc"
