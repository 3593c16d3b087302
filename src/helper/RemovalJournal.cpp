#include "RemovalJournal.h"

#include "StateFiles.h"

#include <cstdlib>
#include <string_view>

namespace brellow::removaljournal {

namespace {

constexpr const char* kNoteName = "removal-in-progress";
// Paths may hold any byte but NUL, which ends each field.
constexpr char kSeparator = '\0';
// A note begins with this field (never an absolute path); each removal then
// has four fields: the two paths, the archive's inode and its size. A note of
// an earlier version has no such field and two paths per removal.
constexpr std::string_view kVersion = "2";

std::vector<std::string> fieldsOf(const std::string& text)
{
    std::vector<std::string> fields;
    for (std::size_t at = 0, end; (end = text.find(kSeparator, at)) != std::string::npos; at = end + 1)
        fields.push_back(text.substr(at, end - at));
    return fields;
}

std::uint64_t number(const std::string& field)
{
    return std::strtoull(field.c_str(), nullptr, 10);
}

} // namespace

bool begin(const std::vector<Removal>& removals)
{
    std::string text = std::string(kVersion) + kSeparator;
    for (const auto& removal : removals) {
        text += removal.entryPath + kSeparator + removal.archivePath + kSeparator;
        text += std::to_string(removal.archiveInode) + kSeparator + std::to_string(removal.archiveSize) + kSeparator;
    }
    return statefiles::write(kNoteName, text);
}

bool begin(const Removal& removal)
{
    return begin(std::vector<Removal> {removal});
}

void end()
{
    statefiles::remove(kNoteName);
}

std::vector<Removal> pending()
{
    std::vector<Removal> removals;
    const std::vector<std::string> fields = fieldsOf(statefiles::read(kNoteName).value_or(""));
    const bool current = !fields.empty() && fields.front() == kVersion;
    const std::size_t width = current ? 4 : 2;
    // A damaged removal ends the reading; what came before counts.
    for (std::size_t at = current ? 1 : 0; at + width <= fields.size(); at += width) {
        if (fields[at].empty() || fields[at + 1].empty())
            break;
        Removal removal {fields[at], fields[at + 1]};
        if (current) {
            removal.archiveInode = static_cast<ino_t>(number(fields[at + 2]));
            removal.archiveSize = number(fields[at + 3]);
        }
        removals.push_back(std::move(removal));
    }
    return removals;
}

} // namespace brellow::removaljournal
