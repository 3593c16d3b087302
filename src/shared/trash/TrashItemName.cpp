/*
 * Gives the name of the item inside a marked archive. The stored Path decides when it ends in the
 * archive's extension; otherwise the archive's own name is trimmed.
 */
#include "TrashItemName.h"

#include "MyExtensions.h"

namespace brellow {

namespace {

// "NAME N" less " N": the number packing adds when the first name was taken.
std::string withoutPackingNumber(const std::string& stem)
{
    const auto space = stem.rfind(' ');
    // Only a blank followed by nothing but digits is cut, so " 2" and "notes " stay whole.
    if (space == std::string::npos || space == 0 || space + 1 == stem.size() ||
        stem.find_first_not_of("0123456789", space + 1) != std::string::npos)
        return stem;
    return stem.substr(0, space);
}

} // namespace

std::string trashItemName(const std::string& archiveName, const std::optional<std::string>& storedPath, bool marked)
{
    if (!marked || !isArchiveName(archiveName))
        return archiveName;
    const std::string extension = "." + pathExtension(archiveName);
    if (storedPath) {
        const std::string name = lastPathComponent(*storedPath);
        // A Path named just ".zip" is passed over, as it would leave an empty name.
        if (name.size() > extension.size() && name.ends_with(extension))
            return name.substr(0, name.size() - extension.size());
    }
    return withoutPackingNumber(archiveName.substr(0, archiveName.size() - extension.size()));
}

} // namespace brellow
