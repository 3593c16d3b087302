#include "SettingsWindow.h"

#include "BrellowPref.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace brellow {

SettingsWindow::SettingsWindow(BrellowPref& pane, QWidget* parent) : QWidget(parent), mPane(pane)
{
    setObjectName(QStringLiteral("BrellowSettingsWindow"));
    setWindowTitle(tr("Brellow"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pane.loadMainView(this));
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mSelected)
        return;
    mSelected = true;
    mPane.didSelect();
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
