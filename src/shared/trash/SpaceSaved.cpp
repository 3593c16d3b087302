/*
 * Adds up what archives free into a Savings that the caller carries from one call to the next. The
 * item overload picks a pair of sizes and hands it to the overload that subtracts; savingsOf feeds
 * it from archive paths, and savedText words the total.
 */
#include "SpaceSaved.h"

#include "MyExtensions.h"
#include "TrashItems.h"
#include "Translation.h"

#include <optional>

namespace brellow {

void countSaving(Savings& savings, std::uint64_t originalSize, std::uint64_t archiveSize)
{
    // An archive of 588 bytes for an item of 100 adds -488.
    savings.bytes += static_cast<std::int64_t>(originalSize) - static_cast<std::int64_t>(archiveSize);
    ++savings.archives;
}

void countSaving(Savings& savings, const TrashItem& item)
{
    if (!item.packed)
        return;
    // Blocks are set against blocks and bytes against bytes, never mixed. With neither pair
    // complete the item is left out of the archive count too.
    if (item.originalDiskSize && item.packedDiskSize)
        countSaving(savings, *item.originalDiskSize, *item.packedDiskSize);
    else if (item.size && item.packedSize)
        countSaving(savings, *item.size, *item.packedSize);
}

Savings savingsOf(const std::vector<std::string>& archivePaths)
{
    Savings savings;
    // The archives come folder by folder: each folder is opened once.
    std::optional<TrashFolder> folder;
    for (const std::string& archive : archivePaths) {
        const std::string parent = parentPath(archive);
        if (!folder || folder->path() != parent)
            folder.emplace(parent);
        countSaving(savings, folder->read(lastPathComponent(archive)));
    }
    return savings;
}

std::string savedText(const Savings& savings)
{
    const int archives = countArgument(savings.archives);
    // A total of zero still reads as "Saved".
    if (savings.bytes < 0)
        return withArguments(translate("brellow::SpaceSaved",
                                       "Saved nothing (the archives take %1 more) in %Ln archive(s)", nullptr,
                                       archives),
                             {shownSize(static_cast<std::uint64_t>(-savings.bytes))});
    return withArguments(translate("brellow::SpaceSaved", "Saved %1 in %Ln archive(s)", nullptr, archives),
                         {shownSize(static_cast<std::uint64_t>(savings.bytes))});
}

} // namespace brellow
