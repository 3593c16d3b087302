#pragma once
// The one check of UTF-8: overlong forms, surrogates (U+D800 to U+DFFF) and
// values past U+10FFFF are not valid.

#include <cstddef>
#include <string_view>

namespace brellow {

// Bytes in the valid UTF-8 sequence that begins at text[at] (1 to 4), or 0
// when none begins there.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

bool isValidUtf8(std::string_view text);

} // namespace brellow
