#pragma once
// What the helper remembers of the archives it packed, so that it can tell
// one again after another program has restored it out of the Trash (its
// trash info is gone by then): where the archive lay and where its info said
// it came from, its size and modification time, and its item's size. Kept in
// $XDG_STATE_HOME/brellow/packed-archives across runs of the helper.
//
// The record may hold a hundred thousand archives (years of use). In memory it
// keeps only what every notification needs, about 32 bytes an archive: the
// hash of its name, its folder, its inode and where its whole record lies in
// the state file, which is appended to as archives come and go and rewritten
// whole, without the records that went, now and then.

#include "Error.h"
#include "UniqueFd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brellow {

struct PackedArchive {
    std::string archivePath; // in a Trash folder's files/
    std::string target;      // its trash info's Path, absolute: where a restore puts it
    std::uint64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeMicroseconds = 0; // a copy to another file system may keep no more
    std::uint64_t originalSize = 0;     // X-Brellow-OriginalSize
    std::uint64_t inode = 0;            // of the archive in files/; 0 when not known
    // The archive left the Trash and nothing that could be it stood at its
    // target yet: looked for once more at the next pass.
    bool awaited = false;
    bool operator==(const PackedArchive&) const = default;
};

// What an archive-named entry of files/ is to the helper.
struct DescribedArchive {
    enum class Kind {
        Packed,  // its trash info carries X-Brellow-OriginalSize: archive holds it
        Foreign, // its trash info was read and does not: someone's own archive
        Unknown, // no archive name, no regular file, or no readable trash info (yet)
    };
    Kind kind = Kind::Unknown;
    PackedArchive archive; // for Packed; archivePath and inode for Foreign too
};
DescribedArchive describeArchive(const std::string& archivePath);

// The archives this helper's own passes moved into place (their trash info
// written by writeArchiveInfo), until the restore watch has taken them into
// the record. Outside the home Trash only these are recorded: a volume's
// trash info is anyone's to write. Safe from any thread.
void noteOwnArchive(const std::string& archivePath);
void dropOwnArchive(const std::string& archivePath);
// True once for an archive noted and not dropped since.
bool takeOwnArchive(const std::string& archivePath);

// Where the state file lies; empty when no home is known.
std::string packedArchivesPath();

class PackedArchiveRecord {
public:
    enum class Seen {
        Unknown,  // no record of that name
        Same,     // recorded, same inode
        Replaced, // recorded, but another file stands there now
    };

    // Reads the state file (this format or the earlier one of whole records,
    // which is rewritten in this one at the next save). What cannot be read
    // back (a file cut short by a crash) ends the reading there.
    void load();

    // The whole record of the archive at archivePath (Packed or awaited), or
    // nothing; an archive known as someone else's (Foreign) gives nothing.
    std::optional<PackedArchive> find(const std::string& archivePath);
    bool knows(const std::string& archivePath) const;
    // Records the archive, in place of any record of the same path.
    void add(const PackedArchive& archive);
    // Remembers an archive that is not the helper's, so that its trash info
    // is not read again while it stays.
    void addForeign(const std::string& archivePath, std::uint64_t inode);
    void forget(const std::string& archivePath);
    // Every archive awaited (whole).
    std::vector<PackedArchive> awaited();
    std::size_t size() const;

    // A look over the Trash folders: beginScan, then see() for every archive
    // name listed, then the archives of the listed folders that were not seen
    // (awaited ones included), whole; records of someone else's archives that
    // went are forgotten. Folders not listed (an unmounted volume) keep theirs.
    void beginScan();
    void scanned(const std::string& folder);
    Seen see(const std::string& folder, std::string_view name, std::uint64_t inode);
    // The same for a whole listing at once (a hundred thousand names cost
    // one sort, not a search each): marks seen what is recorded under its
    // name and inode, and gives the hashes of the other names (nameHash()),
    // sorted, for see() to look at one by one.
    struct Listed {
        std::uint64_t nameHash = 0;
        std::uint64_t inode = 0;
    };
    std::vector<std::uint64_t> seeListing(const std::string& folder, std::vector<Listed> listed);
    static std::uint64_t nameHash(std::string_view name);
    std::vector<PackedArchive> unseen();

    // Writes what changed to the state file (synced: with its folder, before
    // it returns), rewriting it whole when it holds more records that went
    // than ones that stay, or was of the earlier format.
    Result<void> save(bool synced);

private:
    enum class Kind : std::uint8_t { Packed, Awaited, Foreign, Gone };
    struct Entry {
        std::uint64_t nameHash = 0;
        std::uint64_t inode = 0;
        std::uint64_t offset = 0; // of its whole record in the state file (or in mPending)
        std::uint32_t folder = 0; // in mFolders
        Kind kind = Kind::Packed;
        bool seen = false;
        auto key() const { return std::pair(folder, nameHash); }
    };

    std::uint32_t folderIndex(std::string_view folder);
    std::optional<std::uint32_t> knownFolder(std::string_view folder) const;
    Entry* lookup(std::string_view archivePath);
    const Entry* lookup(std::string_view archivePath) const;
    const Entry* lookupIn(std::uint32_t folder, std::string_view name) const;
    void insert(Entry entry);
    void append(Kind kind, const PackedArchive& archive);
    void appendForget(std::uint64_t offset);
    std::optional<PackedArchive> recordAt(std::uint64_t offset);
    void mergeRecent();
    void forEachEntry(const auto& call);
    Result<void> rewrite();
    Result<void> appendPending(bool synced);
    void loadEarlierFormat(const std::string& path);

    std::vector<std::string> mFolders;
    std::vector<bool> mScannedFolders;
    std::vector<Entry> mEntries;   // sorted by key
    std::vector<Entry> mRecent;    // added since the last merge, unsorted
    std::size_t mLive = 0;         // records that stay
    std::size_t mRecords = 0;      // records in the file and mPending, forgets included
    UniqueFd mFile;                // the state file as last read or written
    std::uint64_t mFileLength = 0; // its bytes that hold whole records
    std::string mPending;          // records not written yet, from mFileLength on
    bool mRewrite = false;         // the file must be written whole
    bool mUnsynced = false;        // appended to since its last sync
};

} // namespace brellow
