#include "DisplayText.h"

#include <cstdint>

namespace brellow::cli {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the byte
// there does not begin one (overlong forms, surrogates and values beyond
// U+10FFFF are invalid).
std::size_t validSequenceLength(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF)
        return 0;
    return length;
}

void appendHexEscape(std::string& out, std::uint8_t byte)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

} // namespace

std::string displayText(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        const std::size_t length = validSequenceLength(bytes, i);
        if (length == 0) {
            appendHexEscape(out, byte);
            ++i;
            continue;
        }
        if (length == 1) {
            switch (byte) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (byte < 0x20 || byte == 0x7F)
                    appendHexEscape(out, byte);
                else
                    out += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        // C1 controls (U+0080..U+009F, two bytes starting 0xC2) steer terminals too.
        const bool c1Control = length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(bytes[i + 1]) < 0xA0;
        if (c1Control) {
            appendHexEscape(out, byte);
            appendHexEscape(out, static_cast<std::uint8_t>(bytes[i + 1]));
        } else {
            out.append(bytes, i, length);
        }
        i += length;
    }
    return out;
}

} // namespace brellow::cli
