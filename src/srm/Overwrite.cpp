#include "Overwrite.h"

#include "WriteAll.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace brellow::srm {

namespace {

// A multiple of 3, so fixed patterns repeat seamlessly across chunks, and of
// the page size, so writes stay aligned.
constexpr std::size_t kChunk = 3 << 19; // 1.5 MiB

Pass randomPass()
{
    return Pass {true, {}};
}
Pass bytePass(unsigned char b)
{
    return Pass {false, {b, b, b}};
}
Pass triplePass(unsigned char a, unsigned char b, unsigned char c)
{
    return Pass {false, {a, b, c}};
}

// US DoD 5220.22-M (ECE), 7 passes: the 3-pass (E) sequence of a byte, its
// complement and random data, a pass of a single other byte (C), then (E)
// again:
//   0x00, 0xFF, random, 0x96, 0x00, 0xFF, random
std::vector<Pass> dodPasses()
{
    return {bytePass(0x00), bytePass(0xFF), randomPass(), bytePass(0x96), bytePass(0x00), bytePass(0xFF), randomPass()};
}

// Gutmann's 35 passes: 4 random, his 27 fixed patterns in published order,
// 4 random.
std::vector<Pass> gutmannPasses()
{
    std::vector<Pass> passes(4, randomPass());
    passes.push_back(bytePass(0x55));
    passes.push_back(bytePass(0xAA));
    passes.push_back(triplePass(0x92, 0x49, 0x24));
    passes.push_back(triplePass(0x49, 0x24, 0x92));
    passes.push_back(triplePass(0x24, 0x92, 0x49));
    for (int nibble = 0x0; nibble <= 0xF; ++nibble)
        passes.push_back(bytePass(static_cast<unsigned char>(nibble * 0x11)));
    passes.push_back(triplePass(0x92, 0x49, 0x24));
    passes.push_back(triplePass(0x49, 0x24, 0x92));
    passes.push_back(triplePass(0x24, 0x92, 0x49));
    passes.push_back(triplePass(0x6D, 0xB6, 0xDB));
    passes.push_back(triplePass(0xB6, 0xDB, 0x6D));
    passes.push_back(triplePass(0xDB, 0x6D, 0xB6));
    passes.insert(passes.end(), 4, randomPass());
    return passes;
}

using Extent = std::pair<off_t, off_t>; // [begin, end)

// The data regions of the first `size` bytes. File systems without hole
// reporting give the whole range as one region.
std::vector<Extent> dataExtents(int fd, off_t size)
{
    std::vector<Extent> extents;
    off_t offset = 0;
    while (offset < size) {
        const off_t data = ::lseek(fd, offset, SEEK_DATA);
        if (data < 0) {
            if (errno != ENXIO) // ENXIO: only a hole remains
                extents.emplace_back(offset, size);
            break;
        }
        if (data >= size)
            break;
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0 || hole > size)
            hole = size;
        extents.emplace_back(data, hole);
        offset = hole;
    }
    return extents;
}

// `buffer` holds kChunk + 2 bytes; for a fixed pattern it is pre-filled so
// that starting at buffer[offset % 3] gives the bytes for that offset.
int writeExtent(int fd, Extent extent, const Pass& pass, std::vector<unsigned char>& buffer, FastRandom& random)
{
    for (off_t offset = extent.first; offset < extent.second;) {
        const auto length =
            static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(kChunk), extent.second - offset));
        const unsigned char* source = buffer.data() + offset % 3;
        if (pass.random) {
            random.fill(buffer.data(), length);
            source = buffer.data();
        }
        if (int error = brellow::writeAll(fd, source, length, offset))
            return error;
        offset += static_cast<off_t>(length);
    }
    return 0;
}

int syncData(int fd)
{
    while (::fdatasync(fd) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EINVAL ? 0 : errno; // EINVAL: nothing to sync on this file system
    }
    return 0;
}

int runPass(int fd, const std::vector<Extent>& extents, const Pass& pass, std::vector<unsigned char>& buffer,
            FastRandom& random)
{
    if (!pass.random) {
        for (std::size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = pass.pattern[i % 3];
    }
    for (const Extent& extent : extents) {
        if (int error = writeExtent(fd, extent, pass, buffer, random))
            return error;
    }
    return syncData(fd);
}

} // namespace

std::string Pass::describe() const
{
    if (random)
        return "random";
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x", pattern[0], pattern[1], pattern[2]);
    return hex;
}

std::vector<Pass> passesFor(Level level)
{
    switch (level) {
    case Level::Random1: return {randomPass()};
    case Level::DoD7: return dodPasses();
    case Level::Gutmann35: break;
    }
    return gutmannPasses();
}

int overwriteFile(int fd, off_t size, Level level, FastRandom& random, const PassObserver& observer)
{
    const std::vector<Pass> passes = passesFor(level);
    const std::vector<Extent> extents = dataExtents(fd, size);
    std::vector<unsigned char> buffer(kChunk + 2);
    for (std::size_t i = 0; i < passes.size(); ++i) {
        if (observer)
            observer(i + 1, passes.size(), passes[i]);
        if (int error = runPass(fd, extents, passes[i], buffer, random))
            return error;
    }
    return 0;
}

} // namespace brellow::srm
