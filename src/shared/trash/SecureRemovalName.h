#pragma once
// The name srm gives a file before it overwrites it: ".srm-" and ten ASCII
// letters or digits. srm makes such names; the helper recognises what an
// interrupted srm left by them. Header only, so that srm needs no library.

#include <cstddef>
#include <string>
#include <string_view>

namespace brellow {

inline constexpr std::string_view kSecureRemovalPrefix = ".srm-";
inline constexpr std::size_t kSecureRemovalRandomLength = 10;
inline constexpr std::string_view kSecureRemovalAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A fresh name of that form; randomNumber() picks each letter.
template <typename RandomNumber>
std::string secureRemovalName(RandomNumber&& randomNumber)
{
    std::string name(kSecureRemovalPrefix);
    for (std::size_t i = 0; i < kSecureRemovalRandomLength; ++i)
        name += kSecureRemovalAlphabet[randomNumber() % kSecureRemovalAlphabet.size()];
    return name;
}

inline bool isSecureRemovalName(std::string_view name)
{
    if (!name.starts_with(kSecureRemovalPrefix) ||
        name.size() != kSecureRemovalPrefix.size() + kSecureRemovalRandomLength)
        return false;
    name.remove_prefix(kSecureRemovalPrefix.size());
    return name.find_first_not_of(kSecureRemovalAlphabet) == std::string_view::npos;
}

} // namespace brellow
