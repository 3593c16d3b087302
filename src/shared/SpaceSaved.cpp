#include "SpaceSaved.h"

#include "TrashInfo.h"
#include "TreeSize.h"

#include <cstdio>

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

std::string sizeText(std::uint64_t bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    // 999 950 bytes rounds to "1.0 MB", not "1000.0 kB".
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string savedText(const Savings& savings)
{
    const std::uint64_t bytes = savings.bytes > 0 ? static_cast<std::uint64_t>(savings.bytes) : 0;
    return "Saved " + sizeText(bytes) + " in " + std::to_string(savings.archives) +
           (savings.archives == 1 ? " archive" : " archives");
}

} // namespace brellow
