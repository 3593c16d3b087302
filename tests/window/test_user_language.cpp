// The user's language, with the translations the build made: the German
// plural forms of the window's and the core's counts (0, 1, 2 and 5), the
// English ones of the same texts, numbers, sizes and times as the locale
// writes them, and controls whose shown words are translated while the pane
// keeps acting on (and storing) their English titles.

#include "PaneControls.h"
#include "PassSummary.h"
#include "ProgressReport.h"
#include "SpaceSaved.h"
#include "Translation.h"
#include "TrashTableModel.h"
#include "UserLanguage.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using namespace brellow;

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Only the translations of locale, and its formats.
void speak(const QLocale& locale)
{
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(locale);
    installTranslations(*qApp, QStringLiteral(BRELLOW_TRANSLATIONS_DIR), locale);
    installCoreLocalization();
}

// The status line of a Trash of count unpacked items, up to its first comma.
QString itemCount(int count)
{
    TrashTableModel model;
    std::vector<TrashItem> items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        items[std::size_t(i)].path = "/t/files/" + std::to_string(i);
        items[std::size_t(i)].name = std::to_string(i);
        items[std::size_t(i)].size = 1;
    }
    model.setItems(std::move(items));
    return count == 0 ? model.statusText() : model.statusText().section(u',', 0, 0);
}

std::string passLine(std::uint64_t packed)
{
    PassSummary summary;
    summary.finished = "not a time";
    summary.packed = packed;
    summary.expired = packed;
    return describePassSummary(summary).front();
}

} // namespace

class UserLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { speak(QLocale::c()); }

    void countsHaveTheirLanguagesPluralForms()
    {
        const struct {
            QLocale locale;
            int count;
            QString items;     // the window's own count
            std::string pass;  // the core's counts, in the pass summary
            std::string saved; // the core's count after a size
        } cases[] = {
            {kGerman, 0, "Ihr Papierkorb ist leer",
             "Letzter Durchlauf not a time: 0 Objekte gepackt, 0 alte Archive entfernt",
             "0 Bytes in 0 Archiven eingespart"},
            {kGerman, 1, "1 Objekt", "Letzter Durchlauf not a time: 1 Objekt gepackt, 1 altes Archiv entfernt",
             "1 Byte in 1 Archiv eingespart"},
            {kGerman, 2, "2 Objekte", "Letzter Durchlauf not a time: 2 Objekte gepackt, 2 alte Archive entfernt",
             "2 Bytes in 2 Archiven eingespart"},
            {kGerman, 5, "5 Objekte", "Letzter Durchlauf not a time: 5 Objekte gepackt, 5 alte Archive entfernt",
             "5 Bytes in 5 Archiven eingespart"},
            {kEnglish, 0, "Your Trash is empty", "Last pass not a time: 0 items packed, 0 old archives removed",
             "Saved 0 bytes in 0 archives"},
            {kEnglish, 1, "1 item", "Last pass not a time: 1 item packed, 1 old archive removed",
             "Saved 1 byte in 1 archive"},
            {kEnglish, 2, "2 items", "Last pass not a time: 2 items packed, 2 old archives removed",
             "Saved 2 bytes in 2 archives"},
            {kEnglish, 5, "5 items", "Last pass not a time: 5 items packed, 5 old archives removed",
             "Saved 5 bytes in 5 archives"},
        };
        for (const auto& c : cases) {
            speak(c.locale);
            const QByteArray what = (c.locale.name() + QLatin1Char(' ') + QString::number(c.count)).toUtf8();
            QCOMPARE(itemCount(c.count), c.items);
            QVERIFY2(passLine(std::uint64_t(c.count)) == c.pass,
                     what + ": " + passLine(std::uint64_t(c.count)).c_str());
            const std::string saved = savedText({c.count, std::size_t(c.count)});
            QVERIFY2(saved == c.saved, what + ": " + saved.c_str());
        }
    }

    void numbersSizesAndTimesAsTheLocaleWritesThem()
    {
        speak(kGerman);
        QCOMPARE(progressText({progress::kExpire, 119, 4858, "x"}, "x.zip"),
                 std::string("Alte Archive werden entfernt (120 von 4.858): x.zip"));
        QCOMPARE(shownSize(1'200'000), std::string("1,2 MB"));
        QCOMPARE(shownSize(999'950), std::string("1,0 MB"));
        QCOMPARE(shownSize(999), std::string("999 Bytes"));
        const QDateTime finished(QDate(2026, 12, 16), QTime(21, 30, 5));
        // Dates with the year in full and the time to the second, in the
        // window and on the command line alike.
        QCOMPARE(shownTime("2026-12-16T21:30:05"), std::string("16.12.2026 21:30:05"));
        QCOMPARE(shownDateTime(finished.toSecsSinceEpoch()), std::string("16.12.2026 21:30:05"));
        QCOMPARE(localizedDateTime(QDateTime(QDate(2027, 1, 4), QTime(13, 25, 7))),
                 QStringLiteral("04.01.2027 13:25:07"));
        // What is not the summary's own form of a time is shown as it stands.
        QCOMPARE(shownTime("x\nready"), std::string("x\nready"));

        speak(kEnglish);
        QCOMPARE(progressText({progress::kPack, 1233, 4858, "p"}, "photos"),
                 std::string("Packing photos (1,234 of 4,858)"));
        QCOMPARE(shownSize(1'200'000), std::string("1.2 MB"));
        // (Qt's English puts a narrow space before PM in some versions.)
        QVERIFY(shownTime("2026-12-16T21:30:05").starts_with("12/16/2026 9:30:05"));
        speak(QLocale::c());
        QCOMPARE(shownTime("2026-12-16T21:30:05"), std::string("2026-12-16 21:30:05"));
    }

    void controlsReadTranslatedAndKeepTheirTitles()
    {
        speak(kGerman);
        QComboBox unit;
        addItemsWithTitles(&unit, "brellow::BrellowPref", {"Minute(s)", "Hour(s)", "zip"});
        QCOMPARE(unit.itemText(1), QString("Stunde(n)"));
        QCOMPARE(unit.itemText(2), QString("zip"));
        selectItemWithTitle(&unit, QStringLiteral("Hour(s)"));
        QCOMPARE(unit.currentIndex(), 1);
        QCOMPARE(titleOfSelectedItem(&unit), QString("Hour(s)"));

        // Start and Stop share a button: the pane tells them by the title.
        QPushButton button;
        for (const char* title : {"Start", "Stop"}) {
            setTitle(&button, title);
            QVERIFY(button.text() != QLatin1String(title));
            QCOMPARE(titleOf(&button), QString(title));
        }
        QCOMPARE(button.text(), QString("&Beenden"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UserLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_user_language.moc"
