#include "PaneInput.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace brellow {

namespace {

// Runs an action on each event of one object (which owns the hook); the
// event goes on unless the action says it was handled.
class EventHook : public QObject {
public:
    using Action = std::function<bool(QEvent*)>;
    EventHook(QObject* watched, Action action) : QObject(watched), mAction(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return mAction(event); }

private:
    Action mAction;
};

bool isReturn(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

QValidator::State CountValidator::validate(QString& input, int&) const
{
    // Long runs are refused at the keystroke: no count needs them.
    if (input.size() > 6)
        return Invalid;
    // Anything else may stand while editing ("1.5", "-3", "abc"), so that
    // leaving the box refuses it with a message instead of keeping what the
    // keystrokes left ("15").
    for (const QChar c : input) {
        if (!c.isDigit() || c.unicode() > u'9')
            return Intermediate;
    }
    bool ok = false;
    const int value = input.toInt(&ok);
    if (!ok || value < mLowest || value > mHighest || input.front() == u'0')
        return Intermediate;
    return Acceptable;
}

void makeCountInput(QComboBox* box, const char* name, int lowest, int highest, std::function<void()> refuse)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Completing "6" to "60" as Return is pressed would store what nobody typed.
    box->setCompleter(nullptr);
    QLineEdit* edit = box->lineEdit();
    edit->setValidator(new CountValidator(box, name, lowest, highest));
    new EventHook(edit, [edit, refuse = std::move(refuse)](QEvent* event) {
        if ((event->type() == QEvent::FocusOut || isReturn(event)) && !edit->hasAcceptableInput())
            refuse();
        return false;
    });
}

const CountValidator* countRangeOf(const QComboBox* box)
{
    return box->lineEdit() ? dynamic_cast<const CountValidator*>(box->lineEdit()->validator()) : nullptr;
}

void takeWheelOnlyWithFocus(QComboBox* box)
{
    box->setFocusPolicy(Qt::StrongFocus);
    new EventHook(box, [box](QEvent* event) {
        if (event->type() != QEvent::Wheel || box->hasFocus())
            return false;
        // The wheel scrolls the page underneath instead.
        if (QWidget* page = box->parentWidget())
            QCoreApplication::sendEvent(page, event);
        return true;
    });
}

} // namespace brellow
