/*
 * Turns the text of an art description into a list of frame specifications, stopping at the first
 * line it cannot accept. Each line is split into tokens, its fixed fields are read by position,
 * and the remaining tokens are applied as key=value pairs over the defaults of a fresh FrameSpec.
 * A finished frame joins the list, while a part is attached to the frame most recently added, so
 * line order matters. The helpers report failure by return value, and the line number is put in
 * front of the reason in one place.
 */
#include "tools/artgen/ArtDescription.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace artgen {

namespace {

// Splits a line at blanks, keeping double-quoted runs (the quotes removed) as one token.
bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& why) {
    std::string token;
    // The any flag marks that a token has begun even if it holds no characters, so "" yields an
    // empty token while a run of blanks yields none.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            // Quotes toggle in mid-token too, so caption="Stop now" becomes the single token
            // caption=Stop now.
            quoted = !quoted;
            // A carriage return counts as a blank, so lines ending in CRLF do not leave one stuck
            // to their last token.
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) out.push_back(token);
            token.clear();
            any = false;
        } else {
            token += c;
            any = true;
        }
    }
    if (quoted) {
        why = "unclosed double quote";
        return false;
    }
    if (any) out.push_back(token);
    return true;
}

bool parseSize(const std::string& text, int& out) {
    // The end pointer must reach the terminator, so "12px" is refused; a number too large for long
    // comes back as the limit and fails the range test.
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 1 || v > 4096) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseOffset(const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Zero is allowed here, unlike in parseSize, so the empty test matters: strtol gives 0 for an
    // empty string and would otherwise pass it as an offset.
    if (text.empty() || *end != '\0' || v < 0 || v > 4096) return false;
    out = static_cast<int>(v);
    return true;
}

std::optional<Shape> parseShape(const std::string& word) {
    if (word == "rect") return Shape::Rect;
    if (word == "window") return Shape::Window;
    if (word == "button") return Shape::Button;
    if (word == "bar") return Shape::Bar;
    if (word == "icon") return Shape::Icon;
    if (word == "circle") return Shape::Circle;
    if (word == "glow") return Shape::Glow;
    if (word == "ellipse") return Shape::Ellipse;
    if (word == "triangle") return Shape::Triangle;
    if (word == "stars") return Shape::Stars;
    return std::nullopt;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Applies one key=value to the frame; false with why when the key or value is not understood.
bool applyKey(FrameSpec& f, const std::string& key, const std::string& value, std::string& why) {
    // On a bad colour the target keeps its former value; it is a template lambda because some
    // targets are Rgba and others optional<Rgba>.
    auto color = [&](auto& target) {
        auto c = parseColor(value);
        if (!c) why = key + " needs #rrggbb or #rrggbbaa, not \"" + value + "\"";
        else target = *c;
        return c.has_value();
    };
    auto number = [&](int& target, int lo, int hi) {
        char* end = nullptr;
        const long v = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || v < lo || v > hi) {
            why = key + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi);
            return false;
        }
        target = static_cast<int>(v);
        return true;
    };
    auto flag = [&](bool& target) {
        int on = 0;
        if (!number(on, 0, 1)) return false;
        target = on == 1;
        return true;
    };
    if (key == "fill") return color(f.fill);
    if (key == "fill2") return color(f.fill2);
    if (key == "border") return color(f.border);
    if (key == "caption_color") return color(f.captionColor);
    // The lower bounds keep the "not given" defaults out of reach of a description: radius and
    // caption_y cannot be set to -1, nor caption_size to 0. A key given twice keeps its last
    // value.
    if (key == "border_width") return number(f.borderWidth, 0, 64);
    if (key == "radius") return number(f.radius, 0, 2048);
    if (key == "caption_size") return number(f.captionSize, 4, 512);
    if (key == "caption_y") return number(f.captionY, 0, 4096);
    if (key == "apex") return number(f.apex, 0, 100);
    if (key == "count") return number(f.count, 1, 5000);
    if (key == "seed") return number(f.seed, 0, 1000000);
    if (key == "rotate") return number(f.rotate, -360, 360);
    if (key == "tint") return color(f.tint);
    if (key == "mirror") return flag(f.mirrored);
    if (key == "use") {
        f.use = value;
        return true;
    }
    if (key == "caption_mirror") return flag(f.captionMirrored);
    if (key == "caption") {
        f.caption = value;
        return true;
    }
    why = "unknown key \"" + key + "\"";
    return false;
}

}  // namespace

std::optional<Rgba> parseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    uint8_t v[4] = {0, 0, 0, 255};
    // Six digits run the loop three times and leave alpha at 255; eight digits also replace alpha.
    // "#ff8000" gives 255, 128, 0, 255, since 80 is 8 * 16 + 0.
    for (size_t k = 0; k < (text.size() - 1) / 2; ++k) {
        const int hi = hexDigit(text[1 + 2 * k]), lo = hexDigit(text[2 + 2 * k]);
        if (hi < 0 || lo < 0) return std::nullopt;
        v[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Rgba{v[0], v[1], v[2], v[3]};
}

std::optional<std::vector<FrameSpec>> parseDescription(const std::string& text, const std::string& origin,
                                                       std::string& error) {
    std::vector<FrameSpec> frames;
    std::set<std::string> names;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Fills error and returns nullopt, so each check can end the parse in one statement; it reads
    // number by reference and so names the current line.
    auto fail = [&](const std::string& why) {
        error = origin + ":" + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        // A '#' starts a comment only at the start of a token, so colours survive.
        if (hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') &&
            line.find_first_not_of(" \t") == hash)
            continue;
        std::vector<std::string> tokens;
        std::string why;
        if (!tokenize(line, tokens, why)) return fail(why);
        if (tokens.empty()) continue;
        const bool part = tokens[0] == "part";
        if (tokens[0] != "frame" && !part) return fail("a line starts with \"frame\" or \"part\", not \"" + tokens[0] + "\"");
        if (part && frames.empty()) return fail("a part needs a frame above it");
        // This count check must come before the fixed fields are indexed: a part uses tokens 0 to
        // 5, a frame tokens 0 to 4.
        if (tokens.size() < (part ? 6u : 5u))
            return fail(part ? "part X Y WIDTH HEIGHT SHAPE [key=value ...]" : "frame NAME WIDTH HEIGHT SHAPE [key=value ...]");
        FrameSpec f;
        f.line = number;
        // Index of the width token: 2 after "frame NAME", 3 after "part X Y". Height, shape and
        // the keys follow from it, so both kinds of line share the code below.
        size_t at = 2;
        if (part) {
            f.name = frames.back().name;
            if (!parseOffset(tokens[1], f.x) || !parseOffset(tokens[2], f.y))
                return fail("a part's corner is two numbers from 0 to 4096");
            at = 3;
        } else {
            f.name = tokens[1];
            // The insert doubles as the duplicate test, and the set later answers whether a used
            // name is known.
            if (!names.insert(f.name).second) return fail("frame \"" + f.name + "\" is described twice");
        }
        if (!parseSize(tokens[at], f.width) || !parseSize(tokens[at + 1], f.height))
            return fail("width and height are numbers from 1 to 4096");
        auto shape = parseShape(tokens[at + 2]);
        if (!shape) return fail("unknown shape \"" + tokens[at + 2] + "\"");
        f.shape = *shape;
        for (size_t i = at + 3; i < tokens.size(); ++i) {
            // The split is at the first '=', so a value may itself contain one: caption=a=b gives
            // the caption a=b.
            const size_t eq = tokens[i].find('=');
            if (eq == std::string::npos || eq == 0) return fail("\"" + tokens[i] + "\" is not key=value");
            if (!applyKey(f, tokens[i].substr(0, eq), tokens[i].substr(eq + 1), why)) return fail(why);
        }
        if (!f.use.empty() && !names.count(f.use)) return fail("\"" + f.use + "\" is not a frame described above");
        if (!f.use.empty() && !part) return fail("only a part can use a frame");
        // Parts go into the last frame's own list and never into frames, so the result holds one
        // entry per frame line, with its parts in drawing order.
        if (part) frames.back().parts.push_back(std::move(f));
        else frames.push_back(std::move(f));
    }
    return frames;
}

}  // namespace artgen
