/*
 * Generates pseudo-random words and bytes from four state words, seeded by the kernel or, failing
 * that, from the clock and process id. The constructor must leave the state non-zero before next()
 * advances it, and fill() draws its bytes from next(). Both change the state without locking, so
 * threads sharing an object must serialize their calls.
 */
#include "Random.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace brellow::srm {

namespace {

// k must be 1 to 63, because shifting a 64-bit value by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

std::uint64_t splitmix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool seedFromKernel(std::uint64_t (&state)[4])
{
    auto* bytes = reinterpret_cast<unsigned char*>(state);
    std::size_t got = 0;
    while (got < sizeof state) {
        // A call may deliver fewer bytes than asked, so the loop continues at the first unfilled
        // byte.
        ssize_t n = ::getrandom(bytes + got, sizeof state - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Only used when getrandom is unavailable: the overwrite still happens, just
// with a weaker seed.
void seedFromClock(std::uint64_t (&state)[4])
{
    std::uint64_t x = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    x ^= static_cast<std::uint64_t>(::getpid()) << 32;
    for (auto& word : state)
        word = splitmix(x);
}

} // namespace

FastRandom::FastRandom()
{
    if (!seedFromKernel(state_))
        seedFromClock(state_);
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0)
        state_[0] = 1; // the all-zero state is a fixed point
}

std::uint64_t FastRandom::next()
{
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    // Taken before state_[1] is changed below; the order of these updates defines the sequence.
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

void FastRandom::fill(unsigned char* data, std::size_t size)
{
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t word = next();
        std::memcpy(data + i, &word, 8);
    }
    // For size 13, one word fills 8 bytes and a second supplies the last 5; its other 3 are
    // dropped.
    if (i < size) {
        const std::uint64_t word = next();
        std::memcpy(data + i, &word, size - i);
    }
}

} // namespace brellow::srm
