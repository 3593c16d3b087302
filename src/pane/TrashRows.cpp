/*
 * Packs trash items into compact rows and reads them back. A new item goes through rowOf, which
 * puts its texts in one arena and its folders in a table of numbered strings, and then into a hash
 * index that answers look-ups by path. Folder numbers and arena offsets mean something only inside
 * the list that made them, so copying, finding and comparing between two lists goes through the
 * texts. Rows are addressed by position, which stays the same until keepOnly renumbers them.
 */
#include "TrashRows.h"

#include "MyExtensions.h"

#include <functional>
#include <type_traits>

namespace brellow {

namespace {

// Mixes in the folder's number, so that one file name in two files/ folders mostly starts at
// different slots. Folder 0 adds nothing: the hash is then the name's alone.
std::size_t hashOf(std::uint32_t trash, std::string_view fileName)
{
    return std::hash<std::string_view>()(fileName) ^ (std::size_t(trash) * 0x9e3779b97f4a7c15ULL);
}

} // namespace

// The empty text is number 0 from the start, so a row with location 0 reads as an unknown folder
// and mRecent's initial zeros point at a real string.
TrashRows::TrashRows() : mStrings {std::string()}, mStringIndex {{std::string(), 0}} {}

TrashRows::TrashRows(const TrashRows& other) = default;
TrashRows& TrashRows::operator=(const TrashRows& other) = default;
TrashRows::TrashRows(TrashRows&&) noexcept = default;
TrashRows& TrashRows::operator=(TrashRows&&) noexcept = default;
TrashRows::~TrashRows() = default;

// Returns an offset and not a pointer, since the arena may move when it grows. Both numbers have
// 32 bits, which bounds the arena at 4 GiB.
TrashRows::Text TrashRows::store(std::string_view text)
{
    const Text stored {static_cast<std::uint32_t>(mArena.size()), static_cast<std::uint32_t>(text.size())};
    mArena.append(text);
    return stored;
}

std::uint32_t TrashRows::intern(std::string_view text)
{
    // Neighbouring items mostly share their folders: no look-up for those.
    for (const std::uint32_t recent : mRecent) {
        if (mStrings[recent] == text)
            return recent;
    }
    // The next free number is the current size of mStrings. For a folder already known,
    // try_emplace leaves its number alone and added is false.
    const auto [at, added] = mStringIndex.try_emplace(std::string(text), static_cast<std::uint32_t>(mStrings.size()));
    if (added)
        mStrings.emplace_back(text);
    // Only a miss in mRecent writes here, in turn to slot 0 and slot 1, so a files/ folder and an
    // original folder can both stay at hand.
    mRecent[mNextRecent++ % mRecent.size()] = at->second;
    return at->second;
}

// Splits the path at its last slash. With path "/t/files/a.txt.gz" and name "a.txt", trash is the
// number of "/t/files", fileName is "a.txt.gz", and name is the first 5 bytes of that same stored
// text.
TrashRows::Row TrashRows::rowOf(const TrashItem& item)
{
    Row row;
    const std::size_t slash = item.path.rfind('/');
    const std::string_view path = item.path;
    row.trash = intern(slash == std::string::npos ? std::string_view() : path.substr(0, slash));
    row.fileName = store(slash == std::string::npos ? path : path.substr(slash + 1));
    // A packed item's name is mostly its archive's name without the suffix.
    row.name = text(row.fileName).starts_with(item.name) ? Text {row.fileName.offset, std::uint32_t(item.name.size())}
                                                         : store(item.name);
    if (!item.originalPath.empty()) {
        const std::string folder = item.originalFolder();
        row.location = intern(folder);
        // Only a test of length: "/a.txt" has 6 bytes, the name "a.txt" 5. The comparison below
        // decides whether the path really can be rebuilt from its parts; if not, it is stored
        // whole.
        const bool rootParent = item.originalPath.size() == item.name.size() + 1;
        if (item.originalPath == (rootParent ? "/" + item.name : joinPath(folder, item.name)))
            row.flags |= kOriginal | (rootParent ? kRootParent : 0);
        else
            row.original = store(item.originalPath);
    }
    // The flag tells a missing value from a real 0, as the field itself is 0 in both cases.
    const auto put = [&row](auto value, auto& field, Flag flag) {
        if (value) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
            row.flags |= flag;
        }
    };
    put(item.deleted, row.deleted, kDeleted);
    put(item.changed, row.changed, kChanged);
    put(item.size, row.size, kSize);
    put(item.packedSize, row.packedSize, kPackedSize);
    const auto putMore = [&row](const std::optional<std::uint64_t>& value, std::uint64_t& field, MoreFlag flag) {
        if (value) {
            field = *value;
            row.more |= flag;
        }
    };
    putMore(item.originalDiskSize, row.originalDiskSize, kOriginalDisk);
    putMore(item.packedDiskSize, row.packedDiskSize, kPackedDisk);
    if (item.infoUnreadable)
        row.more |= kInfoUnreadable;
    if (item.packed)
        row.flags |= kPacked;
    if (item.folder)
        row.flags |= kFolder;
    return row;
}

// Dates, sizes and flags are copied as they are; the folder numbers and text offsets belong to
// other and are made anew for this list.
TrashRows::Row TrashRows::copyRow(const TrashRows& other, std::size_t index)
{
    const Row& from = other.mRows[index];
    Row row = from;
    row.trash = intern(other.mStrings[from.trash]);
    row.location = intern(other.mStrings[from.location]);
    row.fileName = store(other.text(from.fileName));
    // rowOf gives a name that begins its file name the same offset. Keeping that sharing here
    // avoids storing the name a second time.
    row.name = from.name.offset == from.fileName.offset ? Text {row.fileName.offset, from.name.length}
                                                        : store(other.text(from.name));
    row.original = from.original.length ? store(other.text(from.original)) : Text {};
    return row;
}

// The row must be in mRows before it is indexed, since index reads its texts from there and may
// rebuild the table from all rows.
void TrashRows::add(const TrashItem& item)
{
    mRows.push_back(rowOf(item));
    index(static_cast<std::uint32_t>(mRows.size() - 1));
}

void TrashRows::add(const TrashRows& other, std::size_t index)
{
    mRows.push_back(copyRow(other, index));
    this->index(static_cast<std::uint32_t>(mRows.size() - 1));
}

// The hash index is not touched: it stays right because the new row has the same files/ path as
// the old one.
void TrashRows::replace(std::size_t at, const TrashRows& other, std::size_t index)
{
    // The old texts stay in the arena until the next keepOnly.
    mRows[at] = copyRow(other, index);
}

// Builds a new list and moves it over this one, which also drops arena bytes and folders no kept
// row uses. Rows and folders get new numbers, so numbers held by a caller are void afterwards.
// Rows beyond the end of keep are dropped.
void TrashRows::keepOnly(const std::vector<bool>& keep)
{
    TrashRows kept;
    for (std::size_t i = 0; i < mRows.size(); ++i) {
        if (i < keep.size() && keep[i])
            kept.add(*this, i);
    }
    *this = std::move(kept);
}

void TrashRows::shrink()
{
    mRows.shrink_to_fit();
    mArena.shrink_to_fit();
}

void TrashRows::index(std::uint32_t row)
{
    // Keeps the table at most half full, so that probing always meets a free slot and ends. With
    // 16 slots the eighth row triggers a rebuild: (8 + 1) * 2 is 18. The rebuild already covers
    // the new row, hence the return.
    if ((mRows.size() + 1) * 2 > mSlots.size()) {
        rebuildIndex();
        return;
    }
    const std::size_t mask = mSlots.size() - 1;
    std::size_t slot = hashOf(mRows[row].trash, text(mRows[row].fileName)) & mask;
    while (mSlots[slot] != 0)
        slot = (slot + 1) & mask;
    mSlots[slot] = row + 1;
}

void TrashRows::rebuildIndex()
{
    // The capacity stays a power of two, as the mask needs. For 8 rows it must reach 36, so it
    // doubles from 16 to 64, which lasts until row 32.
    std::size_t capacity = 16;
    while (capacity < (mRows.size() + 1) * 4)
        capacity *= 2;
    mSlots.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (std::uint32_t row = 0; row < mRows.size(); ++row) {
        std::size_t slot = hashOf(mRows[row].trash, text(mRows[row].fileName)) & mask;
        while (mSlots[slot] != 0)
            slot = (slot + 1) & mask;
        mSlots[slot] = row + 1;
    }
}

// Probes the same way as index and rebuildIndex do, and must stay in step with them. A free slot
// ends the search; that holds because slots are never freed one by one.
std::optional<std::size_t> TrashRows::findPath(std::uint32_t trash, std::string_view fileName) const
{
    // No row was indexed yet; a mask made from size 0 would point outside the table.
    if (mSlots.empty())
        return std::nullopt;
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t slot = hashOf(trash, fileName) & mask; mSlots[slot] != 0; slot = (slot + 1) & mask) {
        const Row& row = mRows[mSlots[slot] - 1];
        if (row.trash == trash && text(row.fileName) == fileName)
            return mSlots[slot] - 1;
    }
    return std::nullopt;
}

// Splits the path as rowOf does. A folder that was never interned cannot have a row, so the search
// ends there without adding it.
std::optional<std::size_t> TrashRows::find(std::string_view path) const
{
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    const auto trash = mStringIndex.find(std::string(folder));
    if (trash == mStringIndex.end())
        return std::nullopt;
    return findPath(trash->second, slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::size_t> TrashRows::find(const TrashRows& other, std::size_t index) const
{
    // The same folder may have another number in other, so it is looked up by its text.
    const auto trash = mStringIndex.find(other.mStrings[other.mRows[index].trash]);
    if (trash == mStringIndex.end())
        return std::nullopt;
    return findPath(trash->second, other.fileName(index));
}

// Flags and numbers come first, being cheap to compare. Texts and folders are compared by their
// bytes, as offsets and numbers differ between lists even for equal items.
bool TrashRows::same(std::size_t a, const TrashRows& other, std::size_t b) const
{
    const Row& x = mRows[a];
    const Row& y = other.mRows[b];
    return x.flags == y.flags && x.more == y.more && x.deleted == y.deleted && x.changed == y.changed &&
           x.size == y.size && x.packedSize == y.packedSize && x.originalDiskSize == y.originalDiskSize &&
           x.packedDiskSize == y.packedDiskSize && name(a) == other.name(b) && fileName(a) == other.fileName(b) &&
           mStrings[x.trash] == other.mStrings[y.trash] && mStrings[x.location] == other.mStrings[y.location] &&
           text(x.original) == other.text(y.original);
}

std::string TrashRows::path(std::size_t index) const
{
    const Row& row = mRows[index];
    std::string path = mStrings[row.trash];
    path += '/';
    path += text(row.fileName);
    return path;
}

// The reverse of rowOf: the whole text where one was stored, empty when the path was unknown, and
// otherwise folder and name joined again.
std::string TrashRows::originalPath(std::size_t index) const
{
    const Row& row = mRows[index];
    if (!(row.flags & kOriginal))
        return std::string(text(row.original));
    return joinPath(row.flags & kRootParent ? std::string() : mStrings[row.location], std::string(text(row.name)));
}

// The view points into the arena: adding or replacing rows may move the bytes, so it must not be
// kept across such a call.
std::string_view TrashRows::fileName(std::size_t index) const
{
    return text(mRows[index].fileName);
}

std::string_view TrashRows::name(std::size_t index) const
{
    return text(mRows[index].name);
}

template <typename T, typename Field>
std::optional<T> TrashRows::field(std::size_t index, Field Row::*member, Flag flag) const
{
    const Row& row = mRows[index];
    return row.flags & flag ? std::optional<T>(static_cast<T>(row.*member)) : std::nullopt;
}

std::optional<std::time_t> TrashRows::deleted(std::size_t index) const
{
    return field<std::time_t>(index, &Row::deleted, kDeleted);
}

std::optional<std::time_t> TrashRows::changed(std::size_t index) const
{
    return field<std::time_t>(index, &Row::changed, kChanged);
}

std::optional<std::uint64_t> TrashRows::size(std::size_t index) const
{
    return field<std::uint64_t>(index, &Row::size, kSize);
}

std::optional<std::uint64_t> TrashRows::packedSize(std::size_t index) const
{
    return field<std::uint64_t>(index, &Row::packedSize, kPackedSize);
}

std::optional<std::uint64_t> TrashRows::moreField(std::size_t index, std::uint64_t Row::*member, MoreFlag flag) const
{
    const Row& row = mRows[index];
    return row.more & flag ? std::optional<std::uint64_t>(row.*member) : std::nullopt;
}

std::optional<std::uint64_t> TrashRows::originalDiskSize(std::size_t index) const
{
    return moreField(index, &Row::originalDiskSize, kOriginalDisk);
}

std::optional<std::uint64_t> TrashRows::packedDiskSize(std::size_t index) const
{
    return moreField(index, &Row::packedDiskSize, kPackedDisk);
}

// The deletion date counts; the change date stands in where there is none. Nothing comes back when
// both are missing.
std::optional<std::time_t> TrashRows::agesFrom(std::size_t index) const
{
    const auto when = deleted(index);
    return when ? when : changed(index);
}

TrashItem TrashRows::sizes(std::size_t index) const
{
    TrashItem item;
    item.size = size(index);
    item.packedSize = packedSize(index);
    item.originalDiskSize = originalDiskSize(index);
    item.packedDiskSize = packedDiskSize(index);
    item.packed = packed(index);
    item.folder = folder(index);
    return item;
}

TrashItem TrashRows::item(std::size_t index) const
{
    TrashItem item = sizes(index);
    item.path = path(index);
    item.name = std::string(name(index));
    item.originalPath = originalPath(index);
    item.deleted = deleted(index);
    item.changed = changed(index);
    item.infoUnreadable = infoUnreadable(index);
    return item;
}

} // namespace brellow
