#pragma once
// The archive browser's table: rows are selected whole, Tab and Shift+Tab
// leave the table for the buttons (arrow keys move between rows), Delete asks
// to delete the selection and Enter restores it, and an empty list says so
// instead of showing a blank box.

#include <QTableView>

namespace brellow {

class ArchiveTableView : public QTableView {
    Q_OBJECT
public:
    explicit ArchiveTableView(QWidget* parent = nullptr);

    // What the table shows while it has no rows.
    void setEmptyText(const QString& text);

Q_SIGNALS:
    void deleteRequested();
    void restoreRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString mEmptyText;
};

} // namespace brellow
