#pragma once
// The integer value of a number typed into a combo box: leading blanks
// skipped, an optional sign, then the leading digits; 0 when there are none.
// A number out of the 32-bit range saturates to its nearest end.

#include <cstdint>
#include <string_view>

namespace brellow {

std::int32_t integerValueOfText(std::string_view text);

} // namespace brellow
