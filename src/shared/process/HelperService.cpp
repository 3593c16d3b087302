#include "HelperService.h"

#include "ChildProcess.h"
#include "Log.h"
#include "UniqueFd.h"
#include "Xdg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace brellow {

namespace {

std::string systemctl()
{
    return ::access("/usr/bin/systemctl", X_OK) == 0 ? "/usr/bin/systemctl" : "/bin/systemctl";
}

bool isSocket(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Runs systemctl --user with arguments: its output, when it ended well.
std::optional<std::string> runSystemctl(const std::vector<std::string>& arguments)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    std::vector<std::string> all {"--user"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    ChildStreams streams;
    streams.output = writeEnd.get();
    auto child = ChildProcess::spawn(systemctl(), all, streams);
    writeEnd.reset();
    if (!child) {
        logLine("Cannot start " + systemctl() + ": " + child.error().message());
        return std::nullopt;
    }
    std::string output;
    readUntilClosed(readEnd.get(), [&output](std::string_view data) { output.append(data); });
    child->reap();
    if (!child->exitStatus().succeeded()) {
        logLine("systemctl --user " + arguments.front() + " " + kHelperUnit + " failed (" +
                child->exitStatus().describe() + "): " + output);
        return std::nullopt;
    }
    return output;
}

} // namespace

std::filesystem::path helperUnitPath(const std::filesystem::path& helperFolder)
{
    return (helperFolder / BRELLOW_USER_UNIT_FROM_HELPER / kHelperUnit).lexically_normal();
}

bool helperRunsAsService(const std::filesystem::path& helperFolder)
{
    // The installation's own unit: a build tree has none, and the unit of
    // another installation would start another helper.
    std::error_code ignored;
    if (!std::filesystem::exists(helperUnitPath(helperFolder), ignored))
        return false;
    const std::string runtime = xdg::runtimeDir();
    if (runtime.empty() || !isSocket(runtime + "/systemd/private"))
        return false;
    // The service finds the user bus of the runtime folder; a session with
    // a bus of its own would not hear a helper started there.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string userBus = "unix:path=" + runtime + "/bus";
    return bus == nullptr ? isSocket(runtime + "/bus") : std::string_view(bus) == userBus;
}

bool startHelperService()
{
    return runSystemctl({"start", kHelperUnit}).has_value();
}

std::optional<pid_t> helperServicePid()
{
    const auto output = runSystemctl({"show", "--property=MainPID", "--value", kHelperUnit});
    if (!output)
        return std::nullopt;
    const long pid = std::strtol(output->c_str(), nullptr, 10);
    return pid > 0 ? std::optional<pid_t>(static_cast<pid_t>(pid)) : std::nullopt;
}

} // namespace brellow
