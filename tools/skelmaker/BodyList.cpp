// Parsing the body list and stamping one body's skeleton, atlas and page art.

#include "tools/skelmaker/BodyList.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace skelmaker {

namespace {

constexpr int kWeaponW = 16, kWeaponH = 40, kArmorW = 28, kArmorH = 32;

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
            e.time = std::stof(rest.substr(0, eq));
            if (eq != std::string::npos) e.value = std::stoi(rest.substr(eq + 1));
        } catch (...) {
            return false;
        }
        m.events.push_back(e);
    }
    return true;
}

// Each body part stands in its own column of the page: body, then the weapon poses, then the armours.
int pageWidth(const Body& b) {
    return b.width + 2 * kWeaponW * static_cast<int>(b.weapons.size()) + kArmorW * static_cast<int>(b.armors.size());
}
int pageHeight(const Body& b) { return std::max({b.height, kWeaponH, kArmorH}); }

}  // namespace

const Kind* BodyList::findKind(const std::string& name) const {
    for (const Kind& k : kinds)
        if (k.name == name) return &k;
    return nullptr;
}

const Body* BodyList::findBody(const std::string& file) const {
    for (const Body& b : bodies)
        if (b.file == file) return &b;
    return nullptr;
}

bool parseBodyList(const std::string& text, BodyList& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "kind") {
            Kind k;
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
            if (!(words >> b.file >> b.kind >> b.width >> b.height >> b.colour >> b.caption))
                return error = where + "a body needs FILE KIND W H COLOUR CAPTION", false;
            if (b.width < 8 || b.height < 8 || b.width > 1024 || b.height > 1024)
                return error = where + "a body is 8 to 1024 points wide and high", false;
            if (!out.findKind(b.kind)) return error = where + "unknown kind \"" + b.kind + "\"", false;
            if (out.findBody(b.file)) return error = where + "a second body \"" + b.file + "\"", false;
            std::string word;
            while (words >> word) {
                const size_t eq = word.find('=');
                const std::string key = word.substr(0, eq);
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

std::string makeJson(const Body& b, const Kind& kind) {
    std::ostringstream j;
    const int w = b.width, h = b.height;
    j << "{\n  \"skeleton\": { \"spine\": \"3.6.53\", \"width\": " << w << ", \"height\": " << h << " },\n";
    j << "  \"bones\": [\n    { \"name\": \"root\" },\n    { \"name\": \"body\", \"parent\": \"root\", \"y\": " << h / 2
      << " },\n    { \"name\": \"weapon\", \"parent\": \"body\", \"x\": " << w / 2 - 4 << ", \"y\": 0 },\n"
      << "    { \"name\": \"shield\", \"parent\": \"body\", \"x\": " << -(w / 2 - 6) << ", \"y\": 0 }\n  ],\n";
    const std::string weapon = b.weapons.empty() ? "" : "weapon_no" + std::to_string(b.weapons[0]) + "_1";
    const std::string armor = b.armors.empty() ? "" : "armor_no" + std::to_string(b.armors[0]);
    j << "  \"slots\": [\n    { \"name\": \"r_shield\", \"bone\": \"shield\"" << (armor.empty() ? "" : ", \"attachment\": \"" + armor + "\"")
      << " },\n    { \"name\": \"body\", \"bone\": \"body\", \"attachment\": \"body\" },\n"
      << "    { \"name\": \"l_weapon\", \"bone\": \"weapon\"" << (weapon.empty() ? "" : ", \"attachment\": \"" + weapon + "\"")
      << " }\n  ],\n";
    j << "  \"skins\": { \"default\": {\n    \"body\": { \"body\": { \"width\": " << w << ", \"height\": " << h << " } },\n";
    j << "    \"l_weapon\": {";
    for (size_t i = 0; i < b.weapons.size(); ++i) {
        const std::string n = std::to_string(b.weapons[i]);
        j << (i ? "," : "") << " \"weapon_no" << n << "_1\": { \"rotation\": -60, \"width\": " << kWeaponW << ", \"height\": " << kWeaponH
          << " }, \"weapon_no" << n << "_2\": { \"rotation\": -90, \"width\": " << kWeaponW << ", \"height\": " << kWeaponH << " }";
    }
    j << " },\n    \"r_shield\": {";
    for (size_t i = 0; i < b.armors.size(); ++i)
        j << (i ? "," : "") << " \"armor_no" << b.armors[i] << "\": { \"width\": " << kArmorW << ", \"height\": " << kArmorH << " }";
    j << " }\n  } },\n";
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
        const std::string half = num(m.seconds / 2), whole = num(m.seconds);
        // A motion is told apart by its bob: attacks swing the weapon, everything else squashes the body.
        j << "    \"" << m.name << "\": { \"bones\": { ";
        if (m.name.rfind("attack", 0) == 0 || m.name.rfind("acting", 0) == 0)
            j << "\"weapon\": { \"rotate\": [ { \"time\": 0, \"angle\": 90 }, { \"time\": " << half
              << ", \"angle\": -60 }, { \"time\": " << whole << ", \"angle\": 0 } ] }";
        else
            j << "\"body\": { \"scale\": [ { \"time\": 0, \"x\": 1, \"y\": 1 }, { \"time\": " << half
              << ", \"x\": 1.06, \"y\": 0.94 }, { \"time\": " << whole << ", \"x\": 1, \"y\": 1 } ] }";
        j << " }";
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

std::string makeAtlas(const Body& b) {
    std::ostringstream a;
    a << "\n" << b.file << ".png\nsize: " << pageWidth(b) << "," << pageHeight(b)
      << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    auto region = [&a](const std::string& name, int x, int w, int h) {
        a << name << "\n  rotate: false\n  xy: " << x << ", 0\n  size: " << w << ", " << h << "\n  orig: " << w << ", " << h
          << "\n  offset: 0, 0\n  index: -1\n";
    };
    int x = 0;
    region("body", x, b.width, b.height);
    x += b.width;
    for (int n : b.weapons) {
        region("weapon_no" + std::to_string(n) + "_1", x, kWeaponW, kWeaponH);
        region("weapon_no" + std::to_string(n) + "_2", x + kWeaponW, kWeaponW, kWeaponH);
        x += 2 * kWeaponW;
    }
    for (int n : b.armors) {
        region("armor_no" + std::to_string(n), x, kArmorW, kArmorH);
        x += kArmorW;
    }
    return a.str();
}

std::string makeArt(const Body& b) {
    std::ostringstream p;
    const int captionSize = std::max(10, std::min(b.width, b.height) / 3);
    p << "# The page of " << b.file << ", stamped by the skeleton maker.\n";
    p << "frame " << b.file << ".png " << pageWidth(b) << " " << pageHeight(b) << " rect fill=#00000000\n";
    p << "part 0 0 " << b.width << " " << b.height << " button fill=" << b.colour << " border=#ffffff border_width=3 radius="
      << std::min(b.width, b.height) / 5 << " caption=" << b.caption << " caption_size=" << captionSize
      // Enemies face left, which the game draws as a mirrored body: a mirrored caption reads right there.
      << (b.kind == "enemy" ? " caption_mirror=1" : "") << "\n";
    int x = b.width;
    for (size_t i = 0; i < b.weapons.size(); ++i) {
        p << "part " << x << " 0 " << kWeaponW << " " << kWeaponH << " bar fill=#9aa4b0 border=#ffffff border_width=2\n";
        p << "part " << x + kWeaponW << " 0 " << kWeaponW << " " << kWeaponH << " bar fill=#f0a040 border=#ffffff border_width=2\n";
        x += 2 * kWeaponW;
    }
    for (size_t i = 0; i < b.armors.size(); ++i) {
        p << "part " << x << " 0 " << kArmorW << " " << kArmorH << " icon fill=#6a8a60 border=#ffffff border_width=2\n";
        x += kArmorW;
    }
    return p.str();
}

}  // namespace skelmaker
