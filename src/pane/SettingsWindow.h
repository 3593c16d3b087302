#pragma once
// The host's window around the pane's main view: showing it selects the pane,
// closing it (or the application quitting) unselects it, once each. Escape,
// Ctrl+W and Ctrl+Q close it; Return presses the focused button; it fits the
// screen it opens on and keeps the focused control in view.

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

    // The smallest size at which every control stays readable (the pages
    // scroll below it).
    static constexpr QSize kMinimumSize {380, 300};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCloseShortcuts();
    void fitScreen();

    BrellowPref& mPane;
    bool mSelected = false;
    bool mFitted = false;
};

} // namespace brellow
