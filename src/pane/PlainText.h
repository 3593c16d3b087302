#pragma once
// Text from outside the window (a file name, a path, a bus peer's words, a
// file's contents) shown as the characters it holds. Qt's automatic format
// renders what looks like markup: "<img src=/path>" in a name would make the
// window open and read that path (and hang for good on a FIFO).

#include <QString>

class QLabel;
class QMessageBox;

namespace brellow {

// The label shows its text as plain text, whatever it holds.
void makePlain(QLabel* label);
// The same for a message box's text and informative text.
void makePlain(QMessageBox* box);

// A tooltip that shows text as it is: tooltips have no format of their own,
// so text that looks like markup is escaped into rich text that renders it
// unchanged; any other text is given back as it is.
QString plainToolTip(const QString& text);

} // namespace brellow
