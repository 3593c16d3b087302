#include "Preferences.h"

#include "Error.h"
#include "Log.h"
#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "SmallFile.h"
#include "UniqueFd.h"
#include "WriteAll.h"
#include "Xdg.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace brellow {

namespace fs = std::filesystem;
using nlohmann::json;

PrefValue PrefValue::fromBool(bool value)
{
    PrefValue result;
    result.kind = Kind::Boolean;
    result.boolean = value;
    return result;
}

PrefValue PrefValue::fromInt(std::int32_t value)
{
    PrefValue result;
    result.kind = Kind::Number;
    result.number = value;
    return result;
}

PrefValue PrefValue::fromString(std::string value)
{
    PrefValue result;
    result.kind = Kind::String;
    result.string = std::move(value);
    return result;
}

namespace {

constexpr auto kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr auto kInt32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t saturate(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    if (whole >= static_cast<double>(kInt32Max))
        return kInt32Max;
    if (whole <= static_cast<double>(kInt32Min))
        return kInt32Min;
    return static_cast<std::int32_t>(whole);
}

std::int32_t numberFromJson(const json& value)
{
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        return n > static_cast<std::uint64_t>(kInt32Max) ? kInt32Max : static_cast<std::int32_t>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n > kInt32Max)
            return kInt32Max;
        if (n < kInt32Min)
            return kInt32Min;
        return static_cast<std::int32_t>(n);
    }
    return saturate(value.get<double>());
}

PrefValue valueFromJson(const json& value)
{
    if (value.is_boolean())
        return PrefValue::fromBool(value.get<bool>());
    if (value.is_number())
        return PrefValue::fromInt(numberFromJson(value));
    if (value.is_string())
        return PrefValue::fromString(value.get<std::string>());
    return {};
}

// Other has no form of its own in the file; it is stored as null, which reads
// back as Other.
json jsonFromValue(const PrefValue& value)
{
    switch (value.kind) {
    case PrefValue::Kind::Boolean: return value.boolean;
    case PrefValue::Kind::Number: return value.number;
    case PrefValue::Kind::String: return value.string;
    case PrefValue::Kind::Other: break;
    }
    return nullptr;
}

std::map<std::string, PrefValue> valuesFromObject(const json& object)
{
    std::map<std::string, PrefValue> values;
    for (const auto& [key, value] : object.items())
        values.emplace(key, valueFromJson(value));
    return values;
}

// Why a settings file or folder at path with this owner and mode must not be
// used: another user could put settings there (an archive format, an age that
// expires everything). Nothing when it may be used.
std::optional<Error> untrustedBecause(const fs::path& path, uid_t owner, mode_t mode)
{
    if (owner != ::getuid())
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is not the user's"), path.string());
    if ((mode & S_IWOTH) != 0)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is writable by others"), path.string());
    return std::nullopt;
}

// The settings folder's problem, if any; a missing folder has none.
std::optional<Error> folderProblem(const fs::path& folder)
{
    // Without a home there is no settings folder; a relative one would be
    // taken in whatever folder the program runs in.
    if (!folder.is_absolute())
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is not known (no home folder)"), folder.string());
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0)
        return std::nullopt;
    return untrustedBecause(folder, info.st_uid, info.st_mode);
}

struct FileContent {
    enum class Status { Missing, Read, Failed, Unusable };
    Status status = Status::Missing;
    std::string text;
    int error = 0;
    std::optional<Error> problem; // why an Unusable file is not read
};

// The settings file, read at most 1 MiB, never through a link and never
// blocking; a file that is not a plain file, too large, not the user's or
// writable by others is Unusable, and is handled like a damaged one.
FileContent readStoreFile(const fs::path& file)
{
    const SmallFile read = readSmallFile(file.string());
    FileContent content;
    switch (read.status) {
    case SmallFile::Status::Missing: return content;
    case SmallFile::Status::Failed:
        content.status = FileContent::Status::Failed;
        content.error = read.error;
        return content;
    case SmallFile::Status::NotPlain:
    case SmallFile::Status::TooLarge:
        content.status = FileContent::Status::Unusable;
        content.problem = read.problem(file.string());
        return content;
    case SmallFile::Status::Read: break;
    }
    if (auto problem = untrustedBecause(file, read.owner, read.mode)) {
        content.status = FileContent::Status::Unusable;
        content.problem = std::move(problem);
        return content;
    }
    content.status = FileContent::Status::Read;
    content.text = read.text;
    return content;
}

struct ParsedStore {
    json object = json::object();
    std::optional<Error> damage; // why it is damaged, when it is
};

// An empty file holds nothing to lose, so it is not counted as damaged.
ParsedStore parseStore(const fs::path& file, const FileContent& content)
{
    ParsedStore parsed;
    if (content.status == FileContent::Status::Unusable) {
        parsed.damage = content.problem;
        return parsed;
    }
    const std::string& text = content.text;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return parsed;
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        parsed.damage = Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is not a JSON object"), file.string());
        return parsed;
    }
    parsed.object = std::move(value);
    return parsed;
}

// Creates the folder and any missing parents with mode 0700 (set explicitly,
// so a restrictive umask cannot leave a folder we cannot use). Folders that
// already exist keep their mode.
bool makeFolder(const fs::path& folder)
{
    const auto made = createDirectoriesAtPath(folder.string(), 0700);
    if (made)
        return true;
    logLine("Cannot create the settings folder " + escapedString(made.error().file()) + ": " +
            errnoText(made.error().code()));
    return false;
}

// Opens the lock file and waits for the exclusive lock. The descriptor is
// close-on-exec so a spawned child never keeps the lock alive. A link is not
// followed (nothing is created at its target) and only a plain file is
// locked: opening a FIFO would block.
Result<UniqueFd> lockStore(const fs::path& lockFile)
{
    const char* const kCannotLock = QT_TRANSLATE_NOOP("brellow::Error", "it cannot be opened or locked");
    UniqueFd fd(::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!fd.valid())
        return Error::fromErrno(kCannotLock, lockFile.string());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "it is not a plain file"), lockFile.string());
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return Error::fromErrno(kCannotLock, lockFile.string());
    }
    return fd;
}

// Moves a damaged file out of the way under the first free name among
// <file>.bad, <file>.bad.1, <file>.bad.2, ... so no earlier copy is replaced.
// Runs under the store's lock, so no other flush can take the name meanwhile.
bool setAsideDamaged(const fs::path& file)
{
    constexpr int kMaxCopies = 1000;
    for (int copy = 0; copy < kMaxCopies; ++copy) {
        std::string candidate = file.string() + ".bad";
        if (copy > 0)
            candidate += "." + std::to_string(copy);
        struct stat info {};
        if (::lstat(candidate.c_str(), &info) == 0)
            continue;
        if (errno != ENOENT)
            break;
        if (::rename(file.c_str(), candidate.c_str()) != 0)
            break;
        logLine("Set aside the damaged settings file " + escapedString(file.string()) + " as " +
                escapedString(candidate));
        return true;
    }
    logLine("Cannot set aside the damaged settings file " + escapedString(file.string()));
    return false;
}

// Lays the pending values over what the file holds and writes the result,
// first setting a damaged file aside.
bool writeMerged(const fs::path& file, ParsedStore& parsed,
                 const std::map<std::string, std::optional<PrefValue>>& pending)
{
    if (parsed.damage && !setAsideDamaged(file))
        return false;
    for (const auto& [key, value] : pending) {
        if (value)
            parsed.object[key] = jsonFromValue(*value);
        else
            parsed.object.erase(key);
    }
    // Invalid UTF-8 cannot be stored in JSON; it is replaced rather than
    // making the whole flush fail.
    const auto written = replaceFile(file.parent_path().string(), file.filename().string(),
                                     parsed.object.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
    if (!written)
        logLine("Cannot write the settings file " + escapedString(file.string()) + ": " + written.error().message());
    return written.has_value();
}

// Never destroyed, so stores stay valid for detached threads while the
// process exits.
struct Registry {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<Preferences>> stores;
};

Registry& registry()
{
    union Holder {
        Registry value;
        Holder() : value() {}
        ~Holder() {}
    };
    static Holder holder;
    return holder.value;
}

} // namespace

Preferences& Preferences::forAppID(const std::string& appID)
{
    Registry& shared = registry();
    std::lock_guard guard(shared.lock);
    auto& store = shared.stores[appID];
    if (!store)
        store = std::make_unique<Preferences>(defaultFolder(), appID);
    return *store;
}

fs::path Preferences::defaultFolder()
{
    const std::string config = xdg::configHome();
    return config.empty() ? fs::path() : fs::path(config) / "brellow";
}

Preferences::Preferences(fs::path folder, std::string appID)
    : mFolder(std::move(folder))
    , mFile(mFolder / (appID + ".json"))
    , mAppID(std::move(appID))
{
}

std::optional<PrefValue> Preferences::copyAppValue(const std::string& key)
{
    std::lock_guard guard(mLock);
    loadIfNeeded();
    return inMemory(key);
}

std::map<std::string, PrefValue> Preferences::copyAllValues()
{
    std::lock_guard guard(mLock);
    loadIfNeeded();
    return mValues;
}

void Preferences::setAppValue(const std::string& key, PrefValue value)
{
    std::lock_guard guard(mLock);
    loadIfNeeded();
    mValues[key] = std::move(value);
    mPending.insert(key);
}

void Preferences::removeAppValue(const std::string& key)
{
    std::lock_guard guard(mLock);
    loadIfNeeded();
    mValues.erase(key);
    mPending.insert(key);
}

bool Preferences::synchronize()
{
    std::lock_guard flushGuard(mFlushLock);
    const Changes pending = pendingSnapshot();

    if (!pending.empty() && !makeFolder(mFolder))
        return false;
    if (const auto problem = folderProblem(mFolder)) {
        noteUnusableFolder(*problem);
        adoptFlushed({}, {});
        return false;
    }
    const fs::path lockFile = mFolder / (mAppID + ".json.lock");
    const auto lock = lockStore(lockFile);
    // The lock only guards read-merge-write; a plain reload may go without it
    // (renames make every read whole), so a reader never creates the folder
    // and still reloads from a folder it cannot write.
    if (!lock && !pending.empty()) {
        logLine("Cannot lock the settings file " + escapedString(lockFile.string()) + ": " + lock.error().message());
        return false;
    }

    const FileContent content = readStoreFile(mFile);
    if (content.status == FileContent::Status::Failed) {
        logLine("Cannot read the settings file " + escapedString(mFile.string()) + ": " + errnoText(content.error));
        return false;
    }
    ParsedStore parsed = parseStore(mFile, content);
    noteDamage(parsed.damage);

    if (!pending.empty() && !writeMerged(mFile, parsed, pending))
        return false;
    adoptFlushed(valuesFromObject(parsed.object), pending);
    return true;
}

void Preferences::discardPending()
{
    std::lock_guard guard(mLock);
    mPending.clear();
    mValues.clear();
    mLoaded = false;
}

void Preferences::loadIfNeeded()
{
    if (mLoaded)
        return;
    mLoaded = true;
    if (const auto problem = folderProblem(mFolder)) {
        noteUnusableFolder(*problem);
        return;
    }
    const FileContent content = readStoreFile(mFile);
    if (content.status == FileContent::Status::Failed) {
        logLine("Cannot read the settings file " + escapedString(mFile.string()) + ": " + errnoText(content.error));
        return;
    }
    const ParsedStore parsed = parseStore(mFile, content);
    noteDamage(parsed.damage);
    mValues = valuesFromObject(parsed.object);
}

std::optional<PrefValue> Preferences::inMemory(const std::string& key) const
{
    const auto found = mValues.find(key);
    if (found == mValues.end())
        return std::nullopt;
    return found->second;
}

Preferences::Changes Preferences::pendingSnapshot()
{
    std::lock_guard guard(mLock);
    Changes pending;
    for (const auto& key : mPending)
        pending.emplace(key, inMemory(key));
    return pending;
}

void Preferences::adoptFlushed(Values flushed, const Changes& written)
{
    std::lock_guard guard(mLock);
    for (auto key = mPending.begin(); key != mPending.end();) {
        const auto current = inMemory(*key);
        const auto sent = written.find(*key);
        if (sent != written.end() && sent->second == current) {
            key = mPending.erase(key);
            continue;
        }
        if (current)
            flushed[*key] = *current;
        else
            flushed.erase(*key);
        ++key;
    }
    mValues = std::move(flushed);
    mLoaded = true;
}

// One log line when the file turns out damaged, not one per flush.
void Preferences::noteDamage(const std::optional<Error>& problem)
{
    const bool wasReported = mDamageReported.exchange(problem.has_value());
    if (problem && !wasReported)
        logLine("The settings file " + problem->message() + "; it reads as empty and is set aside at the next change");
}

// One log line while the folder stays unusable.
void Preferences::noteUnusableFolder(const Error& problem)
{
    if (!mFolderReported.exchange(true))
        logLine("The settings folder " + problem.message() + "; the defaults are used");
}

} // namespace brellow
