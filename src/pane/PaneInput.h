#pragma once
// Input that cannot mean nonsense: the count boxes take whole numbers from 1
// to 9999 only, and combo boxes change only when the user means it (the mouse
// wheel passes over a box that does not have the focus).

#include <QValidator>

#include <functional>

class QComboBox;

namespace brellow {

// Digits only, as typed (anything else is refused at the keystroke); a
// number out of 1..9999 (or with a sign) may stand while editing but is not
// acceptable, so it is never stored.
class CountValidator : public QValidator {
public:
    static constexpr int kLowest = 1;
    static constexpr int kHighest = 9999;

    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// Makes box an editable count box whose typed text is checked by
// CountValidator. When the user leaves the box, or presses Return, with text
// that is not acceptable, restore() runs (it shows the stored value again).
void makeCountInput(QComboBox* box, std::function<void()> restore);

// Focus by tab or click only; a wheel turned over a box without the focus
// scrolls the page instead of changing the value.
void takeWheelOnlyWithFocus(QComboBox* box);

} // namespace brellow
