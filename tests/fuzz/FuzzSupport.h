#pragma once
// What the fuzz targets share: a check that ends the run with a message (a
// libFuzzer run keeps the input that broke it), the input as text, and a
// scratch folder for the parsers that read files.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Holds on every input; otherwise the run stops here.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);                      \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace brellow::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A private folder that lives as long as the process (in /dev/shm when there
// is one, so that a target that writes and syncs files stays fast), removed
// at exit. Made before the first input, when HOME and the XDG_*_HOME folders are set to
// it as well: no target reads or writes the user's own files. Log lines go
// to standard error only.
const std::string& scratchFolder();

// Replaces path's content with bytes, mode 0600; aborts when it cannot.
void writeFile(const std::string& path, std::string_view bytes);

} // namespace brellow::fuzz
