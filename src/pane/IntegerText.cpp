/*
 * Reads a leading integer from text and clamps it to the 32-bit range instead of failing.
 */
#include "IntegerText.h"

#include <cctype>
#include <limits>

namespace brellow {

std::int32_t integerValueOfText(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Later digits are still consumed but no longer added, so the magnitude stays below 10 *
        // kLimit + 10 and cannot overflow. For -2147483649 it reaches 2147483649, one past kLimit,
        // and the negated value is clamped to -2147483648.
        if (magnitude <= kLimit)
            magnitude = magnitude * 10 + (text[at] - '0');
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace brellow
