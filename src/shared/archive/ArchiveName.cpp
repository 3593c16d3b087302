/*
 * Builds the numbered archive names and recognises them again by comparing text alone, without
 * looking at the disk.
 */
#include "ArchiveName.h"

namespace brellow {

std::string archiveNameFor(std::string_view item, unsigned number, std::string_view extension)
{
    std::string name(item);
    if (number > 0)
        name += " " + std::to_string(number);
    name += ".";
    name += extension;
    return name;
}

bool isArchiveNameFor(std::string_view archiveName, std::string_view item)
{
    const auto dot = archiveName.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == archiveName.size())
        return false;
    const std::string_view stem = archiveName.substr(0, dot);
    if (stem == item)
        return true;
    // " N": one or more digits after a space, as the numbered names have.
    if (!stem.starts_with(item) || stem.size() < item.size() + 2 || stem[item.size()] != ' ')
        return false;
    // For the item "notes", "notes 12.zip" matches and "notes 1a.zip" does not; "notes .zip"
    // already failed the length test, having no digit.
    return stem.find_first_not_of("0123456789", item.size() + 1) == std::string_view::npos;
}

} // namespace brellow
