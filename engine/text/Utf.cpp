/*
 * Converts text by walking the input one character at a time: a decoder reads at an index and
 * moves it forward, and an appender writes the resulting code point in the target encoding. The
 * public functions are loops that pair the two or store code points directly, so bad input is
 * dealt with in the decoders and in sanitize. Each decoder call consumes at least one unit, which
 * is what ends the loops, and expects the index to be inside the text.
 */
#include "engine/text/Utf.h"

namespace engine {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one character at text[i], advancing i past it. A broken sequence consumes its lead byte
// and the continuation bytes that were valid so far, so the next character is not swallowed.
char32_t decodeUtf8(std::string_view text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    // Smallest code point that needs this many bytes; C0 80 decodes to 0, which is below 0x80, and
    // is rejected as overlong.
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) extra = 1, cp = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0) extra = 2, cp = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0) extra = 3, cp = lead & 0x07, min = 0x10000;
    else return kReplacementChar;  // stray continuation byte or 0xF8..0xFF
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence stays unread: E3 41 gives one replacement and then
        // "A".
        if (i >= text.size() || !isContinuation(static_cast<unsigned char>(text[i]))) return kReplacementChar;
        // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    // Tested after the whole sequence is read, so ED A0 80 (0xD800) becomes one replacement, not
    // three.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementChar;
    return cp;
}

// Decoder output passes through unchanged; this matters for UTF-32 input, which reaches the
// appenders undecoded.
char32_t sanitize(char32_t cp) {
    return (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ? kReplacementChar : cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    cp = sanitize(cp);
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t cp) {
    cp = sanitize(cp);
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // Leaves at most 20 bits, ten for each half: U+1F600 becomes 0xF600, then D83D and DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

char32_t decodeUtf16(std::u16string_view text, size_t& i) {
    const char16_t u = text[i++];
    if (u < 0xD800 || u > 0xDFFF) return u;
    // A lone low surrogate fails first; after a high one, the bounds test must precede reading
    // text[i]. A unit that is no low surrogate is left for the next call.
    if (u >= 0xDC00 || i >= text.size() || text[i] < 0xDC00 || text[i] > 0xDFFF) return kReplacementChar;
    const char16_t low = text[i++];
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace

std::u32string utf8ToUtf32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out += decodeUtf8(utf8, i);
    return out;
}

std::string utf32ToUtf8(std::u32string_view utf32) {
    std::string out;
    out.reserve(utf32.size());
    for (char32_t cp : utf32) appendUtf8(out, cp);
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) appendUtf16(out, decodeUtf8(utf8, i));
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Only a lower bound, since one kana unit grows to three bytes; the string grows as needed.
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size();) appendUtf8(out, decodeUtf16(utf16, i));
    return out;
}

std::u32string utf16ToUtf32(std::u16string_view utf16) {
    std::u32string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size();) out += decodeUtf16(utf16, i);
    return out;
}

std::u16string utf32ToUtf16(std::u32string_view utf32) {
    std::u16string out;
    out.reserve(utf32.size());
    for (char32_t cp : utf32) appendUtf16(out, cp);
    return out;
}

size_t utf8Length(std::string_view utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size(); ++n) (void)decodeUtf8(utf8, i);
    return n;
}

}  // namespace engine
