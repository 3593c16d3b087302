#pragma once
// Input that cannot mean nonsense: the count boxes take whole numbers of
// their range only (1 to 9999 for the intervals and ages), and combo boxes
// change only when the user means it (the mouse wheel passes over a box that
// does not have the focus).

#include <QValidator>

#include <functional>

class QComboBox;

namespace brellow {

// Acceptable: a whole number of lowest..highest, digits only. Other text
// may stand while editing but is never stored; more than six characters are
// refused at the keystroke.
class CountValidator : public QValidator {
public:
    static constexpr int kLowest = 1;
    static constexpr int kHighest = 9999;

    // name: the box's label in English, marked for translation.
    CountValidator(QObject* parent, const char* name, int lowest, int highest)
        : QValidator(parent)
        , mName(name)
        , mLowest(lowest)
        , mHighest(highest)
    {
    }
    State validate(QString& input, int& position) const override;
    const char* name() const { return mName; }
    int lowest() const { return mLowest; }
    int highest() const { return mHighest; }

private:
    const char* mName;
    int mLowest;
    int mHighest;
};

// Makes box an editable count box named name whose typed text is checked by
// a CountValidator of lowest..highest. When the user leaves the box, or
// presses Return, with text that is not acceptable, refuse() runs (it shows
// the stored value again and says what the box takes).
void makeCountInput(QComboBox* box, const char* name, int lowest, int highest, std::function<void()> refuse);

// The name and range of a count box made by makeCountInput.
const CountValidator* countRangeOf(const QComboBox* box);

// Focus by tab or click only; a wheel turned over a box without the focus
// scrolls the page instead of changing the value.
void takeWheelOnlyWithFocus(QComboBox* box);

} // namespace brellow
