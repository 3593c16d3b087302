/*
 * Keeps a lasting record of the archives in the Trash folders as a file that grows by appended
 * records, where a removal is itself a record. Memory holds one small entry per archive (folder,
 * name hash, inode, offset of its record); paths and sizes are read back from the file, or from
 * the bytes still pending, when asked for. load builds the entries, add and forget queue records,
 * and save appends them or rewrites the file without the dead ones. A scan runs as beginScan, then
 * scanned with see or seeListing for the folders, then unseen. Apart from this, a locked set
 * shared by the process holds the paths noted as its own.
 */
#include "PackedArchives.h"

#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "SmallFile.h"
#include "StateFiles.h"
#include "TrashInfo.h"
#include "WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <endian.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <mutex>
#include <set>

namespace brellow {

namespace {

constexpr const char* kStateName = "packed-archives";

// The state file: this line, then records one after another. A record is its
// fields, each ended by a NUL byte; the first names its kind, the last is a
// checksum (16 hex digits of FNV-1a over the record's bytes before it), so
// that a record cut short or never written whole by a crash is seen as such.
//   packed|awaited, archive path, target, size, mtime seconds, microseconds, original size, inode
//   foreign, archive path, inode
//   forget, offset of the record that went
constexpr std::string_view kMagic = "brellow packed archives 2\n";
constexpr std::string_view kPacked = "packed";
constexpr std::string_view kAwaited = "awaited";
constexpr std::string_view kForeign = "foreign";
constexpr std::string_view kForget = "forget";
// Longer paths than this are not recorded; nor read back, so that a damaged
// file cannot make the reader hold much.
constexpr std::size_t kMaxField = 8192;
// Room for two paths of full length plus the kind, the numbers, the checksum and their NULs, so
// one read of this size from a record's offset covers it whole.
constexpr std::size_t kMaxRecord = 2 * kMaxField + 256;
constexpr std::size_t kChecksumDigits = 16;
constexpr std::size_t kReadChunk = 256 * 1024;
// New entries are searched one by one until they are merged into the sorted ones; this bounds that
// search.
constexpr std::size_t kMergeAfter = 4096;
// Above this many records, the file is rewritten when those that went outnumber those that stay.
constexpr std::size_t kRewriteAbove = 1024;

constexpr std::uint64_t kFnvOffset = 1469598103934665603ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// A record's checksum: FNV-1a over its bytes taken eight at a time (as
// little-endian words, the last one padded with zeros), then its length. A
// byte at a time would cost a start of the helper more than all else.
std::uint64_t checksumOf(std::string_view bytes)
{
    std::uint64_t hash = kFnvOffset;
    const auto mixWord = [&hash](std::uint64_t word) {
        hash ^= le64toh(word);
        hash *= kFnvPrime;
    };
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        mixWord(word);
    }
    // Zero to seven bytes are left here. Ten bytes make one full word and a word of two bytes and
    // six zeros; sixteen make two full words and then a word of zeros, which is mixed in as well.
    std::uint64_t last = 0;
    std::memcpy(&last, bytes.data() + at, bytes.size() - at);
    mixWord(last);
    // The padding alone would give a text and the same text with a zero byte added the same hash;
    // the length tells them apart.
    hash ^= bytes.size();
    hash *= kFnvPrime;
    return hash;
}

// Hashes a file name for the entries in memory. These values are not written to the file, and
// nameHash hands out the same function, so hashes made by a caller for seeListing compare with the
// stored ones.
std::uint64_t fnv(std::string_view bytes)
{
    std::uint64_t hash = kFnvOffset;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= kFnvPrime;
    }
    return hash;
}

// Accepts a number only when it fills the whole text: an empty field, "12a" and a value too large
// for the type are all refused.
template <typename Number>
bool parseNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// A path cannot contain a NUL byte, so the terminator needs no escaping.
void addField(std::string& record, std::string_view field)
{
    record += field;
    record += '\0';
}

// start is where the record begins within the text, since the pending text usually holds other
// records before it. The checksum covers the fields from there on with their NULs, and must be
// added last.
void addChecksum(std::string& record, std::size_t start)
{
    char digits[kChecksumDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(checksumOf(std::string_view(record).substr(start))));
    addField(record, std::string_view(digits, kChecksumDigits));
}

// Gives the folder and the name as views into path, which must outlive them: "/a/b.zip" gives "/a"
// and "b.zip". Without a slash the folder is empty.
std::pair<std::string_view, std::string_view> splitPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {std::string_view(), path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

enum class RecordKind { Packed, Awaited, Foreign, Forget };

// A record with its values converted and its strings copied, so unlike RecordFields it may outlive
// the bytes it was read from.
struct ParsedRecord {
    RecordKind kind = RecordKind::Packed;
    PackedArchive archive;
    std::uint64_t forgotten = 0; // for Forget: the offset of the record that went
    std::size_t length = 0;
};

// Incomplete means that the bytes ended before the record did, so reading more may complete it;
// Bad means that no further bytes can help.
enum class Parse { Complete, Incomplete, Bad };

// The fields of one record at the start of bytes, its checksum checked.
struct RecordFields {
    RecordKind kind = RecordKind::Packed;
    std::array<std::string_view, 9> field;
    std::size_t length = 0;
};

// Cuts one record into fields without copying. The number of fields is unknown until the first one
// is read, so the loop starts out wanting one and the kind raises that to 9, 4 or 3. On Complete,
// length reaches past the NUL of the checksum, to where the next record starts.
Parse splitRecord(std::string_view bytes, RecordFields& record)
{
    std::size_t count = 0;
    std::size_t wanted = 1;
    std::size_t at = 0;
    while (count < wanted) {
        const std::size_t end = bytes.find('\0', at);
        // An unended field already over the limit is Bad rather than Incomplete, or load would go
        // on filling its buffer in search of a NUL.
        if (end == std::string_view::npos)
            return bytes.size() - at > kMaxField ? Parse::Bad : Parse::Incomplete;
        if (end - at > kMaxField)
            return Parse::Bad;
        record.field[count++] = bytes.substr(at, end - at);
        at = end + 1;
        if (count > 1)
            continue;
        const std::string_view kind = record.field[0];
        if (kind == kPacked || kind == kAwaited) {
            record.kind = kind == kPacked ? RecordKind::Packed : RecordKind::Awaited;
            wanted = 9;
        } else if (kind == kForeign) {
            record.kind = RecordKind::Foreign;
            wanted = 4;
        } else if (kind == kForget) {
            record.kind = RecordKind::Forget;
            wanted = 3;
        } else {
            return Parse::Bad;
        }
    }
    const std::string_view checksum = record.field[count - 1];
    // The checksum is a view into bytes, so the distance between the two pointers is the number of
    // bytes it covers.
    const std::size_t checked = static_cast<std::size_t>(checksum.data() - bytes.data());
    std::uint64_t stored = 0;
    // The length is tested first and the parse must reach the end, so exactly 16 hex digits pass
    // before the values are compared.
    if (checksum.size() != kChecksumDigits ||
        std::from_chars(checksum.data(), checksum.data() + checksum.size(), stored, 16).ptr !=
            checksum.data() + checksum.size() ||
        stored != checksumOf(bytes.substr(0, checked)))
        return Parse::Bad;
    record.length = at;
    return Parse::Complete;
}

// The inode of an archive's record (the field before the checksum), or the
// offset a forget names.
bool parseLastNumber(const RecordFields& fields, std::uint64_t& value)
{
    const std::size_t count = fields.kind == RecordKind::Forget ? 3 : fields.kind == RecordKind::Foreign ? 4 : 9;
    return parseNumber(fields.field[count - 2], value);
}

// One record at the start of bytes, whole.
Parse parseRecord(std::string_view bytes, ParsedRecord& record)
{
    RecordFields fields;
    if (const Parse split = splitRecord(bytes, fields); split != Parse::Complete)
        return split;
    record = ParsedRecord {};
    record.kind = fields.kind;
    record.length = fields.length;
    PackedArchive& archive = record.archive;
    const auto& field = fields.field;
    // A forget carries no archive, only the offset of the record it cancels.
    if (fields.kind == RecordKind::Forget)
        return parseLastNumber(fields, record.forgotten) ? Parse::Complete : Parse::Bad;
    archive.archivePath = field[1];
    if (archive.archivePath.empty() || !parseLastNumber(fields, archive.inode))
        return Parse::Bad;
    // A foreign record ends with the inode; it has no target, size or times to read.
    if (fields.kind == RecordKind::Foreign)
        return Parse::Complete;
    archive.awaited = fields.kind == RecordKind::Awaited;
    archive.target = field[2];
    if (archive.target.empty() || !parseNumber(field[3], archive.size) ||
        !parseNumber(field[4], archive.mtimeSeconds) || !parseNumber(field[5], archive.mtimeMicroseconds) ||
        !parseNumber(field[6], archive.originalSize))
        return Parse::Bad;
    return Parse::Complete;
}

// The earlier format: records of seven fields, each ended by a NUL byte
// (packed|awaited, archive path, target, size, seconds, microseconds, original size).
std::vector<PackedArchive> parseEarlierFormat(const std::string& text)
{
    std::vector<PackedArchive> archives;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
        fields.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
        // Seven fields make a record, so one with a bad number is left out and the next still
        // starts at the right field. Fields left over at the end, from a file cut short, are
        // dropped.
        if (fields.size() < 7)
            continue;
        PackedArchive archive;
        archive.awaited = fields[0] == kAwaited;
        archive.archivePath = fields[1];
        archive.target = fields[2];
        if (!archive.archivePath.empty() && !archive.target.empty() && parseNumber(fields[3], archive.size) &&
            parseNumber(fields[4], archive.mtimeSeconds) && parseNumber(fields[5], archive.mtimeMicroseconds) &&
            parseNumber(fields[6], archive.originalSize))
            archives.push_back(std::move(archive));
        fields.clear();
    }
    return archives;
}

// The paths noted as this process's own archives. It is kept apart from PackedArchiveRecord and
// has its own lock, which each access below takes.
struct OwnArchives {
    std::mutex lock;
    std::set<std::string> paths;
};

OwnArchives& ownArchives()
{
    static OwnArchives own;
    return own;
}

} // namespace

// Empty when there is no state folder; load then stops early and rewrite returns an error.
std::string packedArchivesPath()
{
    const std::string folder = statefiles::folder();
    return folder.empty() ? folder : joinPath(folder, kStateName);
}

// Builds the record of an archive from the file itself and its trash info. The kind is set only on
// the two ways out that found enough: Foreign when the info names no original size, Packed when
// all values are there. On the other returns it keeps its default, even where some of the
// archive's fields are already filled in.
DescribedArchive describeArchive(const std::string& archivePath)
{
    DescribedArchive described;
    if (!isArchiveName(lastPathComponent(archivePath)))
        return described;
    struct stat status {};
    // lstat does not follow a symbolic link, so a link with an archive's name is turned down as
    // not a regular file.
    if (::lstat(archivePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return described;
    const auto info = trashinfo::readItemInfo(archivePath);
    if (!info)
        return described;
    PackedArchive& archive = described.archive;
    archive.archivePath = archivePath;
    archive.inode = status.st_ino;
    if (!info->originalSize) {
        described.kind = DescribedArchive::Kind::Foreign;
        return described;
    }
    archive.target = trashinfo::originalLocation(archivePath, info->path);
    // The limit of the reader is applied here already: a record with a longer path would be
    // written and then read back as Bad.
    if (archive.target.empty() || archive.target.size() > kMaxField || archivePath.size() > kMaxField)
        return described;
    archive.size = static_cast<std::uint64_t>(status.st_size);
    archive.mtimeSeconds = status.st_mtim.tv_sec;
    // Nanoseconds are cut, not rounded: 123456789 becomes 123456. A comparison with a file's time
    // has to cut in the same way.
    archive.mtimeMicroseconds = status.st_mtim.tv_nsec / 1000;
    archive.originalSize = *info->originalSize;
    described.kind = DescribedArchive::Kind::Packed;
    return described;
}

void noteOwnArchive(const std::string& archivePath)
{
    std::lock_guard lock(ownArchives().lock);
    ownArchives().paths.insert(archivePath);
}

void dropOwnArchive(const std::string& archivePath)
{
    std::lock_guard lock(ownArchives().lock);
    ownArchives().paths.erase(archivePath);
}

// Asks and removes in one step under the lock, so a noted path gives true once, to one caller,
// however often it was noted before.
bool takeOwnArchive(const std::string& archivePath)
{
    std::lock_guard lock(ownArchives().lock);
    return ownArchives().paths.erase(archivePath) > 0;
}

// --- the record in memory ---

std::uint32_t PackedArchiveRecord::folderIndex(std::string_view folder)
{
    if (const auto known = knownFolder(folder))
        return *known;
    mFolders.emplace_back(folder);
    // One flag per folder, at the same index as its name; the two vectors must grow together.
    mScannedFolders.push_back(false);
    return static_cast<std::uint32_t>(mFolders.size() - 1);
}

std::optional<std::uint32_t> PackedArchiveRecord::knownFolder(std::string_view folder) const
{
    // A handful: the home Trash and one per volume.
    for (std::size_t i = mFolders.size(); i-- > 0;) {
        if (mFolders[i] == folder)
            return static_cast<std::uint32_t>(i);
    }
    return std::nullopt;
}

const PackedArchiveRecord::Entry* PackedArchiveRecord::lookup(std::string_view archivePath) const
{
    // Only folders met before have an index, so an unknown folder ends the search without hashing
    // the name.
    const auto [folder, name] = splitPath(archivePath);
    const auto index = knownFolder(folder);
    return index ? lookupIn(*index, name) : nullptr;
}

const PackedArchiveRecord::Entry* PackedArchiveRecord::lookupIn(std::uint32_t folder, std::string_view name) const
{
    // An entry holds the hash of its name, not the name, so a match here means the same folder and
    // the same hash. find goes on to compare the path in the record.
    const auto key = std::pair(folder, fnv(name));
    // Newest first, and before the merged entries. Gone entries are passed over, because an
    // archive forgotten and added again may have both a dead and a live entry under one key.
    for (auto it = mRecent.rbegin(); it != mRecent.rend(); ++it) {
        if (it->key() == key && it->kind != Kind::Gone)
            return &*it;
    }
    // Only the key of this probe entry counts; its inode and offset are fillers.
    const auto range = std::equal_range(mEntries.begin(), mEntries.end(), Entry {key.second, 0, 0, key.first},
                                        [](const Entry& a, const Entry& b) { return a.key() < b.key(); });
    for (auto it = range.first; it != range.second; ++it) {
        if (it->kind != Kind::Gone)
            return &*it;
    }
    return nullptr;
}

PackedArchiveRecord::Entry* PackedArchiveRecord::lookup(std::string_view archivePath)
{
    return const_cast<Entry*>(std::as_const(*this).lookup(archivePath));
}

void PackedArchiveRecord::insert(Entry entry)
{
    // An archive added in the middle of a scan would otherwise be reported by unseen, though it
    // has only just been recorded.
    entry.seen = true;
    mRecent.push_back(entry);
    ++mLive;
    // The merge moves entries to new storage, so a pointer from lookup does not outlive an insert.
    if (mRecent.size() >= kMergeAfter)
        mergeRecent();
}

// Brings the recent entries into the sorted ones and drops the Gone ones from both. Afterwards
// mRecent is empty and mEntries is ordered by key, with the folder before the hash, which the
// binary searches in lookupIn and seeListing rely on. The offsets are left as they are.
void PackedArchiveRecord::mergeRecent()
{
    const auto gone = [](const Entry& entry) { return entry.kind == Kind::Gone; };
    const auto byKey = [](const Entry& a, const Entry& b) { return a.key() < b.key(); };
    std::erase_if(mRecent, gone);
    std::sort(mRecent.begin(), mRecent.end(), byKey);
    std::vector<Entry> merged;
    merged.reserve(mEntries.size() + mRecent.size() -
                   static_cast<std::size_t>(std::count_if(mEntries.begin(), mEntries.end(), gone)));
    for (const Entry& entry : mEntries) {
        if (!gone(entry))
            merged.push_back(entry);
    }
    // Two sorted runs now lie end to end, with middle at the start of the second, which is what
    // inplace_merge needs.
    const auto middle = merged.insert(merged.end(), mRecent.begin(), mRecent.end());
    std::inplace_merge(merged.begin(), middle, merged.end(), byKey);
    mEntries = std::move(merged);
    // Assigning {} would keep what it holds.
    std::vector<Entry>().swap(mRecent);
}

// The call may change an entry but must not insert one or merge, as that would move the vectors
// under the loop. appendForget is allowed, since it touches only the pending text and the record
// count.
void PackedArchiveRecord::forEachEntry(const auto& call)
{
    for (Entry& entry : mEntries)
        call(entry);
    for (Entry& entry : mRecent)
        call(entry);
}

void PackedArchiveRecord::append(Kind kind, const PackedArchive& archive)
{
    // The place the record will have once it is written. With 1000 bytes in the file and 200
    // pending it is 1200: recordAt looks at 200 in the pending text now, and at 1200 in the file
    // after the append, with no change to the entry.
    const std::uint64_t offset = mFileLength + mPending.size();
    const std::size_t start = mPending.size();
    if (kind == Kind::Foreign) {
        addField(mPending, kForeign);
        addField(mPending, archive.archivePath);
        addField(mPending, std::to_string(archive.inode));
    } else {
        addField(mPending, kind == Kind::Awaited ? kAwaited : kPacked);
        addField(mPending, archive.archivePath);
        addField(mPending, archive.target);
        // The order of the fields is the format: parseRecord reads them back by position, with the
        // inode last before the checksum.
        for (const std::uint64_t number :
             {archive.size, static_cast<std::uint64_t>(archive.mtimeSeconds),
              static_cast<std::uint64_t>(archive.mtimeMicroseconds), archive.originalSize, archive.inode})
            addField(mPending, std::to_string(number));
    }
    addChecksum(mPending, start);
    ++mRecords;
    const auto [folder, name] = splitPath(archive.archivePath);
    insert(Entry {fnv(name), archive.inode, offset, folderIndex(folder), kind});
}

// Adds to the record count but makes no entry, so forgets bring the next rewrite nearer. The
// caller marks the entry Gone and lowers mLive.
void PackedArchiveRecord::appendForget(std::uint64_t offset)
{
    const std::size_t start = mPending.size();
    addField(mPending, kForget);
    addField(mPending, std::to_string(offset));
    addChecksum(mPending, start);
    ++mRecords;
}

std::optional<PackedArchive> PackedArchiveRecord::recordAt(std::uint64_t offset)
{
    ParsedRecord record;
    // From the file's end onwards the record is still in memory, waiting for a save.
    if (offset >= mFileLength) {
        const std::size_t at = static_cast<std::size_t>(offset - mFileLength);
        if (at >= mPending.size() || parseRecord(std::string_view(mPending).substr(at), record) != Parse::Complete)
            return std::nullopt;
        return std::move(record.archive);
    }
    // The record's length is not known in advance, so the longest possible one is read, or what is
    // left of the file. Bytes of later records are ignored by parseRecord.
    std::string bytes(std::min<std::uint64_t>(kMaxRecord, mFileLength - offset), '\0');
    const ssize_t count = ::pread(mFile.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count <= 0)
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(count));
    if (parseRecord(bytes, record) != Parse::Complete)
        return std::nullopt;
    return std::move(record.archive);
}

std::optional<PackedArchive> PackedArchiveRecord::find(const std::string& archivePath)
{
    const Entry* entry = lookup(archivePath);
    // A foreign archive has nothing to give back but its path and inode, so find returns nothing
    // for it while knows returns true.
    if (!entry || entry->kind == Kind::Foreign)
        return std::nullopt;
    auto archive = recordAt(entry->offset);
    // The hash of the name found it; the record itself must name it.
    if (!archive || archive->archivePath != archivePath)
        return std::nullopt;
    return archive;
}

bool PackedArchiveRecord::knows(const std::string& archivePath) const
{
    return lookup(archivePath) != nullptr;
}

void PackedArchiveRecord::add(const PackedArchive& archive)
{
    // The old record of the same path goes first, so that a path has one live entry. Its forget
    // lands in the file ahead of the new record.
    forget(archive.archivePath);
    append(archive.awaited ? Kind::Awaited : Kind::Packed, archive);
}

void PackedArchiveRecord::addForeign(const std::string& archivePath, std::uint64_t inode)
{
    forget(archivePath);
    PackedArchive archive;
    archive.archivePath = archivePath;
    archive.inode = inode;
    append(Kind::Foreign, archive);
}

void PackedArchiveRecord::forget(const std::string& archivePath)
{
    Entry* entry = lookup(archivePath);
    if (!entry)
        return;
    // The entry is only marked; it keeps its place in the sorted order until the next merge
    // removes it. The forget record does the same for the next load, where the old record is still
    // in the file.
    appendForget(entry->offset);
    entry->kind = Kind::Gone;
    --mLive;
}

std::vector<PackedArchive> PackedArchiveRecord::awaited()
{
    std::vector<PackedArchive> archives;
    forEachEntry([&](const Entry& entry) {
        if (entry.kind != Kind::Awaited)
            return;
        // An entry whose record cannot be read back is left out.
        if (auto archive = recordAt(entry.offset)) {
            archive->awaited = true;
            archives.push_back(std::move(*archive));
        }
    });
    return archives;
}

std::size_t PackedArchiveRecord::size() const
{
    return mLive;
}

// Starts a scan by clearing what the last one saw. Entries and folders both start as not seen, and
// unseen needs both marks to tell a vanished archive from a folder nobody looked into.
void PackedArchiveRecord::beginScan()
{
    forEachEntry([](Entry& entry) { entry.seen = false; });
    std::fill(mScannedFolders.begin(), mScannedFolders.end(), false);
}

void PackedArchiveRecord::scanned(const std::string& folder)
{
    // folderIndex gives a new folder its index and flag here, so a first scan of a folder works as
    // well.
    mScannedFolders[folderIndex(folder)] = true;
}

PackedArchiveRecord::Seen PackedArchiveRecord::see(const std::string& folder, std::string_view name,
                                                   std::uint64_t inode)
{
    const auto index = knownFolder(folder);
    Entry* entry = index ? const_cast<Entry*>(lookupIn(*index, name)) : nullptr;
    if (!entry)
        return Seen::Unknown;
    // Marked even when the file turns out to be another one: the name is still there, so unseen
    // must not report it as vanished.
    entry->seen = true;
    if (entry->inode == inode)
        return Seen::Same;
    // A listing's inode may not be the one stat gives (an overlay file system).
    const std::string path = joinPath(folder, std::string(name));
    struct stat status {};
    // Only a failed lstat or an inode that still differs makes it Replaced.
    return ::lstat(path.c_str(), &status) == 0 && status.st_ino == entry->inode ? Seen::Same : Seen::Replaced;
}

std::uint64_t PackedArchiveRecord::nameHash(std::string_view name)
{
    return fnv(name);
}

// Matches a whole folder listing against the entries in one walk over two sorted lists and
// returns, in ascending order, the hashes it could not match. A name with another inode is among
// them and its entry stays unseen, since no lstat is made here; see does that for a single name.
std::vector<std::uint64_t> PackedArchiveRecord::seeListing(const std::string& folder, std::vector<Listed> listed)
{
    std::vector<std::uint64_t> others;
    const auto index = knownFolder(folder);
    if (!index) {
        for (const Listed& name : listed)
            others.push_back(name.nameHash);
        std::sort(others.begin(), others.end());
        return others;
    }
    // The walk below goes over mEntries alone, so entries still in mRecent would be missed.
    mergeRecent();
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.nameHash < b.nameHash; });
    const auto byFolder = [](const Entry& entry, std::uint32_t folder) { return entry.folder < folder; };
    // Comparing the folder alone is enough to find its first entry, because the folder is the
    // first part of the sort key.
    auto entry = std::lower_bound(mEntries.begin(), mEntries.end(), *index, byFolder);
    for (const Listed& name : listed) {
        // With entries 3, 7, 9 and listed hashes 3, 8, 9 of equal inodes, 3 matches, 8 moves past
        // 3 and 7 and goes to others, and 9 matches. The entry 7 stays unseen.
        while (entry != mEntries.end() && entry->folder == *index &&
               (entry->nameHash < name.nameHash || entry->kind == Kind::Gone))
            ++entry;
        if (entry != mEntries.end() && entry->folder == *index && entry->nameHash == name.nameHash &&
            entry->inode == name.inode)
            entry->seen = true;
        else
            others.push_back(name.nameHash);
    }
    return others;
}

// Returns the recorded archives that the scan missed, but only from folders marked as scanned, so
// those on a volume that is not mounted are kept. Packed and awaited ones stay in the record until
// forget is called for them.
std::vector<PackedArchive> PackedArchiveRecord::unseen()
{
    std::vector<PackedArchive> archives;
    forEachEntry([&](Entry& entry) {
        if (entry.seen || entry.kind == Kind::Gone || !mScannedFolders[entry.folder])
            return;
        // Nothing is to be told about a foreign archive, so it is forgotten right here and not
        // returned.
        if (entry.kind == Kind::Foreign) {
            appendForget(entry.offset);
            entry.kind = Kind::Gone;
            --mLive;
            return;
        }
        if (auto archive = recordAt(entry.offset)) {
            archive->awaited = entry.kind == Kind::Awaited;
            archives.push_back(std::move(*archive));
        }
    });
    return archives;
}

// --- the state file ---

void PackedArchiveRecord::load()
{
    *this = PackedArchiveRecord {};
    // Set even without a file, so that the offsets of new records leave room for the header line
    // that rewrite puts first.
    mFileLength = kMagic.size();
    const std::string path = packedArchivesPath();
    if (path.empty())
        return;
    // Opened for writing too, since the same descriptor is kept for later appends.
    UniqueFd file(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        // With no usable file to append to, the next save creates one.
        mRewrite = true;
        return;
    }
    std::string buffer(kMagic.size(), '\0');
    const ssize_t head = ::pread(file.get(), buffer.data(), buffer.size(), 0);
    if (head != static_cast<ssize_t>(kMagic.size()) || buffer != kMagic) {
        loadEarlierFormat(path);
        return;
    }
    // Streamed: the file may be tens of megabytes; what is held is its records' entries.
    std::uint64_t offset = kMagic.size();
    // From here on buffer holds the start of a record not yet complete, and offset is the place in
    // the file of its first byte.
    buffer.clear();
    std::vector<std::uint64_t> forgotten;
    std::vector<char> chunk(kReadChunk);
    bool ended = false;
    while (!ended) {
        const ssize_t count =
            ::pread(file.get(), chunk.data(), chunk.size(), static_cast<off_t>(offset + buffer.size()));
        // A read error ends the loop just as the end of the file does.
        if (count <= 0)
            ended = true;
        else
            buffer.append(chunk.data(), static_cast<std::size_t>(count));
        std::size_t at = 0;
        RecordFields record;
        Parse parse = Parse::Complete;
        while (at < buffer.size() &&
               (parse = splitRecord(std::string_view(buffer).substr(at), record)) == Parse::Complete) {
            std::uint64_t number = 0;
            // Only the path and the last number are checked here; the other fields wait until
            // recordAt parses the record in full.
            if (!parseLastNumber(record, number) || (record.kind != RecordKind::Forget && record.field[1].empty())) {
                parse = Parse::Bad;
                break;
            }
            if (record.kind == RecordKind::Forget) {
                forgotten.push_back(number);
            } else {
                const auto [folder, name] = splitPath(record.field[1]);
                const Kind kind = record.kind == RecordKind::Foreign   ? Kind::Foreign
                                  : record.kind == RecordKind::Awaited ? Kind::Awaited
                                                                       : Kind::Packed;
                // Pushed directly and not through insert, whose merge would sort by key. The
                // search for forgotten records below needs the order of the offsets.
                mRecent.push_back(Entry {fnv(name), number, offset + at, folderIndex(folder), kind});
            }
            ++mRecords;
            at += record.length;
        }
        // Moves on by whole records; the rest stays in the buffer and the next chunk is added to
        // it.
        offset += at;
        buffer.erase(0, at);
        // An incomplete record is normal at the end of a chunk, and a fault only when no more
        // bytes come.
        if (parse == Parse::Bad || (ended && !buffer.empty())) {
            // Cut short, or damaged: what follows cannot be trusted.
            mRewrite = true;
            break;
        }
    }
    // Records come in the order they were written: each forget names an earlier one.
    for (const std::uint64_t gone : forgotten) {
        const auto found = std::lower_bound(mRecent.begin(), mRecent.end(), gone,
                                            [](const Entry& entry, std::uint64_t at) { return entry.offset < at; });
        if (found != mRecent.end() && found->offset == gone)
            found->kind = Kind::Gone;
    }
    // Counted after the forgets have been applied and before the merge, which throws the Gone
    // entries away.
    mLive = static_cast<std::size_t>(
        std::count_if(mRecent.begin(), mRecent.end(), [](const Entry& entry) { return entry.kind != Kind::Gone; }));
    mergeRecent();
    mEntries.shrink_to_fit();
    mFile = std::move(file);
    // The end of the last whole record. A damaged tail lies beyond it and is left behind by the
    // rewrite that mRewrite asks for.
    mFileLength = offset;
}

void PackedArchiveRecord::loadEarlierFormat(const std::string& path)
{
    // The old file is not kept open: add puts its archives into the pending text in the new
    // format, and the next save writes them to a new file.
    mRewrite = true;
    const SmallFile file = readSmallFile(path);
    if (!file.read())
        return;
    for (PackedArchive& archive : parseEarlierFormat(file.text)) {
        // That format kept no inode: the archive's own, while it lies there.
        struct stat status {};
        if (::lstat(archive.archivePath.c_str(), &status) == 0)
            archive.inode = status.st_ino;
        add(archive);
    }
}

Result<void> PackedArchiveRecord::save(bool synced)
{
    // Forgets and the records they cancel both count as dead. With 3000 records, 1400 live ones
    // lead to a rewrite (3000 > 2800), while 1600 do not. The floor of 1024 spares small files
    // from frequent rewrites.
    if (mRewrite || (mRecords > kRewriteAbove && mRecords > 2 * mLive))
        return rewrite();
    return appendPending(synced);
}

Result<void> PackedArchiveRecord::appendPending(bool synced)
{
    const std::string path = packedArchivesPath();
    const char* const cannotWrite = QT_TRANSLATE_NOOP("brellow::Error", "cannot write %1");
    // The file is still the one read: another hand may have removed or replaced it.
    struct stat named {};
    struct stat held {};
    // The inode and device tell whether the name still leads to the open file, and the size
    // whether it ends where the entries expect. A partly failed append makes the size differ too,
    // so the save after it rewrites instead of writing behind half a record.
    if (::stat(path.c_str(), &named) != 0 || ::fstat(mFile.get(), &held) != 0 || named.st_ino != held.st_ino ||
        named.st_dev != held.st_dev || static_cast<std::uint64_t>(held.st_size) != mFileLength)
        return rewrite();
    if (!mPending.empty()) {
        // On an error the pending text and the length stay as they were, so nothing queued is lost
        // and recordAt still finds it in memory.
        if (const int error = writeAll(mFile.get(), mPending.data(), mPending.size(), static_cast<off_t>(mFileLength)))
            return Error(cannotWrite, path, error);
        // The length grows by just what leaves the pending text, which keeps the offsets already
        // handed out correct.
        mFileLength += mPending.size();
        std::string().swap(mPending);
        mUnsynced = true;
    }
    // mUnsynced remembers appends saved without a sync, so a later synced save flushes them even
    // when it has nothing to write itself.
    if (!synced || !mUnsynced)
        return {};
    if (::fdatasync(mFile.get()) != 0)
        return Error::fromErrno(cannotWrite, path);
    mUnsynced = false;
    return {};
}

// The records that stay, in their order, into a new file that replaces the
// old one: written, synced, renamed, and the folder synced.
Result<void> PackedArchiveRecord::rewrite()
{
    const std::string folder = statefiles::folder();
    const std::string path = packedArchivesPath();
    const char* const cannotReplace = QT_TRANSLATE_NOOP("brellow::Error", "cannot replace %1");
    if (folder.empty())
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "no folder is known for %1"), kStateName);
    if (auto made = createDirectoriesAtPath(folder); !made)
        return std::move(made).error();
    const UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory)
        return Error::fromErrno(cannotReplace, path);
    // Made in the same folder, so that the rename stays within one file system and replaces the
    // old file in one step.
    auto temporary = writeTempFile(directory.get(), std::string(kMagic), false);
    if (!temporary)
        return Error(cannotReplace, path).because(std::move(temporary).error());
    // The error number is taken as an argument, before unlinkat can change errno.
    const auto fail = [&](int error) {
        ::unlinkat(directory.get(), temporary->c_str(), 0);
        return Error(cannotReplace, path, error);
    };
    UniqueFd file(::openat(directory.get(), temporary->c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!file)
        return fail(errno);

    // Drops the Gone entries and gathers the rest in mEntries, which then must not change while
    // order points into it.
    mergeRecent();
    std::vector<Entry*> order;
    order.reserve(mEntries.size());
    for (Entry& entry : mEntries)
        order.push_back(&entry);
    // By offset, the records keep the order they were written in, with those from the file ahead
    // of the pending ones.
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });
    // The new offsets are held apart until the rename has succeeded. On an earlier failure the
    // entries still fit the old file and the pending text, and a later save can try again.
    std::vector<std::uint64_t> offsets(order.size());
    std::string out;
    std::uint64_t length = kMagic.size();
    // written counts the bytes already in the new file, length also those waiting in out.
    std::uint64_t written = length;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Entry& entry = *order[i];
        std::string_view bytes;
        std::string read;
        ParsedRecord record;
        if (entry.offset >= mFileLength) {
            bytes = std::string_view(mPending).substr(static_cast<std::size_t>(entry.offset - mFileLength));
        } else {
            read.resize(std::min<std::uint64_t>(kMaxRecord, mFileLength - entry.offset));
            const ssize_t count = ::pread(mFile.get(), read.data(), read.size(), static_cast<off_t>(entry.offset));
            read.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
            bytes = read;
        }
        // A live record that cannot be read back stops the rewrite, so the old file stays in place
        // instead of being replaced by one that lacks it.
        if (parseRecord(bytes, record) != Parse::Complete)
            return fail(EIO);
        // If records of 100 bytes lie at 26, 126 and 226 and the middle one is gone, the other two
        // get the offsets 26 and 126.
        offsets[i] = length;
        out.append(bytes.substr(0, record.length));
        length += record.length;
        if (out.size() >= kReadChunk) {
            if (const int error = writeAll(file.get(), out.data(), out.size(), static_cast<off_t>(written)))
                return fail(error);
            written += out.size();
            out.clear();
        }
    }
    if (const int error = writeAll(file.get(), out.data(), out.size(), static_cast<off_t>(written)))
        return fail(error);
    // The contents must be on disk before the rename, or a crash could leave the name on a file
    // without them.
    if (::fsync(file.get()) != 0)
        return fail(errno);
    if (::renameat(directory.get(), temporary->c_str(), directory.get(), kStateName) != 0)
        return fail(errno);
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i]->offset = offsets[i];
    // Offsets, file and length change together, and the pending text is dropped because its live
    // records are now in the file. An error from the folder's sync below comes after this switch,
    // so the new file stays in use.
    mFile = std::move(file);
    mFileLength = length;
    std::string().swap(mPending);
    // No forgets were copied and no entry is Gone, so both counts start out equal.
    mRecords = mLive = order.size();
    mRewrite = false;
    mUnsynced = false;
    // The rename is an entry of the folder: only its sync makes it survive a crash.
    if (::fsync(directory.get()) != 0)
        return Error::fromErrno(cannotReplace, path);
    return {};
}

} // namespace brellow
