// The escapes of names in log lines, reports and printed text, over names of
// any bytes: escaping then unescaping gives the name back, and what is
// escaped is valid UTF-8 without a control character, so that no name can
// start a line or drive a terminal.

#include "FuzzSupport.h"

#include "MyExtensions.h"
#include "Utf8.h"

using namespace brellow;

namespace {

// C0, DEL and the C1 controls (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F").
bool holdsControl(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f)
            return true;
        if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f)
            return true;
    }
    return false;
}

bool printable(std::string_view text)
{
    return isValidUtf8(text) && !holdsControl(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(fuzz::text(data, size));

    const std::string escaped = escapedString(input);
    FUZZ_CHECK(printable(escaped));
    if (input.size() <= kEscapedStringLimit)
        FUZZ_CHECK(unescapedString(escaped) == input);
    else
        FUZZ_CHECK(escaped.ends_with("[cut]"));

    FUZZ_CHECK(printable(escapedControls(input)));
    percentDecoded(input);
    unescapedString(input);
    return 0;
}
