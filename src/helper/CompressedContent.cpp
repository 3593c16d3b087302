/*
 * Judges whether packing an item again would gain anything, by walking its tree and testing each
 * regular file until one fails. A file passes by its extension or, failing that, by the byte
 * entropy of samples from its content. Whatever cannot be opened or read counts as not compressed.
 */
#include "CompressedContent.h"

#include "MyExtensions.h"
#include "TreeWalk.h"

#include "UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace brellow {

namespace {

constexpr std::array<std::string_view, 12> kCompressedExtensions {
    "jpg", "jpeg", "png", "mp4", "mkv", "mp3", "zip", "7z", "gz", "xz", "zst", "bz2",
};

bool hasCompressedExtension(const std::string& name)
{
    std::string extension = pathExtension(name);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kCompressedExtensions.begin(), kCompressedExtensions.end(), extension) !=
           kCompressedExtensions.end();
}

} // namespace

bool looksCompressed(const std::string& filePath)
{
    // Never blocks on a fifo put in the file's place meanwhile, never follows a link.
    UniqueFd file(::open(filePath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size < kSampleSize)
        return false;
    std::array<std::uint64_t, 256> counts {};
    std::uint64_t total = 0;
    std::vector<unsigned char> piece(kSampleSize);
    // The pieces overlap in a file under three pieces long: at exactly 65536 bytes all three
    // offsets are 0. Bytes counted repeatedly still enter both counts and total, so the shares add
    // up to 1.
    for (const std::size_t at : {std::size_t {0}, (size - kSampleSize) / 2, size - kSampleSize}) {
        const ssize_t got = ::pread(file.get(), piece.data(), piece.size(), static_cast<off_t>(at));
        if (got <= 0)
            return false;
        for (ssize_t i = 0; i < got; ++i)
            ++counts[piece[static_cast<std::size_t>(i)]];
        total += static_cast<std::uint64_t>(got);
    }
    double bits = 0;
    for (const std::uint64_t count : counts) {
        // A zero share would make the sum NaN, as log2(0) is minus infinity.
        if (count == 0)
            continue;
        const double share = static_cast<double>(count) / static_cast<double>(total);
        // Shannon entropy: 256 equally frequent values add 8/256 each, 8 bits in all; a single
        // repeated value gives 0.
        bits -= share * std::log2(share);
    }
    return bits >= kDenseEntropy;
}

bool holdsOnlyCompressedFiles(const std::string& entryPath)
{
    bool anyFile = false;
    bool allCompressed = true;
    walkTree(entryPath, [&](const TreeNode& node) {
        // After the first failure the walk goes on, but no further file is opened.
        if (!S_ISREG(node.info.st_mode) || !allCompressed)
            return;
        anyFile = true;
        // The name is tested first, so a known extension saves reading the content.
        allCompressed = hasCompressedExtension(std::string(node.name)) || looksCompressed(node.path());
    });
    return anyFile && allCompressed;
}

} // namespace brellow
