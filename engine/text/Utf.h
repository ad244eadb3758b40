#pragma once
// UTF-8, UTF-16 and UTF-32 conversions for label text and downloaded strings. Text that arrives
// from files can be malformed, so every decoder replaces each broken sequence (stray continuation
// byte, truncated sequence, overlong form, surrogate code point, value above U+10FFFF, unpaired
// UTF-16 surrogate) with U+FFFD and carries on, rather than failing the whole string.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// The replacement character written for every invalid sequence.
inline constexpr char32_t kReplacementChar = 0xFFFD;

/// UTF-8 to UTF-16 (surrogate pairs above U+FFFF).
std::u16string utf8ToUtf16(std::string_view utf8);
/// UTF-16 to UTF-8.
std::string utf16ToUtf8(std::u16string_view utf16);
/// UTF-8 to code points.
std::u32string utf8ToUtf32(std::string_view utf8);
/// Code points to UTF-8.
std::string utf32ToUtf8(std::u32string_view utf32);
/// UTF-16 to code points.
std::u32string utf16ToUtf32(std::u16string_view utf16);
/// Code points to UTF-16.
std::u16string utf32ToUtf16(std::u32string_view utf32);
/// The number of characters (code points, each broken sequence counting as one) in UTF-8 text.
size_t utf8Length(std::string_view utf8);

}  // namespace engine
