#pragma once
// BrellowPref: the settings pane. Its host (brellow-settings) creates it with
// the resource folder, builds its interface (loadMainView), then calls the
// lifecycle hooks: initWithBundle once, mainViewDidLoad once, didSelect each
// time the window is shown and didUnselect each time it is left.
//
// The pane owns what it shows, page by page: the Settings page's controls
// (SettingsPage), the supervision of the user's brellowd and its reports in
// the Helper box (HelperSupervisor), and the Trash page (TrashPage). What
// they share (the settings domain, the resources, the information line) is
// the PaneContext. Every method runs on the main thread; the controls are
// owned by the main view (Qt parent ownership).

#include "Bundle.h"
#include "PaneContext.h"

#include <QObject>

class QTabWidget;
class QWidget;

namespace brellow {

class HelperSupervisor;
class NotificationCenter;
class SettingsPage;
class TrashPage;

class BrellowPref : public QObject {
    Q_OBJECT
public:
    explicit BrellowPref(NotificationCenter& center, QObject* parent = nullptr);
    ~BrellowPref() override;

    // Looks up the resources and chooses the settings domain. Gives the pane.
    BrellowPref* initWithBundle(const Bundle& bundle);
    // Builds the interface and connects the controls to their actions; the
    // returned widget belongs to parent. (The pane's interface file, as code.)
    QWidget* loadMainView(QWidget* parent = nullptr);
    void mainViewDidLoad();
    // The window is shown: the stored values, the helper found or started
    // and asked for its state, the Settings page in front.
    void didSelect();
    // The window is left: the settings flushed and announced, and the helper
    // asked to quit unless automatic compaction is on.
    void didUnselect();

    PaneContext& context() { return mContext; }
    const PaneContext& context() const { return mContext; }
    HelperSupervisor& helper() { return *mHelper; }
    SettingsPage& settingsPage() { return *mSettings; }
    TrashPage& trashPage() { return *mTrash; }

private:
    PaneContext mContext;
    // Children of the pane: Qt deletes them after the pane's destroyed
    // signal, and each joins its own threads then.
    HelperSupervisor* mHelper = nullptr;
    SettingsPage* mSettings = nullptr;
    TrashPage* mTrash = nullptr;
    QTabWidget* mTabView = nullptr;
};

} // namespace brellow
