#include "PaneControls.h"

#include "IntegerText.h"
#include "PlainText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>

#include <cmath>

namespace brellow {

namespace {
constexpr const char* kTagProperty = "brellowTag";
constexpr const char* kValueProperty = "brellowValue";
constexpr const char* kTitleProperty = "brellowTitle";

// The text a button with one of the window's titles reads: the title with its
// mnemonic, in the user's language; any other title as it is.
QString shownTitle(const QString& title)
{
    struct Mnemonic {
        const char* title;
        const char* text;
    };
    static constexpr Mnemonic kMnemonics[] = {
        {"Start", QT_TRANSLATE_NOOP("brellow::PaneControls", "St&art")},
        {"Stop", QT_TRANSLATE_NOOP("brellow::PaneControls", "Sto&p")},
        {"Compact Now", QT_TRANSLATE_NOOP("brellow::PaneControls", "&Compact Now")},
        {"Cancel", QT_TRANSLATE_NOOP("brellow::PaneControls", "Ca&ncel")}};
    for (const Mnemonic& mnemonic : kMnemonics) {
        if (title == QLatin1String(mnemonic.title))
            return QCoreApplication::translate("brellow::PaneControls", mnemonic.text);
    }
    return title;
}

} // namespace

void setTitle(QAbstractButton* button, const char* title)
{
    button->setProperty(kTitleProperty, QString::fromLatin1(title));
    button->setText(shownTitle(QString::fromLatin1(title)));
}

QString titleOf(const QAbstractButton* button)
{
    // The title the pane acts on is the English one, whatever the button
    // reads, while it reads what setTitle gave it.
    const QString title = button->property(kTitleProperty).toString();
    // The shown text is worked out again and compared, so a button given other text by a direct
    // setText no longer reports the stored title.
    if (!title.isEmpty() && button->text() == shownTitle(title))
        return title;
    // For example, "Sto&p" reads as Stop and "A && B" as A & B.
    QString text = button->text();
    // "&&" stands for one ampersand; a single one marks the mnemonic.
    return text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(u'&').replace(u'\x01', u'&');
}

int tagOf(const QAbstractButton* button)
{
    // A button without a tag reads as 0, the same as one tagged 0.
    return button->property(kTagProperty).toInt();
}

void setTag(QAbstractButton* button, int tag)
{
    button->setProperty(kTagProperty, tag);
}

void setDoubleValue(QProgressBar* indicator, double value)
{
    indicator->setProperty(kValueProperty, value);
    // A maximum of 0 means the busy animation is running; the value is then only stored, and
    // stopAnimation shows it later.
    if (indicator->maximum() != 0)
        indicator->setValue(static_cast<int>(std::lround(value)));
}

void startAnimation(QProgressBar* indicator)
{
    // A range of 0..0 is Qt's busy indicator.
    indicator->setRange(0, 0);
}

void stopAnimation(QProgressBar* indicator)
{
    // The range has to be restored before the value, which would otherwise fall outside 0..0. With
    // no value stored the bar shows 0.
    indicator->setRange(0, 100);
    indicator->setValue(static_cast<int>(std::lround(indicator->property(kValueProperty).toDouble())));
}

void addItemsWithTitles(QComboBox* popUp, const char* context, std::initializer_list<const char*> titles)
{
    for (const char* title : titles)
        popUp->addItem(QCoreApplication::translate(context, title), QString::fromLatin1(title));
}

void selectItemWithTitle(QComboBox* popUp, const QString& title)
{
    const int byTitle = popUp->findData(title, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The item data is searched first and the visible text second, for items added without data.
    // With no match the index is -1, which clears the selection.
    popUp->setCurrentIndex(byTitle >= 0 ? byTitle : popUp->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString titleOfSelectedItem(const QComboBox* popUp)
{
    if (popUp->currentIndex() < 0)
        return QString();
    const QVariant title = popUp->currentData();
    return title.isValid() ? title.toString() : popUp->currentText();
}

std::int32_t intValue(const QComboBox* comboBox)
{
    return integerValueOfText(comboBox->currentText().toStdString());
}

void setIntValue(QComboBox* comboBox, std::int32_t value)
{
    // QString::number writes plain digits without group separators, so intValue reads the same
    // number back.
    comboBox->setEditText(QString::number(value));
}

QLabel* makeTextField(const char* objectName, const QString& description, QWidget* parent)
{
    auto* label = makeNamed<QLabel>(objectName, parent);
    // Names, paths, the helper's reports and the pass summary come from outside.
    makePlain(label);
    label->setAccessibleDescription(description);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long message wraps instead of widening the window.
    label->setWordWrap(true);
    // Keep the line's height while it is empty, so the page does not jump.
    label->setMinimumHeight(label->fontMetrics().height());
    return label;
}

} // namespace brellow
