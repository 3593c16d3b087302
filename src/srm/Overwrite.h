#pragma once

#include "Options.h"
#include "Random.h"

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace brellow::srm {

// One overwrite pass: random data, or a 3-byte pattern repeated by file offset.
struct Pass {
    bool random = false;
    std::array<unsigned char, 3> pattern {};

    std::string describe() const; // "random" or the pattern in hex, e.g. "924924"
};

std::vector<Pass> passesFor(Level level);

// Called before each pass with its 1-based number and the pass count.
using PassObserver = std::function<void(std::size_t number, std::size_t count, const Pass&)>;

// Overwrites the first `size` bytes of the open regular file `fd` in place,
// once per pass of `level`, syncing the data after each pass. Holes are left
// alone: they hold no data, and writing them would only allocate blocks.
// Returns 0 or an errno value.
int overwriteFile(int fd, off_t size, Level level, FastRandom& random, const PassObserver& observer = {});

} // namespace brellow::srm
