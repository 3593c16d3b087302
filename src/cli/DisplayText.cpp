/*
 * Copies the input piece by piece, as utf8SequenceLength measures it, and escapes whatever a
 * terminal could act on or a UTF-8 reader would reject.
 */
#include "DisplayText.h"

#include "Utf8.h"

#include <cstdint>

namespace brellow::cli {

namespace {

void appendHexEscape(std::string& out, std::uint8_t byte)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    // High nibble first: 0x1B gives \x1b. The byte is unsigned, so both indexes stay within 0 to
    // 15.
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
        const std::size_t length = utf8SequenceLength(bytes, i);
        if (length == 0) {
            appendHexEscape(out, byte);
            // Skips just this byte, so a valid character right after it is still kept.
            ++i;
            continue;
        }
        if (length == 1) {
            switch (byte) {
            // Doubled so that a name holding a literal \n stays distinct from one holding a
            // newline.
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
        // U+009B, bytes C2 9B, becomes \xc2\x9b, while U+00A0, bytes C2 A0, is kept.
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
