#include "TempHome.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace brellow::test {

namespace fs = std::filesystem;

namespace {

fs::path makeTemporaryFolder()
{
    // mkdtemp replaces the X's in this string, so the pattern becomes the path returned.
    std::string pattern = (fs::temp_directory_path() / "brellow-home-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    return pattern;
}

// Gives the owner full access to every folder below, so remove_all can work
// through folders a test made unreadable. Symbolic links are not followed.
void makeRemovable(const fs::path& folder)
{
    std::error_code error;
    // Comes before the listing, which would fail on a folder without read and search permission.
    // Files need no change: deleting one depends on its folder's permissions.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->symlink_status(error).type() == fs::file_type::directory)
            makeRemovable(it->path());
    }
}

// Keeps an unset variable apart from an empty one, and copies the value because a later setenv may
// invalidate getenv's pointer.
std::optional<std::string> currentValue(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

} // namespace

TempHome::TempHome() : mHome(makeTemporaryFolder())
{
    fs::create_directories(configHome());
    fs::create_directories(cacheHome());
    fs::create_directories(trashFiles());
    fs::create_directories(trashInfo());
    fs::create_directories(runtimeDir());
    // A runtime folder has to be private to its owner, so the mode left by the umask is replaced
    // with 0700.
    fs::permissions(runtimeDir(), fs::perms::owner_all, fs::perm_options::replace);
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : mSavedVariables) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    makeRemovable(mHome);
    std::error_code error;
    // The error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(mHome, error);
}

std::vector<std::pair<std::string, std::string>> TempHome::variables() const
{
    return {
        {"HOME", mHome.string()},
        {"XDG_CONFIG_HOME", configHome().string()},
        {"XDG_DATA_HOME", dataHome().string()},
        {"XDG_CACHE_HOME", cacheHome().string()},
        {"XDG_STATE_HOME", stateHome().string()},
        {"XDG_RUNTIME_DIR", runtimeDir().string()},
    };
}

QProcessEnvironment TempHome::environment(const std::string& busAddress) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables())
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    const std::string bus = busAddress.empty() ? "unix:path=" + (runtimeDir() / "no-bus").string() : busAddress;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(bus));
    // Nor the machine's system bus: the power source and the sleep lock of a
    // test are stand-ins on a private bus, or none.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QString::fromStdString("unix:path=" + (runtimeDir() / "no-system-bus").string()));
    // The programs speak English with the C locale's formats, as the tests
    // expect, whatever the language of the session running them.
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

void TempHome::useInThisProcess()
{
    const auto wanted = variables();
    // Saved on the first call only; a second would otherwise record this home's paths as the
    // earlier values. Where two homes are in use at once, destroy them in reverse order to get the
    // original values back.
    if (mSavedVariables.empty()) {
        for (const auto& entry : wanted)
            mSavedVariables.emplace_back(entry.first, currentValue(entry.first));
    }
    for (const auto& [name, value] : wanted)
        setenv(name.c_str(), value.c_str(), 1);
}

} // namespace brellow::test
