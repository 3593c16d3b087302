// A key file (trash info, a desktop entry) in any shape: every key and value
// it hands out lies on one line and has no blank at either end.

#include "FuzzSupport.h"

#include "KeyFile.h"

using namespace brellow;

namespace {

bool trimmedLine(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r";
    if (text.find('\n') != std::string_view::npos)
        return false;
    return text.empty() || (kBlanks.find(text.front()) == std::string_view::npos &&
                            kBlanks.find(text.back()) == std::string_view::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = fuzz::text(data, size);
    for (const std::string_view group : {"Trash Info", "Desktop Entry"}) {
        bool anyKey = false;
        const bool found = keyfile::forEachKey(input, group, [&](std::string_view key, std::string_view value) {
            anyKey = true;
            FUZZ_CHECK(trimmedLine(key) && trimmedLine(value));
            FUZZ_CHECK(key.find('=') == std::string_view::npos);
        });
        FUZZ_CHECK(found || !anyKey);
    }
    return 0;
}
