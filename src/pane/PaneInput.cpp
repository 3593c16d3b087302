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
    if (input.isEmpty())
        return Intermediate;
    const bool signed_ = input.front() == u'-' || input.front() == u'+';
    for (qsizetype i = signed_ ? 1 : 0; i < input.size(); ++i) {
        if (!input[i].isDigit() || input[i].unicode() > u'9')
            return Invalid;
    }
    // Long runs of digits are refused too: no count needs them.
    if (signed_ || input.size() > 6)
        return input.size() > 6 ? Invalid : Intermediate;
    bool ok = false;
    const int value = input.toInt(&ok);
    if (!ok || value < kLowest || value > kHighest || input.front() == u'0')
        return Intermediate;
    return Acceptable;
}

void makeCountInput(QComboBox* box, std::function<void()> restore)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Completing "6" to "60" as Return is pressed would store what nobody typed.
    box->setCompleter(nullptr);
    QLineEdit* edit = box->lineEdit();
    edit->setValidator(new CountValidator(box));
    new EventHook(edit, [edit, restore = std::move(restore)](QEvent* event) {
        if ((event->type() == QEvent::FocusOut || isReturn(event)) && !edit->hasAcceptableInput())
            restore();
        return false;
    });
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
