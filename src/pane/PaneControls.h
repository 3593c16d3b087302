#pragma once
// The few control operations the pane relies on, on Qt widgets: a button's
// integer tag, a progress indicator's value and busy animation, a pop-up
// button's selection by title, a combo box's integer value.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <utility>

class QAbstractButton;
class QComboBox;
class QLabel;
class QProgressBar;

namespace brellow {

// Sets one of the window's button titles ("Start", "Stop", "Compact Now",
// "Cancel") with its mnemonic, in the user's language; any other title as it is.
void setTitle(QAbstractButton* button, const char* title);
// The English title setTitle gave, whatever the button reads; for another
// button its text without the mnemonic marker.
QString titleOf(const QAbstractButton* button);

int tagOf(const QAbstractButton* button);
void setTag(QAbstractButton* button, int tag);

// The progress indicators show a moving busy bar while "animated" and the
// value otherwise (0 to 100).
void setDoubleValue(QProgressBar* indicator, double value);
void startAnimation(QProgressBar* indicator);
void stopAnimation(QProgressBar* indicator);

// Adds items whose titles (the words stored in the settings) are English
// source texts marked with QT_TRANSLATE_NOOP(context, …): each reads in the
// user's language and keeps its title.
void addItemsWithTitles(QComboBox* popUp, const char* context, std::initializer_list<const char*> titles);
// Selects the item with exactly that title; none when no item has it.
void selectItemWithTitle(QComboBox* popUp, const QString& title);
// The selected item's title ("" when none is selected).
QString titleOfSelectedItem(const QComboBox* popUp);

// A control named objectName (its accessibility id too), made with arguments
// and parent.
template <typename Widget, typename... Arguments>
Widget* makeNamed(const char* objectName, QWidget* parent, Arguments&&... arguments)
{
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

// A line of plain text the window writes (a status, a message), described
// as description on the accessibility bus; it wraps and keeps its height
// while empty.
QLabel* makeTextField(const char* objectName, const QString& description, QWidget* parent);

std::int32_t intValue(const QComboBox* comboBox);
void setIntValue(QComboBox* comboBox, std::int32_t value);

} // namespace brellow
