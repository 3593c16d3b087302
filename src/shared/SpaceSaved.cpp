#include "SpaceSaved.h"

#include "MyExtensions.h"
#include "TrashInfo.h"
#include "TreeSize.h"


namespace brellow {

void countSaving(Savings& savings, std::uint64_t originalSize, std::uint64_t archiveSize)
{
    // Both sizes become signed before subtracting, so an archive larger than its item lowers the
    // total: 100 less 130 adds -30.
    savings.bytes += static_cast<std::int64_t>(originalSize) - static_cast<std::int64_t>(archiveSize);
    ++savings.archives;
}

Savings savingsOf(const std::vector<std::string>& archivePaths)
{
    Savings savings;
    for (const std::string& archive : archivePaths) {
        // An archive without a recorded original size is neither summed nor counted.
        if (const auto original = trashinfo::originalSizeOfItem(archive))
            countSaving(savings, *original, measureTree(archive).apparent);
    }
    return savings;
}

std::string savedText(const Savings& savings)
{
    const std::uint64_t bytes = savings.bytes > 0 ? static_cast<std::uint64_t>(savings.bytes) : 0;
    return "Saved " + sizeText(bytes) + " in " + std::to_string(savings.archives) +
           (savings.archives == 1 ? " archive" : " archives");
}

} // namespace brellow
