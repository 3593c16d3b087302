#pragma once
// The few control operations the pane relies on, on Qt widgets: a button's
// integer tag, a progress indicator's value and busy animation, a pop-up
// button's selection by title, a combo box's integer value.

#include <QString>

#include <cstdint>

class QAbstractButton;
class QComboBox;
class QProgressBar;

namespace brellow {

// Sets one of the window's button titles ("Start", "Stop", "Compact Now",
// "Cancel") with its mnemonic; any other title as it is.
void setTitle(QAbstractButton* button, const char* title);
// A title without its mnemonic marker.
QString titleOf(const QAbstractButton* button);

int tagOf(const QAbstractButton* button);
void setTag(QAbstractButton* button, int tag);

// The progress indicators show a moving busy bar while "animated" and the
// value otherwise (0 to 100).
void setDoubleValue(QProgressBar* indicator, double value);
void startAnimation(QProgressBar* indicator);
void stopAnimation(QProgressBar* indicator);

// Selects the item with exactly that title; none when no item has it.
void selectItemWithTitle(QComboBox* popUp, const QString& title);
// The selected item's title ("" when none is selected).
QString titleOfSelectedItem(const QComboBox* popUp);

std::int32_t intValue(const QComboBox* comboBox);
void setIntValue(QComboBox* comboBox, std::int32_t value);

} // namespace brellow
