#pragma once
// What `brellow list` shows of the items in the Trash folders. Each folder is
// read once by descriptor; ordering by deletion date keeps one small record
// per item (its date and its name in one buffer), and each item is read again
// and written out as it comes, so that a Trash of any size costs little
// memory.

#include "TrashItems.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace brellow {
struct Settings;
}

namespace brellow::cli {

class TrashListing {
public:
    // Reads the items of the files/ folders that keep takes (keep sees an
    // item read without its sizes), ordered by deletion date, oldest first,
    // items without a readable date last, each group in listing order.
    TrashListing(const std::vector<std::string>& trashFolders, const std::function<bool(const TrashItem&)>& keep);
    TrashListing(const TrashListing&) = delete;
    TrashListing& operator=(const TrashListing&) = delete;

    std::size_t size() const { return mRecords.size(); }
    // Hands each item, read again with its sizes, in order; an item that has
    // gone meanwhile is left out.
    void forEach(const std::function<void(const TrashItem&)>& take) const;

private:
    struct Record {
        std::int64_t deleted; // INT64_MAX without a readable date
        std::uint32_t name;   // offset of its NUL-ended name in mNames
        std::uint32_t folder; // index in mFolders
    };

    std::vector<std::unique_ptr<TrashFolder>> mFolders; // open for the second read
    std::string mNames;
    std::vector<Record> mRecords;
};

// Writes listed items one by one and what ends the listing.
class ListWriter {
public:
    virtual ~ListWriter() = default;
    virtual void write(const TrashItem& item) = 0;
    virtual void finish() = 0;
};

// One line per item, fields separated by tabs (see the list command's help),
// in English with sizes and dates as scripts read them.
std::unique_ptr<ListWriter> lineWriter(std::ostream& out, const Settings& settings, bool archiveNames);
// A JSON array of objects, each written as it comes.
std::unique_ptr<ListWriter> jsonWriter(std::ostream& out, const Settings& settings);
// A table with a header and aligned columns in the user's language, for a
// terminal; nameWidth is the display width of the widest name listed
// (listedName), known from the first read.
std::unique_ptr<ListWriter> tableWriter(std::ostream& out, const Settings& settings, bool archiveNames,
                                        std::size_t nameWidth);

// The name an item is listed by: its own, or with archiveNames its name in
// files/; shown escaped.
std::string listedName(const TrashItem& item, bool archiveNames);

// The archive's own original path of a packed item (the item's with the
// archive's suffix, as its trash info records it); any other item's own.
std::string archiveOriginalPath(const TrashItem& item);

// The columns a terminal shows a text in: wide characters take two,
// combining marks none.
std::size_t displayWidth(const std::string& text);

} // namespace brellow::cli
