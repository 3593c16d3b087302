#include "SettingsWindow.h"

#include "BrellowPref.h"
#include "WindowIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <future>

namespace brellow {

namespace {

// The share of the screen a first showing may take.
constexpr double kScreenShare = 0.9;

bool isReturn(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Scrolls the page holding a newly focused control so that it shows.
void keepInView(QWidget* focused)
{
    for (QWidget* parent = focused ? focused->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto* page = qobject_cast<QScrollArea*>(parent)) {
            page->ensureWidgetVisible(focused);
            return;
        }
    }
}

} // namespace

SettingsWindow::SettingsWindow(BrellowPref& pane, QWidget* parent) : QWidget(parent), mPane(pane)
{
    setObjectName(QStringLiteral("BrellowSettingsWindow"));
    setWindowTitle(tr("Brellow"));
    // The icon is drawn on a second thread while the pane is built.
    auto iconImages = std::async(std::launch::async, brellowIconImages);
    setMinimumSize(kMinimumSize);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pane.loadMainView(this));
    setWindowIcon(brellowIcon(iconImages.get()));
    addCloseShortcuts();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            keepInView(now);
    });
}

void SettingsWindow::addCloseShortcuts()
{
    // Closing the window is leaving it, whichever way.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_Q)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Return presses the focused button, as in a dialog.
    if (isReturn(event)) {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && button->window() == this && button->hasFocus() && button->isEnabled()) {
            button->animateClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::fitScreen()
{
    // The window opens at its natural size, but never larger than the
    // screen: the pages scroll instead, and every control stays reachable.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    QSize size = sizeHint().expandedTo(kMinimumSize);
    if (screen) {
        const QRect available = screen->availableGeometry();
        size = size.boundedTo((QSizeF(available.size()) * kScreenShare).toSize()).expandedTo(kMinimumSize);
        resize(size);
        if (!geometry().intersects(available) || !available.contains(geometry()))
            move(available.topLeft());
        return;
    }
    resize(size);
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mSelected) {
        mSelected = true;
        mPane.didSelect();
    }
    // After the pane has filled in its texts, before the window appears.
    if (!mFitted) {
        mFitted = true;
        fitScreen();
    }
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    leave();
    QWidget::closeEvent(event);
}

void SettingsWindow::leave()
{
    if (!mSelected)
        return;
    mSelected = false;
    mPane.didUnselect();
}

void SettingsWindow::bringToFront()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

} // namespace brellow
