#pragma once
// A throw-away home folder for one test: HOME and the XDG folders point into a
// fresh temporary folder, with an empty home Trash (Trash/files, Trash/info).
// The whole folder is removed in the destructor, also when a test has taken
// permissions away from parts of it.

#include <QProcessEnvironment>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brellow::test {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& home() const { return mHome; }
    std::filesystem::path configHome() const { return mHome / ".config"; }
    std::filesystem::path dataHome() const { return mHome / ".local/share"; }
    std::filesystem::path cacheHome() const { return mHome / ".cache"; }
    std::filesystem::path stateHome() const { return mHome / ".local/state"; }
    std::filesystem::path runtimeDir() const { return mHome / "runtime"; }
    std::filesystem::path trashDir() const { return dataHome() / "Trash"; }
    std::filesystem::path trashFiles() const { return trashDir() / "files"; }
    std::filesystem::path trashInfo() const { return trashDir() / "info"; }

    // The environment for a child such as brellowd: this process's own, with
    // HOME and XDG_{CONFIG,DATA,CACHE,STATE}_HOME, XDG_RUNTIME_DIR pointing here and
    // DBUS_SESSION_BUS_ADDRESS set to busAddress (to a socket that does not
    // exist when busAddress is empty, so the child never finds the user's bus),
    // DBUS_SYSTEM_BUS_ADDRESS set to a socket that does not exist,
    // and English with the C locale (LC_ALL=C.UTF-8, no LANGUAGE).
    QProcessEnvironment environment(const std::string& busAddress = {}) const;

    // Points this process's HOME and XDG_* variables here until the object is
    // destroyed, which puts the earlier values back. Not for threaded code.
    void useInThisProcess();

private:
    std::vector<std::pair<std::string, std::string>> variables() const;

    std::filesystem::path mHome;
    std::vector<std::pair<std::string, std::optional<std::string>>> mSavedVariables;
};

} // namespace brellow::test
