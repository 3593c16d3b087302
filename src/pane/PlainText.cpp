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
    // Qt shows a tooltip as rich text only when it looks like markup; any
    // other text stays as it is, for screen readers too.
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace brellow
