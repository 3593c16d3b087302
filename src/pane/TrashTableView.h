#pragma once
// The Trash page's table: rows are selected whole, Tab and Shift+Tab leave
// the table for the buttons (arrow keys move between rows), Delete asks to
// delete the selection, Enter and a double click restore it, Escape clears a
// selection before it may close the window, the first Down selects the first
// row, and an empty list says so instead of showing a blank box.

#include <QTableView>

namespace brellow {

class TrashTableView : public QTableView {
    Q_OBJECT
public:
    explicit TrashTableView(QWidget* parent = nullptr);

    // What the table shows while it has no rows.
    void setEmptyText(const QString& text);

Q_SIGNALS:
    void deleteRequested();
    void restoreRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString mEmptyText;
};

} // namespace brellow
