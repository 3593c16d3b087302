#include "PlainText.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace brellow {

void makePlain(QLabel* label)
{
    label->setTextFormat(Qt::PlainText);
}

void makePlain(QMessageBox* box)
{
    // One format for the main and the informative text.
    box->setTextFormat(Qt::PlainText);
}

QString plainToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace brellow
