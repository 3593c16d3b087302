/*
 * Reads the Trash folders into a listing ordered by deletion date and writes its items as
 * tab-separated lines, a JSON array or a terminal table. The listing works in two passes: its
 * constructor reads every entry once, asks a filter whether to keep it and stores only a small
 * record, then forEach reads the kept entries again in sorted order and hands them on. A caller
 * passes those items to a writer's write and calls finish once after the last. The writers share
 * the helpers for expiry, shown names and column widths.
 */
#include "TrashListing.h"

#include "ClockTime.h"
#include "DisplayText.h"
#include "MyExtensions.h"
#include "Settings.h"
#include "Translation.h"
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <climits>
#include <ctime>
#include <cwchar>
#include <limits>

namespace brellow::cli {

namespace {

// The largest value as sort key puts undated items after every dated one.
constexpr std::int64_t kUndated = std::numeric_limits<std::int64_t>::max();

// When the helper removes the item as old, by its own rule; nothing when it
// never does or the item's age is unknown (unknown tells which).
struct Expiry {
    bool unknown = false;
    std::optional<std::time_t> at;
};

// Has three results: unknown set when the item has no age, a time in at when it will expire, and
// neither when it never will. An empty at alone does not mean never, so test unknown first where
// the two must differ.
Expiry expiryOf(const TrashItem& item, const Settings& settings)
{
    const auto from = item.agesFrom();
    if (!from)
        return {true, std::nullopt};
    const auto expires = settings.expiresAt(clockTime(*from));
    return {false, expires ? std::optional(secondsOf(*expires)) : std::nullopt};
}

// Used for the printed name and, through listedName, for the width runList measures, so both see
// the same text. Changing one without the other would misalign the table.
std::string shownName(const TrashItem& item, bool archiveNames)
{
    return displayText(archiveNames ? lastPathComponent(item.path) : item.name);
}

// The line writer's fields stay as scripts have read them: English, sizes
// with a point, dates as trash info writes them.
class LineWriter : public ListWriter {
public:
    LineWriter(std::ostream& out, const Settings& settings, bool archiveNames)
        : mOut(out)
        , mSettings(settings)
        , mArchiveNames(archiveNames)
    {
    }

    void write(const TrashItem& item) override
    {
        mLine = shownName(item, mArchiveNames);
        mLine += '\t';
        // A packed item with both sizes shows them as "packed of original"; with only the
        // archive's size it shows that one. A packed item whose archive size is unknown falls to
        // the last branch and shows its original size, or "-".
        if (item.packed && item.packedSize && item.size)
            mLine += sizeText(*item.packedSize) + " of " + sizeText(*item.size);
        else if (item.packed && item.packedSize)
            mLine += sizeText(*item.packedSize);
        else
            mLine += item.size ? sizeText(*item.size) : "-";
        // "-" for what is unknown, "?" for what an unreadable trash info holds.
        const char* unknown = item.infoUnreadable ? "?" : "-";
        mLine += '\t';
        mLine += item.deleted ? localTimestamp(*item.deleted) : unknown;
        mLine += '\t';
        mLine += item.originalPath.empty() ? unknown : displayText(item.originalPath);
        mLine += '\t';
        const Expiry expiry = expiryOf(item, mSettings);
        // An unknown expiry stays "-" even when the trash info is unreadable; "?" is used only for
        // the date and the path.
        mLine += expiry.unknown ? "-" : expiry.at ? localTimestamp(*expiry.at) : "never";
        mLine += '\n';
        mOut.write(mLine.data(), static_cast<std::streamsize>(mLine.size()));
    }

    void finish() override { mOut.flush(); }

private:
    std::ostream& mOut;
    const Settings& mSettings;
    bool mArchiveNames;
    std::string mLine; // one buffer for every line
};

// A JSON string of text that displayText made: valid UTF-8 without control
// characters, so only the quote and the backslash need escaping.
void appendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    // Going byte by byte is enough, since no byte of a multibyte UTF-8 character equals a quote or
    // backslash. The text a"b\c comes out as "a\"b\\c".
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

class JsonWriter : public ListWriter {
public:
    JsonWriter(std::ostream& out, const Settings& settings) : mOut(out), mSettings(settings) {}

    void write(const TrashItem& item) override
    {
        // The separator goes before each object but the first, so items can be streamed without
        // knowing which is last.
        mText = mFirst ? "[\n  {\n" : ",\n  {\n";
        mFirst = false;
        field("name", displayText(lastPathComponent(item.path)));
        field("itemName", displayText(item.name));
        field("path", displayText(item.path));
        // "size" is what the item takes in the Trash. A packed item of 5000 bytes in an archive of
        // 1200 gives size 1200 and originalSize 5000; the same item unpacked gives size 5000 and
        // originalSize null.
        const auto size = item.packed ? item.packedSize : item.size;
        number("size", size);
        number("originalSize", item.packed ? item.size : std::nullopt);
        field("deletionDate", item.deleted ? std::optional(localTimestamp(*item.deleted)) : std::nullopt);
        field("originalPath", orNothing(displayText(archiveOriginalPath(item))));
        field("itemPath", orNothing(displayText(item.originalPath)));
        const Expiry expiry = expiryOf(item, mSettings);
        // Null stands both for an item that never expires and for one of unknown age.
        field("expires", expiry.at ? std::optional(localTimestamp(*expiry.at)) : std::nullopt);
        // The booleans are written by hand: they take no quotes, and "packed" must end without the
        // comma that field and number add. A new field therefore belongs before it.
        mText += "    \"infoUnreadable\": ";
        mText += item.infoUnreadable ? "true" : "false";
        mText += ",\n    \"packed\": ";
        mText += item.packed ? "true" : "false";
        mText += "\n  }";
        mOut.write(mText.data(), static_cast<std::streamsize>(mText.size()));
    }

    void finish() override
    {
        // With no item written the opening bracket is missing too, so the whole array is written
        // here. Otherwise this closes it, and without this call the JSON stays incomplete.
        mOut << (mFirst ? "[]\n" : "\n]\n");
        mOut.flush();
    }

private:
    static std::optional<std::string> orNothing(std::string text)
    {
        return text.empty() ? std::nullopt : std::optional(std::move(text));
    }

    // The name is copied unescaped, so it must hold no quote or backslash.
    void key(const char* name)
    {
        mText += "    \"";
        mText += name;
        mText += "\": ";
    }

    void field(const char* name, const std::optional<std::string>& value)
    {
        key(name);
        if (value)
            appendJsonString(mText, *value);
        else
            mText += "null";
        mText += ",\n";
    }

    void number(const char* name, std::optional<std::uint64_t> value)
    {
        key(name);
        mText += value ? std::to_string(*value) : "null";
        mText += ",\n";
    }

    std::ostream& mOut;
    const Settings& mSettings;
    bool mFirst = true;
    std::string mText;
};

// The table's columns; Expires only while the settings remove old archives.
enum Column { Name, Size, Packed, Deleted, Expires, Location, ColumnCount };

// Indexed by Column, so the order here must follow the enum's.
constexpr std::array<const char*, ColumnCount> kHeaders {
    QT_TRANSLATE_NOOP("brellow::cli", "Name"),    QT_TRANSLATE_NOOP("brellow::cli", "Size"),
    QT_TRANSLATE_NOOP("brellow::cli", "Packed"),  QT_TRANSLATE_NOOP("brellow::cli", "Deleted"),
    QT_TRANSLATE_NOOP("brellow::cli", "Expires"), QT_TRANSLATE_NOOP("brellow::cli", "Original Location"),
};

// The widest text a size takes: under 1000 bytes in bytes, above in a unit
// with one decimal under 1000 (999 950 bytes are 1.0 MB).
std::size_t widestSize()
{
    std::size_t widest = 0;
    for (std::uint64_t bytes : {std::uint64_t(1), std::uint64_t(999)}) {
        widest = std::max(widest, displayWidth(shownSize(bytes)));
    }
    // Runs for units of 10^3 to 10^15 and stops before 10^18, where unit * 999 would overflow 64
    // bits. Sizes in that last range are covered by the largest 64-bit value, measured after the
    // loop.
    for (std::uint64_t unit = 1000; unit <= std::numeric_limits<std::uint64_t>::max() / 1000; unit *= 1000)
        widest = std::max(widest, displayWidth(shownSize(unit * 999)));
    widest = std::max(widest, displayWidth(shownSize(std::numeric_limits<std::uint64_t>::max())));
    return widest;
}

// The widest text a date takes in the locale: every month (a locale may name
// them), a day and hour of two digits, morning and evening.
std::size_t widestDate()
{
    std::size_t widest = 0;
    for (int month = 0; month < 12; ++month) {
        for (const int hour : {10, 22}) {
            std::tm local {};
            local.tm_year = 2026 - 1900;
            local.tm_mon = month;
            // Day 28 exists in every month, so mktime does not move the date into the next one.
            local.tm_mday = 28;
            local.tm_hour = hour;
            local.tm_min = 58;
            local.tm_sec = 59;
            // Lets mktime find out whether summer time applies; a fixed value could shift the hour
            // away from the 10 or 22 being measured.
            local.tm_isdst = -1;
            widest = std::max(widest, displayWidth(shownDateTime(std::mktime(&local))));
        }
    }
    return widest;
}

// The table for a terminal, written row by row: the names' width comes from
// the first read of the Trash, and every other column is as wide as the
// widest text it can hold, so no row waits for the others.
class TableWriter : public ListWriter {
public:
    // Writes the header row at once, so build it only when a table is really wanted; runList
    // handles an empty Trash before this. The nameWidth must be measured with the same
    // archiveNames, and every width must be set before the first writeRow.
    TableWriter(std::ostream& out, const Settings& settings, bool archiveNames, std::size_t nameWidth)
        : mOut(out)
        , mSettings(settings)
        , mArchiveNames(archiveNames)
        , mExpiring(settings.expiryAge().has_value())
    {
        mNever = translate("brellow::cli", "never");
        std::array<std::string, ColumnCount> headers;
        for (int column = 0; column < ColumnCount; ++column) {
            headers[column] = translate("brellow::cli", kHeaders[column]);
            mWidths[column] = displayWidth(headers[column]);
        }
        mWidths[Name] = std::max(mWidths[Name], nameWidth);
        const std::size_t size = widestSize(), date = widestDate();
        mWidths[Size] = std::max(mWidths[Size], size);
        mWidths[Packed] = std::max(mWidths[Packed], size);
        mWidths[Deleted] = std::max(mWidths[Deleted], date);
        mWidths[Expires] = std::max({mWidths[Expires], date, displayWidth(mNever)});
        writeRow(headers);
    }

    void write(const TrashItem& item) override
    {
        mCells[Name] = shownName(item, mArchiveNames);
        // Here Size is the original size even for a packed item, with the archive's size in the
        // next column, unlike "size" in the JSON. Unknown values leave their cells blank.
        mCells[Size] = item.size ? shownSize(*item.size) : std::string();
        mCells[Packed] = item.packed && item.packedSize ? shownSize(*item.packedSize) : std::string();
        mCells[Deleted] = item.deleted ? shownDateTime(*item.deleted) : std::string();
        const Expiry expiry = expiryOf(item, mSettings);
        mCells[Expires] = expiry.unknown ? std::string() : expiry.at ? shownDateTime(*expiry.at) : mNever;
        mCells[Location] = item.infoUnreadable ? std::string("?") : displayText(item.originalPath);
        writeRow(mCells);
    }

    void finish() override { mOut.flush(); }

private:
    // Sizes stand to the right of their column, the rest to the left; the
    // last column is not padded.
    void writeRow(const std::array<std::string, ColumnCount>& cells)
    {
        mLine.clear();
        for (int column = 0; column < ColumnCount; ++column) {
            if (column == Expires && !mExpiring)
                continue;
            const std::string& text = cells[column];
            // Ends the row, so Location has to stay the last column of the enum.
            if (column == Location) {
                mLine += text;
                break;
            }
            const std::size_t width = displayWidth(text);
            // The widths are unsigned, so the test keeps a text wider than its column from
            // wrapping to a huge padding. A text of 7 columns in a width of 10 gets 3 spaces; one
            // of 12 gets none and pushes the rest of its row right.
            const std::string padding(mWidths[column] > width ? mWidths[column] - width : 0, ' ');
            const bool right = column == Size || column == Packed;
            mLine += right ? padding + text : text + padding;
            mLine += "  ";
        }
        // An empty location would otherwise leave the padding of the columns before it at the end
        // of the line.
        while (!mLine.empty() && mLine.back() == ' ')
            mLine.pop_back();
        mLine += '\n';
        mOut.write(mLine.data(), static_cast<std::streamsize>(mLine.size()));
    }

    std::ostream& mOut;
    const Settings& mSettings;
    bool mArchiveNames;
    bool mExpiring;
    std::string mNever;
    std::array<std::size_t, ColumnCount> mWidths {};
    std::array<std::string, ColumnCount> mCells;
    std::string mLine;
};

} // namespace

// Calls keep exactly once for each item, in reading order and before sorting, so a caller may
// gather facts in it, as runList does with the name width and the matched names.
TrashListing::TrashListing(const std::vector<std::string>& trashFolders,
                           const std::function<bool(const TrashItem&)>& keep)
{
    for (const std::string& path : trashFolders) {
        auto folder = std::make_unique<TrashFolder>(path);
        // Taken before the folder is appended, so it equals the position the folder will have in
        // mFolders.
        const auto index = static_cast<std::uint32_t>(mFolders.size());
        folder->forEachItemName([&](std::string_view name) {
            const TrashItem item = folder->read(name, false);
            if (!keep(item))
                return;
            // The offset is the length of mNames before this name is added, so the record must
            // come first: "a" and then "bcd" get offsets 0 and 2. Offsets stay valid when mNames
            // grows and moves its bytes, which pointers would not.
            mRecords.push_back({item.deleted ? std::int64_t(*item.deleted) : kUndated,
                                static_cast<std::uint32_t>(mNames.size()), index});
            mNames += name;
            mNames += '\0';
        });
        mFolders.push_back(std::move(folder));
    }
    mRecords.shrink_to_fit();
    // A stable sort leaves items with equal dates, and all undated ones, in the order they were
    // read.
    std::stable_sort(mRecords.begin(), mRecords.end(),
                     [](const Record& a, const Record& b) { return a.deleted < b.deleted; });
}

void TrashListing::forEach(const std::function<void(const TrashItem&)>& take) const
{
    for (const Record& record : mRecords) {
        // The view ends at the zero byte stored after each name. An entry that has gone since the
        // first pass is skipped, so fewer items may be handed on than were recorded.
        const TrashItem item = mFolders[record.folder]->read(std::string_view(mNames.data() + record.name));
        // Its own modification time is read whenever the entry is there.
        if (item.changed)
            take(item);
    }
}

// The writer keeps references to out and settings, so both must outlive it; the same holds for the
// other two makers.
std::unique_ptr<ListWriter> lineWriter(std::ostream& out, const Settings& settings, bool archiveNames)
{
    return std::make_unique<LineWriter>(out, settings, archiveNames);
}

std::unique_ptr<ListWriter> jsonWriter(std::ostream& out, const Settings& settings)
{
    return std::make_unique<JsonWriter>(out, settings);
}

std::unique_ptr<ListWriter> tableWriter(std::ostream& out, const Settings& settings, bool archiveNames,
                                        std::size_t nameWidth)
{
    return std::make_unique<TableWriter>(out, settings, archiveNames, nameWidth);
}

std::string listedName(const TrashItem& item, bool archiveNames)
{
    return shownName(item, archiveNames);
}

// Adds the extension of the entry in the Trash to a packed item's path: /data/notes stored as
// notes.7z gives /data/notes.7z. An empty path stays empty instead of becoming a bare extension.
std::string archiveOriginalPath(const TrashItem& item)
{
    if (!item.packed || item.originalPath.empty())
        return item.originalPath;
    return item.originalPath + "." + pathExtension(lastPathComponent(item.path));
}

// Counts terminal columns, not bytes or characters: a combining mark may take none and a wide
// character two.
std::size_t displayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        // At least one byte is consumed each time, so the loop ends even where no sequence is
        // recognised.
        const std::size_t length = std::max<std::size_t>(1, utf8SequenceLength(text, at));
        char32_t code = static_cast<unsigned char>(text[at]);
        if (length > 1) {
            // Strips the length bits from the lead byte. For a sequence of two the mask is 0x1F:
            // bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9.
            code &= 0x7F >> length;
            for (std::size_t i = 1; i < length; ++i)
                code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        // wcwidth knows the characters only in a UTF-8 locale: one column otherwise.
        const int columns = code < 0x80 ? 1 : ::wcwidth(static_cast<wchar_t>(code));
        // A negative result means wcwidth has no width for the character; it counts as one column.
        width += columns < 0 ? 1 : static_cast<std::size_t>(columns);
        at += length;
    }
    return width;
}

} // namespace brellow::cli
