#pragma once
// What the window's pages share: the settings domain, the resources found in
// the bundle, the removal the Trash page uses, the main view and the
// information line every page reports on. BrellowPref owns it and hands it to
// each page; every method runs on the main thread.

#include "Bundle.h"
#include "Error.h"
#include "Preferences.h"
#include "Removal.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace brellow {

class NotificationCenter;

class PaneContext {
public:
    explicit PaneContext(NotificationCenter& center) : mCenter(center) {}

    // Looks up the resources and chooses the settings domain (initWithBundle).
    void findResources(const Bundle& bundle);
    // Chooses the settings domain again (each showing).
    void chooseDomain();

    NotificationCenter& center() const { return mCenter; }
    const std::string& settingsDomain() const { return appID; }
    Preferences& store() const { return Preferences::forAppID(appID); }
    // Posts a notification to the helper, naming the settings domain.
    void postCommand(const char* name) const;

    const std::optional<std::string>& helperPath() const { return mPathToHelper; }
    const std::optional<std::string>& launcherPath() const { return mPathToLauncher; }
    const std::optional<std::string>& archiverPath() const { return mPathTo7Zip; }
    const std::optional<std::string>& secureRemoveToolPath() const { return mPathToSecureRemove; }
    // Whether Brellow's secure-removal tool is among the resources.
    bool secureRemoveToolExists() const { return mPathToSecureRemove.has_value(); }
    // Shared with the Trash page's workers, which may outlive the pane.
    const std::shared_ptr<const Removal>& sharedRemoval() const { return mRemoval; }
    const Removal& removal() const { return *mRemoval; }

    // For tests: stand in for a missing tool, or record the removals.
    void setArchiverPath(std::optional<std::string> path) { mPathTo7Zip = std::move(path); }
    void setSecureRemoveToolPath(std::optional<std::string> path) { mPathToSecureRemove = std::move(path); }
    void setRemoval(std::shared_ptr<const Removal> removal) { mRemoval = std::move(removal); }

    // The main view while it exists (loadMainView sets it).
    QPointer<QWidget> mainView;
    // The information line (accessible description "Information"); the
    // helper's box builds it.
    QPointer<QLabel> information;

    // Anything the window or its helper could not do, on the information
    // line, and logged. For every page's use.
    void showError(const QString& text) const;
    // The same for a source text marked with QT_TR_NOOP, with "%1" replaced
    // by argument (when given): logged in English, shown translated.
    void showError(const char* text, const QString& argument = QString()) const;
    // The same with why: the error's English message() in the log, its
    // shown() text on the line.
    void showError(const char* text, const Error& why) const;
    // A text on the information line, not logged.
    void inform(const QString& text) const;

private:
    NotificationCenter& mCenter;
    std::string appID;
    std::optional<std::string> mPathToHelper;
    std::optional<std::string> mPathToLauncher;
    std::optional<std::string> mPathTo7Zip;
    std::optional<std::string> mPathToZULI;
    std::optional<std::string> mPathToSecureRemove;
    std::shared_ptr<const Removal> mRemoval;
};

} // namespace brellow
