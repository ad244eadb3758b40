// Parsing the body list and stamping one body's skeleton, atlas and page art.

#include "tools/skelmaker/BodyList.h"

#include "tools/skelmaker/Figure.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace skelmaker {

namespace {

// %g gives up to six significant digits without trailing zeros, so 0.5 prints as "0.5" and 2.0 as
// "2".
std::string num(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

bool parseMotion(const std::string& word, Motion& m) {
    std::stringstream parts(word);
    std::string head;
    std::getline(parts, head, ',');
    const size_t colon = head.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    m.name = head.substr(0, colon);
    try {
        m.seconds = std::stof(head.substr(colon + 1));
    } catch (...) {
        return false;
    }
    // Written as a negated comparison so that NaN, which stof can read, is refused along with zero
    // and negative lengths.
    if (!(m.seconds > 0.0f)) return false;
    std::string event;
    while (std::getline(parts, event, ',')) {
        Event e;
        const size_t at = event.find('@');
        if (at == std::string::npos || at == 0) return false;
        e.name = event.substr(0, at);
        const std::string rest = event.substr(at + 1);
        const size_t eq = rest.find('=');
        try {
            // Without an '=' the position is npos, so substr takes the whole rest as the time and
            // the value keeps its 0.
            e.time = std::stof(rest.substr(0, eq));
            if (eq != std::string::npos) e.value = std::stoi(rest.substr(eq + 1));
        } catch (...) {
            return false;
        }
        m.events.push_back(e);
    }
    return true;
}

constexpr int kGap = 2;  // points between two pictures of a page, so that filtering never bleeds

// Each picture of the figure stands in its own column of the page, left to right.
std::vector<int> columns(const Figure& f, int& width, int& height) {
    std::vector<int> xs;
    // The height starts at 1 and the width is raised to at least 1 below, so even a figure without
    // pictures gives a page of 1 by 1.
    width = 0, height = 1;
    for (const FigureRegion& r : f.regions) {
        xs.push_back(width);
        width += r.width + kGap;
        height = std::max(height, r.height);
    }
    // The gap counted after the last column is taken off again. Pictures 20 and 10 wide start at 0
    // and 22, and the page is 34 - 2 = 32 wide.
    width = std::max(1, width - kGap);
    return xs;
}

// makeFigure draws any look it does not recognise as a humanoid, so this test is what stops a
// misspelt look. A new look has to be added in both places.
bool isLook(const std::string& look) { return look == "humanoid" || look == "beast" || look == "flyer" || look == "blob"; }

// The length is tested first, so c[0] exists when it is read. parseColour would quietly turn a
// malformed colour into grey; this check reports it to the list's author instead.
bool isColour(const std::string& c) {
    return c.size() == 7 && c[0] == '#' && c.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

}  // namespace

// The pointer goes into the kinds vector and dies when that grows. If a name repeats, the first
// kind wins.
const Kind* BodyList::findKind(const std::string& name) const {
    for (const Kind& k : kinds)
        if (k.name == name) return &k;
    return nullptr;
}

// Null tells parseBodyList that the file name is still free. The pointer is valid only until
// bodies grows.
const Body* BodyList::findBody(const std::string& file) const {
    for (const Body& b : bodies)
        if (b.file == file) return &b;
    return nullptr;
}

// Appends to out without clearing it, so after a failure the records above the bad line are still
// there. A kind must stand above the bodies that use it, because each body is checked as its line
// is read.
bool parseBodyList(const std::string& text, BodyList& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string first;
        // Extraction fails on a blank line, which is skipped like a comment. The '#' counts only
        // at the start of the first word.
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "kind") {
            Kind k;
            // The comma operator sets the message first and then makes false the returned value;
            // the error returns below use the same form.
            if (!(words >> k.name)) return error = where + "a kind needs a name", false;
            std::string word;
            while (words >> word) {
                Motion m;
                if (!parseMotion(word, m)) return error = where + "cannot read the motion \"" + word + "\"", false;
                k.motions.push_back(m);
            }
            if (k.motions.empty()) return error = where + "a kind needs motions", false;
            out.kinds.push_back(k);
        } else if (first == "body") {
            Body b;
            // One test covers the whole row: a missing field or a size that is not a number fails
            // the stream. The caption is a single word, since extraction stops at white space.
            if (!(words >> b.file >> b.kind >> b.width >> b.height >> b.colour >> b.caption))
                return error = where + "a body needs FILE KIND W H COLOUR CAPTION", false;
            if (b.width < 8 || b.height < 8 || b.width > 1024 || b.height > 1024)
                return error = where + "a body is 8 to 1024 points wide and high", false;
            if (!out.findKind(b.kind)) return error = where + "unknown kind \"" + b.kind + "\"", false;
            // The file name becomes the name of the stamped files, so a second body with it would
            // overwrite the first.
            if (out.findBody(b.file)) return error = where + "a second body \"" + b.file + "\"", false;
            if (!isColour(b.colour)) return error = where + "a body's colour is #RRGGBB", false;
            std::string word;
            while (words >> word) {
                const size_t eq = word.find('=');
                // A word without '=' is its own key and gets n = -1 below, which refuses it.
                // "weapon=3" gives the key weapon and n = 3.
                const std::string key = word.substr(0, eq);
                if (key == "look" && eq != std::string::npos) {
                    b.look = word.substr(eq + 1);
                    if (!isLook(b.look)) return error = where + "a look is humanoid, beast, flyer or blob", false;
                    continue;
                }
                if (key == "skin" && eq != std::string::npos) {
                    b.skin = word.substr(eq + 1);
                    if (!isColour(b.skin)) return error = where + "a skin is #RRGGBB", false;
                    continue;
                }
                int n = 0;
                try {
                    n = eq == std::string::npos ? -1 : std::stoi(word.substr(eq + 1));
                } catch (...) {
                    n = -1;
                }
                if (n < 0 || (key != "weapon" && key != "armor"))
                    return error = where + "cannot read \"" + word + "\"", false;
                (key == "weapon" ? b.weapons : b.armors).push_back(n);
            }
            out.bodies.push_back(b);
        } else {
            return error = where + "a line starts with kind or body", false;
        }
    }
    return true;
}

// makeJson, makeAtlas and makeArt each build the figure afresh. They agree because makeFigure
// depends on nothing but the body and its kind, so the same arguments must go to all three.
std::string makeJson(const Body& b, const Kind& kind) {
    const Figure f = makeFigure(b, kind);
    std::ostringstream j;
    j << "{\n  \"skeleton\": { \"spine\": \"3.6.53\", \"width\": " << b.width << ", \"height\": " << b.height << " },\n";
    j << "  \"bones\": [\n";
    for (size_t i = 0; i < f.bones.size(); ++i) {
        const FigureBone& bone = f.bones[i];
        j << "    { \"name\": \"" << bone.name << "\"";
        // A bone without a parent is written without a position, so the root stays at the origin.
        if (!bone.parent.empty()) j << ", \"parent\": \"" << bone.parent << "\", \"x\": " << num(bone.x) << ", \"y\": " << num(bone.y);
        j << " }" << (i + 1 < f.bones.size() ? "," : "") << "\n";
    }
    j << "  ],\n  \"slots\": [\n";
    for (size_t i = 0; i < f.slots.size(); ++i) {
        const FigureSlot& s = f.slots[i];
        j << "    { \"name\": \"" << s.name << "\", \"bone\": \"" << s.bone << "\"";
        if (!s.attachment.empty()) j << ", \"attachment\": \"" << s.attachment << "\"";
        // ffffffff is untinted white, so that colour is left out.
        if (s.color != "ffffffff") j << ", \"color\": \"" << s.color << "\"";
        j << " }" << (i + 1 < f.slots.size() ? "," : "") << "\n";
    }
    j << "  ],\n  \"skins\": { \"default\": {";
    for (size_t i = 0; i < f.slots.size(); ++i) {
        j << (i ? "," : "") << "\n    \"" << f.slots[i].name << "\": {";
        bool any = false;
        for (const FigureAttachment& a : f.attachments) {
            // Attachments are grouped by searching the full list for each slot. A weapon slot thus
            // lists both poses of each weapon, and a slot with none gets an empty object.
            if (a.slot != f.slots[i].name) continue;
            j << (any ? ", " : " ") << "\"" << a.name << "\": { \"x\": " << num(a.x) << ", \"y\": " << num(a.y)
              << ", \"rotation\": " << num(a.rotation) << ", \"width\": " << a.width << ", \"height\": " << a.height << " }";
            any = true;
        }
        j << " }";
    }
    j << "\n  } },\n";
    // Every event name any motion uses, declared once.
    std::vector<std::string> names;
    for (const Motion& m : kind.motions)
        for (const Event& e : m.events)
            if (std::find(names.begin(), names.end(), e.name) == names.end()) names.push_back(e.name);
    j << "  \"events\": {";
    for (size_t i = 0; i < names.size(); ++i) j << (i ? "," : "") << " \"" << names[i] << "\": { \"int\": 0 }";
    j << " },\n  \"animations\": {\n";
    for (size_t i = 0; i < kind.motions.size(); ++i) {
        const Motion& m = kind.motions[i];
        // The figure's motions are matched to the kind's by index alone. This holds because each
        // look adds exactly one entry per motion, in the kind's order.
        j << "    \"" << m.name << "\": { " << f.motions[i].second;
        if (!m.events.empty()) {
            j << ", \"events\": [";
            for (size_t k = 0; k < m.events.size(); ++k)
                j << (k ? "," : "") << " { \"time\": " << num(m.events[k].time) << ", \"name\": \"" << m.events[k].name
                  << "\", \"int\": " << m.events[k].value << " }";
            j << " ]";
        }
        j << " }" << (i + 1 < kind.motions.size() ? "," : "") << "\n";
    }
    j << "  }\n}\n";
    return j.str();
}

std::string makeAtlas(const Body& b, const Kind& kind) {
    const Figure f = makeFigure(b, kind);
    int width = 0, height = 0;
    // makeArt gets its columns from the same function, which is what keeps each region's xy over
    // its drawn picture.
    const std::vector<int> xs = columns(f, width, height);
    std::ostringstream a;
    a << "\n" << b.file << ".png\nsize: " << width << "," << height << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (size_t i = 0; i < f.regions.size(); ++i) {
        const FigureRegion& r = f.regions[i];
        // Each picture touches the top of the page, so y is 0; nothing is trimmed or turned, so
        // orig equals size and the offset is zero.
        a << r.name << "\n  rotate: false\n  xy: " << xs[i] << ", 0\n  size: " << r.width << ", " << r.height << "\n  orig: " << r.width
          << ", " << r.height << "\n  offset: 0, 0\n  index: -1\n";
    }
    return a.str();
}

std::string makeArt(const Body& b, const Kind& kind) {
    const Figure f = makeFigure(b, kind);
    int width = 0, height = 0;
    const std::vector<int> xs = columns(f, width, height);
    std::ostringstream p;
    p << "# The page of " << b.file << ", stamped by the skeleton maker: one column a picture of the figure.\n";
    p << "frame " << b.file << ".png " << width << " " << height << " rect fill=#00000000\n";
    for (size_t i = 0; i < f.regions.size(); ++i)
        for (const std::string& line : f.regions[i].art) {
            std::istringstream words(line);
            int x = 0;
            words >> x;
            std::string rest;
            std::getline(words, rest);
            // Only the x is shifted, as columns lie side by side: with a column at 22, "4 0 8 28
            // rect" becomes "part 26 0 8 28 rect". The rest still begins with its space, so none
            // is added.
            p << "part " << x + xs[i] << rest << "\n";
        }
    return p.str();
}

}  // namespace skelmaker
