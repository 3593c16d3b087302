#pragma once

#include <cstddef>
#include <cstdint>

namespace brellow::srm {

// xoshiro256** seeded once from the kernel: fast enough that filling the
// write buffer costs far less than writing it, and unpredictable enough for
// overwrite data and temporary names.
class FastRandom {
public:
    FastRandom();

    std::uint64_t next();
    void fill(unsigned char* data, std::size_t size);

private:
    std::uint64_t state_[4];
};

} // namespace brellow::srm
