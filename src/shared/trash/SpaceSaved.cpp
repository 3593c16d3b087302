#include "SpaceSaved.h"

#include "TrashInfo.h"
#include "Translation.h"
#include "TreeSize.h"


namespace brellow {

void countSaving(Savings& savings, std::uint64_t originalSize, std::uint64_t archiveSize)
{
    savings.bytes += static_cast<std::int64_t>(originalSize) - static_cast<std::int64_t>(archiveSize);
    ++savings.archives;
}

Savings savingsOf(const std::vector<std::string>& archivePaths)
{
    Savings savings;
    for (const std::string& archive : archivePaths) {
        if (const auto original = trashinfo::originalSizeOfItem(archive))
            countSaving(savings, *original, measureTree(archive).apparent);
    }
    return savings;
}

std::string savedText(const Savings& savings)
{
    const std::uint64_t bytes = savings.bytes > 0 ? static_cast<std::uint64_t>(savings.bytes) : 0;
    return withArguments(translate("brellow::SpaceSaved", "Saved %1 in %Ln archive(s)", nullptr,
                                   countArgument(savings.archives)),
                         {shownSize(bytes)});
}

} // namespace brellow
