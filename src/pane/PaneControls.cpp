#include "PaneControls.h"

#include "IntegerText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>

#include <cmath>

namespace brellow {

namespace {
constexpr const char* kTagProperty = "brellowTag";
constexpr const char* kValueProperty = "brellowValue";
} // namespace

void setTitle(QAbstractButton* button, const char* title)
{
    struct Mnemonic {
        const char* title;
        const char* text;
    };
    static constexpr Mnemonic kMnemonics[] = {
        {"Start", "S&tart"}, {"Stop", "Sto&p"}, {"Compact Now", "&Compact Now"}, {"Cancel", "Ca&ncel"}};
    QString text = QString::fromLatin1(title);
    for (const Mnemonic& mnemonic : kMnemonics) {
        if (text == QLatin1String(mnemonic.title))
            text = QString::fromLatin1(mnemonic.text);
    }
    button->setText(text);
}

QString titleOf(const QAbstractButton* button)
{
    QString text = button->text();
    // "&&" stands for one ampersand; a single one marks the mnemonic.
    return text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(u'&').replace(u'\x01', u'&');
}

int tagOf(const QAbstractButton* button)
{
    return button->property(kTagProperty).toInt();
}

void setTag(QAbstractButton* button, int tag)
{
    button->setProperty(kTagProperty, tag);
}

void setDoubleValue(QProgressBar* indicator, double value)
{
    indicator->setProperty(kValueProperty, value);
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
    indicator->setRange(0, 100);
    indicator->setValue(static_cast<int>(std::lround(indicator->property(kValueProperty).toDouble())));
}

void selectItemWithTitle(QComboBox* popUp, const QString& title)
{
    popUp->setCurrentIndex(popUp->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString titleOfSelectedItem(const QComboBox* popUp)
{
    return popUp->currentIndex() < 0 ? QString() : popUp->currentText();
}

std::int32_t intValue(const QComboBox* comboBox)
{
    return integerValueOfText(comboBox->currentText().toStdString());
}

void setIntValue(QComboBox* comboBox, std::int32_t value)
{
    comboBox->setEditText(QString::number(value));
}

} // namespace brellow
