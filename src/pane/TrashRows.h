#pragma once
// The Trash page's items, one compact row each, so that a Trash of 100 000
// items costs a few megabytes: dates and sizes are integers, the names are
// bytes in one arena, and the folders (a files/ folder, an item's original
// folder) are interned, since thousands of items share each. An item's
// original path is its original folder and its name, kept whole only where
// it is not. Plain C++: the listing worker builds batches of rows off the
// main thread, and the table's model merges them.

#include "TrashItems.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brellow {

class TrashRows {
public:
    TrashRows();
    TrashRows(const TrashRows& other);
    TrashRows& operator=(const TrashRows& other);
    TrashRows(TrashRows&&) noexcept;
    TrashRows& operator=(TrashRows&&) noexcept;
    ~TrashRows();

    std::size_t size() const { return mRows.size(); }
    bool empty() const { return mRows.empty(); }

    // Adds an item at the end; its files/ path must not be here yet.
    void add(const TrashItem& item);
    // Adds row index of other at the end.
    void add(const TrashRows& other, std::size_t index);
    // Puts row index of other in place of row at (the same files/ path).
    void replace(std::size_t at, const TrashRows& other, std::size_t index);
    // Gives back the room kept for more rows.
    void shrink();
    // Keeps the rows whose keep flag is set, in their order.
    void keepOnly(const std::vector<bool>& keep);

    // The row holding the item at a files/ path.
    std::optional<std::size_t> find(std::string_view path) const;
    // The row of this list holding row index of other's item.
    std::optional<std::size_t> find(const TrashRows& other, std::size_t index) const;
    // Whether row a of this list and row b of other tell the same.
    bool same(std::size_t a, const TrashRows& other, std::size_t b) const;

    TrashItem item(std::size_t index) const;
    // The item's kind and sizes only, no texts: what counting its saving
    // needs, without building its strings.
    TrashItem sizes(std::size_t index) const;
    std::string path(std::size_t index) const;
    std::string originalPath(std::size_t index) const;
    std::string_view fileName(std::size_t index) const;
    std::string_view name(std::size_t index) const;
    // An interned original folder: the same number for the same folder;
    // folderText gives its bytes (empty when unknown).
    std::uint32_t originalFolder(std::size_t index) const { return mRows[index].location; }
    const std::string& folderText(std::uint32_t folder) const { return mStrings[folder]; }
    std::size_t folderCount() const { return mStrings.size(); }

    std::optional<std::time_t> deleted(std::size_t index) const;
    std::optional<std::time_t> changed(std::size_t index) const;
    std::optional<std::uint64_t> size(std::size_t index) const;
    std::optional<std::uint64_t> packedSize(std::size_t index) const;
    // What the item took on disk before it was packed, and what its archive
    // takes (TrashItem's originalDiskSize and packedDiskSize).
    std::optional<std::uint64_t> originalDiskSize(std::size_t index) const;
    std::optional<std::uint64_t> packedDiskSize(std::size_t index) const;
    // Its trash info is there but cannot be read.
    bool infoUnreadable(std::size_t index) const { return mRows[index].more & kInfoUnreadable; }
    bool packed(std::size_t index) const { return mRows[index].flags & kPacked; }
    bool folder(std::size_t index) const { return mRows[index].flags & kFolder; }
    // When the item started to age, as TrashItem::agesFrom.
    std::optional<std::time_t> agesFrom(std::size_t index) const;

private:
    enum Flag : std::uint8_t {
        kDeleted = 1,
        kChanged = 2,
        kSize = 4,
        kPackedSize = 8,
        kPacked = 16,
        kFolder = 32,
        kOriginal = 64,    // the original path is the original folder and the name
        kRootParent = 128, // ... where the folder is the root ("/name")
    };
    // The flags that did not fit in the first byte.
    enum MoreFlag : std::uint8_t { kOriginalDisk = 1, kPackedDisk = 2, kInfoUnreadable = 4 };
    struct Text {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Row {
        std::int64_t deleted = 0;
        std::int64_t changed = 0;
        std::uint64_t size = 0;
        std::uint64_t packedSize = 0;
        std::uint64_t originalDiskSize = 0;
        std::uint64_t packedDiskSize = 0;
        Text fileName;
        Text name;
        Text original;              // only where the original path is not folder and name
        std::uint32_t trash = 0;    // the interned files/ folder
        std::uint32_t location = 0; // the interned original folder; 0 is the empty text
        std::uint8_t flags = 0;
        std::uint8_t more = 0; // MoreFlag
    };
    // A row's optional field: its value where its flag is set.
    template <typename T, typename Field>
    std::optional<T> field(std::size_t index, Field Row::*member, Flag flag) const;
    std::optional<std::uint64_t> moreField(std::size_t index, std::uint64_t Row::*member, MoreFlag flag) const;
    std::string_view text(const Text& text) const { return {mArena.data() + text.offset, text.length}; }
    Text store(std::string_view text);
    std::uint32_t intern(std::string_view text);
    Row rowOf(const TrashItem& item);
    Row copyRow(const TrashRows& other, std::size_t index);
    // The rows by files/ path: an open-addressing table of row numbers + 1
    // (0 is a free slot), at most half full.
    void index(std::uint32_t row);
    void rebuildIndex();
    std::optional<std::size_t> findPath(std::uint32_t trash, std::string_view fileName) const;

    // A deque: growing never copies the rows, so a long listing never holds
    // its rows twice.
    std::deque<Row> mRows;
    std::string mArena;
    std::vector<std::string> mStrings; // the interned folders; 0 is ""
    std::unordered_map<std::string, std::uint32_t> mStringIndex;
    std::array<std::uint32_t, 2> mRecent {}; // the folders interned last (a files/ folder, an original one)
    std::size_t mNextRecent = 0;
    std::vector<std::uint32_t> mSlots;
};

} // namespace brellow
