/*
 * Turns plain Delete, Return and Enter into signals for whoever is connected and hands other keys
 * to QTableView. The text for an empty table is kept here and drawn over the finished base
 * painting.
 */
#include "ArchiveTableView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace brellow {

ArchiveTableView::ArchiveTableView(QWidget* parent)
    : QTableView(parent)
{
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
}

void ArchiveTableView::setEmptyText(const QString& text)
{
    mEmptyText = text;
    // No model change goes with a new text, so the repaint must be requested here.
    viewport()->update();
}

void ArchiveTableView::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries KeypadModifier, so that bit is masked out; Shift+Delete
    // still goes to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit restoreRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ArchiveTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!model() || model()->rowCount() > 0 || mEmptyText.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, mEmptyText);
}

} // namespace brellow
