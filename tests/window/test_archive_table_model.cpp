// The archive table's model: what each cell shows, the tool tips, that nothing
// is editable, and how selected rows map back to archive paths.

#include "ArchiveTableModel.h"

#include <QFile>
#include <QTest>

using brellow::ArchiveTableModel;

class ArchiveTableModelTest : public QObject {
    Q_OBJECT
private slots:
    void cellsShowTheFileNameAndTipsTheFullPath();
    void nothingIsEditable();
    void selectedRowsMapToPathsInRowOrder();
};

void ArchiveTableModelTest::cellsShowTheFileNameAndTipsTheFullPath()
{
    // A name that is not UTF-8 must still show and keep its bytes.
    const std::string latin1 = "/t/files/caf\xe9.zip";
    ArchiveTableModel model;
    model.setArchives({"/home/u/.local/share/Trash/files/My Report.pdf.zip", "/media/d/.Trash-0/files/w*?.7z", latin1});

    QCOMPARE(model.rowCount(), 3);
    QVERIFY(model.columnCount() >= 1);
    const struct {
        int row;
        QString text, tip;
    } cases[] = {
        {0, "My Report.pdf.zip", "/home/u/.local/share/Trash/files/My Report.pdf.zip"},
        {1, "w*?.7z", "/media/d/.Trash-0/files/w*?.7z"},
        {2, QFile::decodeName("caf\xe9.zip"), QFile::decodeName(latin1.c_str())},
    };
    for (const auto& c : cases) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(c.row, column);
            QCOMPARE(index.data(Qt::DisplayRole).toString(), c.text);
            QCOMPARE(index.data(Qt::ToolTipRole).toString(), c.tip);
        }
    }
    QCOMPARE(model.pathsForRows({2}), std::vector<std::string>{latin1});
}

void ArchiveTableModelTest::nothingIsEditable()
{
    ArchiveTableModel model;
    model.setArchives({"/t/files/a.zip"});
    const QModelIndex index = model.index(0, 0);
    QVERIFY(!(model.flags(index) & Qt::ItemIsEditable));
    QVERIFY(model.flags(index) & Qt::ItemIsSelectable);
    QVERIFY(!model.setData(index, "b.zip", Qt::EditRole));
    QCOMPARE(index.data().toString(), QString("a.zip"));
}

void ArchiveTableModelTest::selectedRowsMapToPathsInRowOrder()
{
    ArchiveTableModel model;
    model.setArchives({"/t/a.zip", "/t/b.7z", "/t/c.zip"});
    QCOMPARE(model.pathsForRows({2, 0, 2}), (std::vector<std::string>{"/t/a.zip", "/t/c.zip"}));
    QCOMPARE(model.pathsForRows({-1, 3, 1}), (std::vector<std::string>{"/t/b.7z"}));
    QCOMPARE(model.pathsForRows({}), std::vector<std::string>{});
}

QTEST_GUILESS_MAIN(ArchiveTableModelTest)
#include "test_archive_table_model.moc"
