// list and extract: the archive browser's work, from a terminal.

#include "Commands.h"

#include "ArchiveExtraction.h"
#include "ArchiveListing.h"
#include "DisplayText.h"
#include "SharedUtilities.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace brellow::cli {

namespace {

// Sends the archiver's own chatter (it inherits both streams) to /dev/null
// while it runs, so the command's output stays its own; the outcome is
// reported by the command.
class QuietStandardStreams {
public:
    QuietStandardStreams()
    {
        std::cout.flush();
        std::fflush(nullptr);
        UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (!null.valid())
            return;
        for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
            mSaved[stream - 1] = UniqueFd(::fcntl(stream, F_DUPFD_CLOEXEC, 3));
            ::dup2(null.get(), stream);
        }
    }
    ~QuietStandardStreams()
    {
        for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
            if (mSaved[stream - 1].valid())
                ::dup2(mSaved[stream - 1].get(), stream);
        }
    }
    QuietStandardStreams(const QuietStandardStreams&) = delete;
    QuietStandardStreams& operator=(const QuietStandardStreams&) = delete;

private:
    UniqueFd mSaved[2];
};

bool isExecutable(const std::filesystem::path& path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

// Every named archive, checked before anything is extracted: only archives
// of the Trash folders are taken, since a successful extraction removes them.
std::optional<std::vector<std::string>> resolveAll(SharedUtilities& utilities, const std::vector<std::string>& given)
{
    std::vector<std::string> archives;
    utilities.findAllCompactedTrash(archives);
    std::vector<std::string> resolved;
    for (const std::string& name : given) {
        const auto found = resolveArchive(name, archives);
        if (const auto* path = std::get_if<std::string>(&found)) {
            // An archive named twice is extracted once.
            if (std::find(resolved.begin(), resolved.end(), *path) == resolved.end())
                resolved.push_back(*path);
        } else if (std::holds_alternative<NotFound>(found)) {
            printError("not an archive in your Trash folders: " + displayText(name));
            return std::nullopt;
        } else {
            printError(displayText(name) + " names several archives; give its full path (see brellow list --json)");
            return std::nullopt;
        }
    }
    return resolved;
}

std::string absoluteFolder(const std::string& folder)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(folder, error);
    return error ? folder : absolute.lexically_normal().string();
}

} // namespace

int runList(const Invocation& invocation)
{
    std::vector<std::string> archives;
    SharedUtilities::init().findAllCompactedTrash(archives);
    const auto entries = describeArchives(archives);
    std::cout << (invocation.json ? formatJson(entries) : formatText(entries)) << std::flush;
    return kExitSuccess;
}

int runExtract(const Invocation& invocation, const Context& context)
{
    const auto sevenZip = context.resourceFolder / "7za";
    if (!isExecutable(sevenZip)) {
        printError("the archiver " + displayText(sevenZip.string()) + " is missing; install p7zip-full");
        return kExitFailure;
    }
    // Removal reads the secure-removal settings of this edition's domain and
    // runs the srm of this installation.
    auto& utilities = SharedUtilities::sharedUtilitiesForAppID(context.appID);
    utilities.setSecureRemoveTool((context.resourceFolder / "srm").string());
    const auto archives = resolveAll(utilities, invocation.archives);
    if (!archives)
        return kExitUsage;

    const std::string destination = absoluteFolder(invocation.destination.value_or("."));

    int result = kExitSuccess;
    for (const std::string& archive : *archives) {
        bool extracted = false;
        {
            QuietStandardStreams quiet;
            extracted = extractArchive(utilities, sevenZip.string(), archive, destination);
        }
        const std::string name = displayText(archive.substr(archive.rfind('/') + 1));
        if (extracted) {
            std::cout << "extracted " << name << std::endl;
        } else {
            printError("could not extract " + name + " into " + displayText(destination) +
                       "; the archive is kept");
            result = kExitFailure;
        }
    }
    return result;
}

} // namespace brellow::cli
