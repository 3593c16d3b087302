#include "LoginItems.h"

#include "DesktopEntry.h"
#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "SmallFile.h"
#include "UniqueFd.h"
#include "Utf8.h"
#include "Xdg.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace brellow {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHiddenKey = "X-Brellow-Hidden";
constexpr const char* kEntryStem = "brellow-launcher";
constexpr const char* kEntrySuffix = ".desktop";

// Keeps the entry's file beside the item, because callers pass only an index and LIAERemove needs
// the file to delete.
struct ListedItem {
    fs::path file;
    LoginItem item;
};

// The item an entry file stands for; nothing when it is not a login item
// (unreadable, no [Desktop Entry] group, or deleted with Hidden=true).
std::optional<LoginItem> readItem(const fs::path& file)
{
    const SmallFile read = readSmallFile(file.string());
    if (!read.read())
        return std::nullopt;
    const auto entry = desktop::parseDesktopEntry(read.text);
    if (!entry || desktop::isTrue(*entry, "Hidden"))
        return std::nullopt;
    LoginItem item;
    // Two different keys: the standard Hidden drops the entry from the list, while this one only
    // sets a flag on a listed item.
    item.Hidden = desktop::isTrue(*entry, kHiddenKey);
    const auto exec = entry->find("Exec");
    if (exec != entry->end()) {
        const auto arguments = desktop::splitExec(desktop::unescapeValue(exec->second));
        if (arguments && !arguments->empty() && arguments->front().starts_with('/'))
            item.URL = desktop::fileURLForPath(arguments->front());
    }
    return item;
}

Result<void> listItems(std::vector<ListedItem>& listed)
{
    const fs::path folder = autostartFolder();
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error == std::errc::no_such_file_or_directory)
        return {};
    if (error)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "cannot read %1"), folder.string(), error.value());
    std::vector<fs::path> files;
    for (const auto& entry : entries) {
        const fs::path& path = entry.path();
        if (path.extension() == kEntrySuffix && !path.filename().string().starts_with('.'))
            files.push_back(path);
    }
    // Byte order of the names, the order XDG Autostart reads them in.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });
    for (const auto& file : files) {
        if (auto item = readItem(file))
            listed.push_back({file, std::move(*item)});
    }
    return {};
}

// Quotes the program for Exec first and escapes the result second. A $ in the path therefore
// stands as \\$ in the file: quoting adds one backslash and escaping doubles it.
std::string entryText(const std::string& program, bool hidden)
{
    std::ostringstream text;
    text << "[Desktop Entry]\n"
         << "Type=Application\n"
         << "Name=Brellow Launcher\n"
         << "Comment=Starts the Brellow helper, which keeps the Trash small\n"
         << "Exec=" << desktop::escapeValue(desktop::quoteExecArgument(program)) << "\n"
         << "NoDisplay=true\n"
         << "Terminal=false\n"
         << kHiddenKey << "=" << (hidden ? "true" : "false") << "\n";
    return text.str();
}

std::string entryName(int number)
{
    return std::string(kEntryStem) + (number == 1 ? "" : "-" + std::to_string(number)) + kEntrySuffix;
}

} // namespace

fs::path autostartFolder()
{
    const std::string config = xdg::configHome();
    return config.empty() ? fs::path() : fs::path(config) / "autostart";
}

Result<void> LIAECopyLoginItems(std::vector<LoginItem>& items)
{
    std::vector<ListedItem> listed;
    if (auto read = listItems(listed); !read)
        return std::move(read).error();
    items.clear();
    for (auto& entry : listed)
        items.push_back(std::move(entry.item));
    return {};
}

Result<void> LIAEAddURLAtEnd(const std::string& url, bool hidden)
{
    const auto program = desktop::pathForFileURL(url);
    struct stat info {};
    if (!program || ::stat(program->c_str(), &info) != 0)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is missing"), program.value_or(url), ENOENT);
    // A desktop entry is UTF-8 text: another path cannot be written into one.
    if (!isValidUtf8(*program))
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is not UTF-8"), *program, EILSEQ);
    const fs::path folder = autostartFolder();
    if (folder.empty())
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is not known (no home folder)"), "XDG_CONFIG_HOME",
                     ENOENT);
    if (auto made = createDirectoriesAtPath(folder.string(), 0700); !made)
        return std::move(made).error();
    UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot open %1"), folder.string());

    const std::string content = entryText(*program, hidden);
    for (int number = 1; number < 1000; ++number) {
        auto tempName = writeTempFile(folderFd.get(), content);
        if (!tempName)
            return std::move(tempName).error();
        auto moved = moveIntoPlaceWithoutReplacing(folderFd.get(), *tempName, entryName(number));
        if (moved)
            return {};
        if (moved.error().code() != EEXIST)
            return std::move(moved).error();
    }
    return Error(QT_TRANSLATE_NOOP("brellow::Error", "cannot create %1"), (folder / entryName(1000)).string(), EEXIST);
}

Result<void> LIAERemove(int itemIndex, const std::string& expectedURL)
{
    std::vector<ListedItem> listed;
    if (auto read = listItems(listed); !read)
        return std::move(read).error();
    if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= listed.size())
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is missing"), expectedURL, EINVAL);
    // The folder may have changed since the caller listed it: the entry now
    // at that position is read again and removed only when it still starts
    // the expected program.
    const fs::path& file = listed[itemIndex].file;
    const auto current = readItem(file);
    if (!current || current->URL != expectedURL)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 changed meanwhile"), file.string(), ESTALE);
    if (::unlink(file.c_str()) != 0)
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot remove %1"), file.string());
    return {};
}

} // namespace brellow
