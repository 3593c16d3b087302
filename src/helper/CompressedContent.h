#pragma once
// Whether an item is made only of files that are compressed already (photos,
// videos, music, archives): compressing them again costs minutes of CPU time
// and saves next to nothing, so with the setting on they are stored as they are.

#include <cstddef>
#include <string>

namespace brellow {

// True when the item holds at least one regular file and every regular file
// in its tree is compressed already: it has the extension of a compressed type
// (any case: jpg, jpeg, png, mp4, mkv, mp3, zip, 7z, gz, xz, zst, bz2), or it is
// large enough to judge by its content and a sample of it is as dense as
// compressed data. Folders and links do not count.
bool holdsOnlyCompressedFiles(const std::string& entryPath);

// Whether a file's content looks compressed: three pieces of kSampleSize
// bytes (start, middle, end) hold at least kDenseEntropy bits of information
// per byte. Text has about 4.5, programs about 6, compressed or random data
// nearly 8. A file smaller than one piece is never judged so (it costs little
// to compress).
inline constexpr std::size_t kSampleSize = 64 * 1024;
inline constexpr double kDenseEntropy = 7.9;
bool looksCompressed(const std::string& filePath);

} // namespace brellow
