#pragma once
// The Trash page's table: rows are selected whole, Tab and Shift+Tab leave
// the table for the buttons (arrow keys move between rows), Delete asks to
// delete the selection, Enter and a double click restore it, Escape clears a
// selection before it may close the window, the first Down selects the first
// row, Shift+F10 and the Menu key ask for the context menu at the current
// row, and an empty list says so instead of showing a blank box.

#include <QTableView>

namespace brellow {

class TrashTableView : public QTableView {
    Q_OBJECT
public:
    explicit TrashTableView(QWidget* parent = nullptr);

    // What the table shows while it has no rows.
    void setEmptyText(const QString& text);
    // The width at which typical rows read whole; the window opens at it
    // where the screen allows.
    void setPreferredWidth(int width);
    QSize sizeHint() const override;

Q_SIGNALS:
    void deleteRequested();
    void restoreRequested();
    // The context menu was asked for from the keyboard.
    void menuKeyPressed();
    // The viewport's width changed: the columns share it out again.
    void widthChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QString mEmptyText;
    int mPreferredWidth = 0;
};

} // namespace brellow
