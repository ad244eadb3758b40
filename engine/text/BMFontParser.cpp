/*
 * Turns BMFont text into font data in a single pass. Each line is split into a tag and key/value
 * views, and the tag selects a handler that range-checks the values and stores them in the font
 * being built. The first handler to refuse a line ends the run with that line's number in the
 * message. Checks that need the whole file, such as pages left without a name, follow the last
 * line. The common line has to precede page and char lines, which are checked against its sizes.
 */
#include "engine/text/BMFontParser.h"

#include <charconv>
#include <cstdlib>

namespace engine {

using namespace bmfont_limits;

int BMFontData::kerning(uint32_t first, uint32_t second) const {
    // The first character fills the upper 32 bits and the second the lower, so the pair (65, 86)
    // differs from (86, 65). The cast comes before the shift because shifting a 32-bit value by 32
    // is undefined.
    auto it = kernings.find((static_cast<uint64_t>(first) << 32) | second);
    return it == kernings.end() ? 0 : it->second;
}

namespace {

// Both views point into the text being parsed and are valid only as long as it is; handlers copy
// what they keep.
struct Pair {
    std::string_view key, value;
};

// Counting '\r' as space lets files with CRLF line ends parse, since lines are cut at '\n' only.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits "tag key=value key="quoted value" ..." into the tag and its pairs.
std::string_view splitLine(std::string_view line, std::vector<Pair>& pairs) {
    pairs.clear();
    size_t i = 0;
    while (i < line.size() && isSpace(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    const std::string_view tag = line.substr(start, i - start);
    // For 'char id=65 x=3' the tag is 'char' and the pairs are (id, 65) and (x, 3). Spaces around
    // '=' are not joined up: 'id = 5' gives a skipped word, a pair with empty key and value, and
    // another skipped word.
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        start = i;
        while (i < line.size() && line[i] != '=' && !isSpace(line[i])) ++i;
        const std::string_view key = line.substr(start, i - start);
        if (i >= line.size() || line[i] != '=') continue;  // a bare word: skipped
        ++i;
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // Without a closing quote the value runs to the end of the line. Quotes have no escape
            // form, so the next quote character ends the value.
            const size_t end = close == std::string_view::npos ? line.size() : close;
            value = line.substr(i + 1, end - i - 1);
            i = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            start = i;
            while (i < line.size() && !isSpace(line[i])) ++i;
            value = line.substr(start, i - start);
        }
        pairs.push_back({key, value});
    }
    return tag;
}

// A whole-value integer in [lo, hi]; anything else is a fault.
bool readInt(std::string_view v, long lo, long hi, long& out) {
    long n = 0;
    // from_chars accepts no leading space or plus sign and reports overflow as an error. Comparing
    // p with the end rejects trailing text, so '12px' fails; an empty value fails too. On failure
    // out keeps its old value.
    const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size() || n < lo || n > hi) return false;
    out = n;
    return true;
}

class Parser {
public:
    std::optional<BMFontData> run(std::string_view text, std::string& error) {
        if (text.size() > kMaxFileBytes) return fail(error, "file too large");
        size_t pos = 0;
        int lineNo = 0;
        // The <= admits one last, possibly empty line: 'a\n' yields 'a' and a blank line, and
        // empty text yields one blank line, which then fails for want of a common line.
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            ++lineNo;
            if (!line(text.substr(pos, end - pos))) return fail(error, "line " + std::to_string(lineNo) + ": " + why_);
            pos = end + 1;
        }
        if (!sawCommon_) return fail(error, "no common line");
        if (font_.pages.empty()) return fail(error, "no pages");
        for (size_t i = 0; i < font_.pages.size(); ++i)
            if (font_.pages[i].empty()) return fail(error, "page " + std::to_string(i) + " has no file");
        for (const auto& [id, c] : font_.chars)
            if (c.page >= static_cast<int>(font_.pages.size()))
                return fail(error, "char " + std::to_string(id) + " on undeclared page");
        // font_ is a member, so it would be copied without the explicit move. This leaves the
        // parser spent, which is why parseBMFont builds a new one for each call.
        return std::move(font_);
    }

private:
    static std::optional<BMFontData> fail(std::string& error, std::string message) {
        error = std::move(message);
        return std::nullopt;
    }

    // Keeps the reason for run, which puts the line number in front of it; handlers return this
    // false directly.
    bool bad(std::string message) {
        why_ = std::move(message);
        return false;
    }

    bool line(std::string_view text) {
        const std::string_view tag = splitLine(text, pairs_);
        if (tag == "info") return info();
        if (tag == "common") return common();
        if (tag == "page") return page();
        if (tag == "char") return glyph();
        if (tag == "kerning") return kerning();
        return true;  // "chars", "kernings", blank lines and unknown tags carry nothing we need
    }

    bool info() {
        for (const Pair& p : pairs_) {
            long n = 0;
            if (p.key == "face") font_.face = std::string(p.value);
            else if (p.key == "size") {
                if (!readInt(p.value, -kMaxMetric, kMaxMetric, n)) return bad("bad size");
                // The sign is dropped, so size=-32 and size=32 both store 32.
                font_.fontSize = static_cast<float>(std::labs(n));
            }
        }
        return true;
    }

    bool common() {
        // A second common line would clear the page names and could change the page size that
        // earlier glyphs were checked against.
        if (sawCommon_) return bad("second common line");
        sawCommon_ = true;
        long pages = 1;
        for (const Pair& p : pairs_) {
            long n = 0;
            if (p.key == "lineHeight") {
                if (!readInt(p.value, 1, kMaxMetric, n)) return bad("bad lineHeight");
                font_.lineHeight = static_cast<int>(n);
            } else if (p.key == "base") {
                if (!readInt(p.value, -kMaxMetric, kMaxMetric, n)) return bad("bad base");
                font_.base = static_cast<int>(n);
            } else if (p.key == "scaleW") {
                if (!readInt(p.value, 1, kMaxPageSide, n)) return bad("bad scaleW");
                font_.scaleW = static_cast<int>(n);
            } else if (p.key == "scaleH") {
                if (!readInt(p.value, 1, kMaxPageSide, n)) return bad("bad scaleH");
                font_.scaleH = static_cast<int>(n);
            } else if (p.key == "pages") {
                if (!readInt(p.value, 1, kMaxPages, n)) return bad("bad page count");
                pages = n;
            }
        }
        // Zero can only mean that the key was absent, as readInt demands at least 1 for these
        // three. A missing base is accepted and stays 0.
        if (font_.lineHeight == 0 || font_.scaleW == 0 || font_.scaleH == 0)
            return bad("common needs lineHeight, scaleW and scaleH");
        // Empty names mark pages not yet described; run rejects the font if one is still empty at
        // the end.
        font_.pages.assign(static_cast<size_t>(pages), std::string());
        return true;
    }

    bool page() {
        if (!sawCommon_) return bad("page before common");
        long id = -1;
        std::string_view file;
        for (const Pair& p : pairs_) {
            // The bound comes from the declared page count: with pages=2 only ids 0 and 1 pass. A
            // repeated id replaces the earlier name.
            if (p.key == "id" && !readInt(p.value, 0, static_cast<long>(font_.pages.size()) - 1, id))
                return bad("page id out of range");
            if (p.key == "file") file = p.value;
        }
        if (id < 0 || file.empty()) return bad("page needs id and file");
        // C file functions stop at the first NUL, so such a name would open a different file from
        // the one the string holds.
        if (file.find('\0') != std::string_view::npos) return bad("page file has a NUL byte");
        font_.pages[static_cast<size_t>(id)] = std::string(file);
        return true;
    }

    bool glyph() {
        if (!sawCommon_) return bad("char before common");
        // Counts distinct ids, because a repeated id overwrites its entry. Once the table is full,
        // even a repeat is refused.
        if (static_cast<int>(font_.chars.size()) >= kMaxChars) return bad("too many chars");
        BMFontChar c;
        // The four arrays share one index order, so a new key needs an entry in each and a larger
        // count. The id starts at -1 to reveal its absence; other omitted keys default to 0.
        long v[9] = {-1, 0, 0, 0, 0, 0, 0, 0, 0};
        static constexpr std::string_view keys[9] = {"id", "x", "y", "width", "height",
                                                       "xoffset", "yoffset", "xadvance", "page"};
        const long lo[9] = {0, 0, 0, 0, 0, -kMaxMetric, -kMaxMetric, -kMaxMetric, 0};
        // 0x10FFFF is the highest Unicode code point. The page is limited here only by the general
        // maximum; run compares it with the declared pages later. Positions and sizes of at most
        // 8192 keep the sums in the rectangle check far within int.
        const long hi[9] = {0x10FFFF, kMaxPageSide, kMaxPageSide, kMaxPageSide, kMaxPageSide,
                            kMaxMetric, kMaxMetric, kMaxMetric, kMaxPages - 1};
        for (const Pair& p : pairs_)
            for (int k = 0; k < 9; ++k)
                if (p.key == keys[k] && !readInt(p.value, lo[k], hi[k], v[k]))
                    return bad("char " + std::string(keys[k]) + " out of range");
        if (v[0] < 0) return bad("char without id");
        c.id = static_cast<uint32_t>(v[0]);
        c.x = static_cast<int>(v[1]), c.y = static_cast<int>(v[2]);
        c.width = static_cast<int>(v[3]), c.height = static_cast<int>(v[4]);
        c.xOffset = static_cast<int>(v[5]), c.yOffset = static_cast<int>(v[6]), c.xAdvance = static_cast<int>(v[7]);
        c.page = static_cast<int>(v[8]);
        // The rectangle must lie inside the page, so drawing never samples beyond the image.
        if (c.x + c.width > font_.scaleW || c.y + c.height > font_.scaleH) return bad("char rect outside the page");
        font_.chars[c.id] = c;
        return true;
    }

    // Does not depend on the common line or on the glyphs, so a pair may name characters the font
    // lacks. An omitted amount is stored as 0.
    bool kerning() {
        if (static_cast<int>(font_.kernings.size()) >= kMaxKernings) return bad("too many kernings");
        long first = -1, second = -1, amount = 0;
        for (const Pair& p : pairs_) {
            if (p.key == "first" && !readInt(p.value, 0, 0x10FFFF, first)) return bad("bad kerning first");
            if (p.key == "second" && !readInt(p.value, 0, 0x10FFFF, second)) return bad("bad kerning second");
            if (p.key == "amount" && !readInt(p.value, -kMaxMetric, kMaxMetric, amount)) return bad("bad kerning amount");
        }
        if (first < 0 || second < 0) return bad("kerning needs first and second");
        // Must pack the pair exactly as BMFontData::kerning does, or lookups miss. Both numbers
        // are known to be non-negative here; a negative second would set the upper bits and spoil
        // the key.
        font_.kernings[(static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second)] = static_cast<int>(amount);
        return true;
    }

    BMFontData font_;
    std::vector<Pair> pairs_;
    std::string why_;
    bool sawCommon_ = false;
};

}  // namespace

// On success error is left as the caller passed it, so the returned optional, not the string,
// tells whether parsing worked.
std::optional<BMFontData> parseBMFont(std::string_view text, std::string& error) {
    Parser parser;
    return parser.run(text, error);
}

}  // namespace engine
