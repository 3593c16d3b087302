#include "TrashTableView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace brellow {

TrashTableView::TrashTableView(QWidget* parent) : QTableView(parent)
{
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Long names keep their start and their end (TrashPage cuts folders at
    // their start instead, so that their last folders show).
    setTextElideMode(Qt::ElideMiddle);
    verticalHeader()->setVisible(false);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit restoreRequested(); });
}

void TrashTableView::setEmptyText(const QString& text)
{
    mEmptyText = text;
    viewport()->update();
}

void TrashTableView::setPreferredWidth(int width)
{
    mPreferredWidth = width;
    updateGeometry();
}

QSize TrashTableView::sizeHint() const
{
    const QSize base = QTableView::sizeHint();
    const int frame = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    return QSize(std::max(base.width(), mPreferredWidth + frame), base.height());
}

bool TrashTableView::viewportEvent(QEvent* event)
{
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        emit widthChanged();
    return handled;
}

bool TrashTableView::event(QEvent* event)
{
    // The window's Escape shortcut waits while a selection is there to clear.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && selectionModel() &&
            selectionModel()->hasSelection()) {
            event->accept();
            return true;
        }
    }
    // The Menu key arrives as a context menu event from the keyboard; it
    // opens at the current row, not where the pointer happens to be.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        event->accept();
        emit menuKeyPressed();
        return true;
    }
    return QTableView::event(event);
}

void TrashTableView::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        emit menuKeyPressed();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit restoreRequested();
        return;
    }
    // As in file managers: Escape first clears the selection; with nothing
    // selected it goes on to the window (which closes).
    if (plain && event->key() == Qt::Key_Escape && selectionModel() && selectionModel()->hasSelection()) {
        clearSelection();
        return;
    }
    // The first Down selects the first row, not the second.
    const bool unselected = selectionModel() && !selectionModel()->hasSelection();
    if (plain && event->key() == Qt::Key_Down && unselected && model() && model()->rowCount() > 0) {
        const QModelIndex first = model()->index(0, 0);
        setCurrentIndex(first);
        selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    QTableView::keyPressEvent(event);
}

void TrashTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!model() || model()->rowCount() > 0 || mEmptyText.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, mEmptyText);
}

} // namespace brellow
