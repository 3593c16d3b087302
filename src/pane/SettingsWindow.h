#pragma once
// The host's window around the pane's main view: showing it selects the pane,
// closing it (or the application quitting) unselects it, once each.

#include <QWidget>

namespace brellow {

class BrellowPref;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(BrellowPref& pane, QWidget* parent = nullptr);

    // Unselects the pane unless it is unselected already.
    void leave();
    // Shows the window and brings it to the front (a second start asks this).
    void bringToFront();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    BrellowPref& mPane;
    bool mSelected = false;
};

} // namespace brellow
