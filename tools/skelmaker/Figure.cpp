// The pieces, bones and motions of the four looks. Every figure faces right (the game mirrors it to face
// left); angles are degrees anticlockwise, so a hanging limb turned by a positive angle swings forward.

#include "tools/skelmaker/Figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace skelmaker {

namespace {

// ---- Colours ------------------------------------------------------------------------------------------

struct Colour {
    // This middle grey is also what parseColour returns for text that is not of the form #RRGGBB.
    int r = 128, g = 128, b = 128;
};

// Splits the six digits into bytes: "#ff8000" gives 255, 128, 0. Malformed text is not reported
// here.
Colour parseColour(const std::string& hex) {
    Colour c;
    if (hex.size() == 7 && hex[0] == '#') {
        const long v = std::strtol(hex.c_str() + 1, nullptr, 16);
        c.r = int((v >> 16) & 255), c.g = int((v >> 8) & 255), c.b = int(v & 255);
    }
    return c;
}

// A factor below 1 darkens, for outlines and shaded parts, and one above 1 brightens. The clamp
// keeps each channel within 0 to 255, which hex needs to print two digits.
Colour scaled(Colour c, float k) {
    auto s = [k](int v) { return std::clamp(int(std::lround(v * k)), 0, 255); };
    return {s(c.r), s(c.g), s(c.b)};
}

// t runs from 0 (all a) to 1 (all b); within that range the result lies between the two and needs
// no clamp. From 128 towards 250 with t 0.35 gives 171.
Colour mixed(Colour a, Colour b, float t) {
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// The buffer holds exactly '#', six digits and the terminator, so it depends on channels of at
// most 255.
std::string hex(Colour c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

// A slot tint: the colour as "rrggbbaa" without the '#'.
std::string tint(float k, float red = 1.0f) {
    char buffer[16];
    // v is the brightness of green and blue; red is raised by its own factor and never falls below
    // v. tint(0.55, 1.8) gives 140 for v and 252 for red, hence "fc8c8cff".
    const int v = std::clamp(int(std::lround(255 * k)), 0, 255), r = std::clamp(int(std::lround(255 * k * red)), 0, 255);
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02xff", std::max(r, v), v, v);
    return buffer;
}

// Rounds to hundredths to keep the timelines short: a key at a quarter of half a second, 0.125, is
// written as 0.13. Keys closer together than that can end up on the same time.
std::string num(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(std::round(v * 100) / 100));
    return buffer;
}

const Colour kSkin{242, 204, 166}, kDark{34, 30, 40}, kSteel{200, 208, 220}, kWhite{250, 250, 250};

// ---- Page pieces --------------------------------------------------------------------------------------

// One artgen part line relative to its region's corner.
std::string piece(int x, int y, int w, int h, const std::string& shape, const std::string& keys) {
    // On small bodies the integer divisions of the callers can give a size of zero or a negative
    // corner, which the lower limits here catch. The right and bottom edges are not limited. x
    // must stay the first number, as makeArt reads and shifts it.
    std::ostringstream s;
    s << std::max(0, x) << " " << std::max(0, y) << " " << std::max(1, w) << " " << std::max(1, h) << " " << shape << (keys.empty() ? "" : " " + keys);
    return s.str();
}

// Further keys, such as a radius, are appended by the callers and must start with a space.
std::string filled(Colour fill, Colour border, int borderWidth = 2) {
    return "fill=" + hex(fill) + " border=" + hex(border) + " border_width=" + std::to_string(borderWidth);
}

// An eye looking forward (to the right): white, with the pupil at its front.
void addEye(FigureRegion& r, int cx, int cy, int size, Colour iris) {
    const int w = std::max(4, size), h = std::max(4, size * 5 / 4);
    r.art.push_back(piece(cx - w / 2, cy - h / 2, w, h, "ellipse", "fill=" + hex(kWhite)));
    const int p = std::max(2, w * 3 / 5);
    // The pupil is flush with the right edge of the white. For size 8 the white is 8 by 10 and the
    // pupil 4 wide, reaching from cx to cx + 4.
    r.art.push_back(piece(cx - w / 2 + w - p, cy - p / 2, p, p, "circle", "fill=" + hex(iris)));
}

// ---- Motions ------------------------------------------------------------------------------------------

// The keys of one motion, gathered by bone and slot and written as the skeleton format's timelines.
class Keys {
public:
    // Callers give times as fractions from 0 to 1, which are multiplied by this length, so one
    // pose table serves motions of any duration. Keys are written in the order given and not
    // sorted, so they must be passed in rising order.
    explicit Keys(float seconds) : t_(seconds) {}
    /// Rotation keys (fraction of the motion, degrees).
    Keys& rotate(const std::string& bone, const std::vector<std::pair<float, float>>& keys) {
        // The reference points into bones_ and may dangle once another bone is added, so it is
        // used up before the next call of bone_. A second call for the same bone appends to the
        // same timeline.
        std::string& out = bone_(bone, "rotate");
        for (auto [f, a] : keys) out += sep(out) + "{ \"time\": " + num(f * t_) + ", \"angle\": " + num(a) + " }";
        return *this;
    }
    /// Translation keys (fraction, x, y).
    Keys& move(const std::string& bone, const std::vector<std::array<float, 3>>& keys) {
        std::string& out = bone_(bone, "translate");
        for (auto k : keys) out += sep(out) + "{ \"time\": " + num(k[0] * t_) + ", \"x\": " + num(k[1]) + ", \"y\": " + num(k[2]) + " }";
        return *this;
    }
    /// Scale keys (fraction, x, y).
    Keys& scale(const std::string& bone, const std::vector<std::array<float, 3>>& keys) {
        std::string& out = bone_(bone, "scale");
        for (auto k : keys) out += sep(out) + "{ \"time\": " + num(k[0] * t_) + ", \"x\": " + num(k[1]) + ", \"y\": " + num(k[2]) + " }";
        return *this;
    }
    /// Colour keys of a slot (fraction, "rrggbbaa").
    Keys& color(const std::string& slot, const std::vector<std::pair<float, std::string>>& keys) {
        // A slot's entry is created on its first use. Slots that get no colour keys stay out of
        // the map and keep their setup tint.
        std::string& out = slots_[slot];
        for (const auto& [f, c] : keys) out += sep(out) + "{ \"time\": " + num(f * t_) + ", \"color\": \"" + c + "\" }";
        return *this;
    }
    /// The "bones" and "slots" members.
    std::string json() const {
        // Returns members without enclosing braces, because makeJson places them inside the
        // motion's object and may add the events after them. "bones" is always written, even when
        // empty; "slots" only when colour keys exist.
        std::string j = "\"bones\": {";
        for (size_t i = 0; i < bones_.size(); ++i) {
            j += std::string(i ? "," : "") + " \"" + bones_[i].first + "\": {";
            const auto& kinds = bones_[i].second;
            for (size_t k = 0; k < kinds.size(); ++k) j += std::string(k ? "," : "") + " \"" + kinds[k].first + "\": [ " + kinds[k].second + " ]";
            j += " }";
        }
        j += " }";
        if (!slots_.empty()) {
            j += ", \"slots\": {";
            bool first = true;
            for (const auto& [slot, keys] : slots_) {
                j += std::string(first ? "" : ",") + " \"" + slot + "\": { \"color\": [ " + keys + " ] }";
                first = false;
            }
            j += " }";
        }
        return j;
    }

private:
    static std::string sep(const std::string& s) { return s.empty() ? "" : ", "; }
    // Finds the bone and its timeline of this kind, creating what is missing. The search is
    // linear, which is enough for the dozen or so bones of a figure.
    std::string& bone_(const std::string& bone, const std::string& kind) {
        auto it = std::find_if(bones_.begin(), bones_.end(), [&](const auto& b) { return b.first == bone; });
        if (it == bones_.end()) it = bones_.insert(bones_.end(), {bone, {}});
        auto k = std::find_if(it->second.begin(), it->second.end(), [&](const auto& p) { return p.first == kind; });
        if (k == it->second.end()) k = it->second.insert(it->second.end(), {kind, ""});
        return k->second;
    }
    float t_;
    // For each bone, its timelines as pairs of kind and finished key text. A vector keeps the
    // order of first use, so the same motion gives the same text each time.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> bones_;
    std::map<std::string, std::string> slots_;
};

// What a motion's name asks for.
enum class Act { Idle, Float, Stance, Walk, Run, Dash, Backstep, Jump, Guard, Hit, Down, Swing, Chop, Thrust, Shoot, Charge, Launch, Call };

// Exact names are tried first, then the prefix "attack", and what remains is Idle. The order
// matters for attack_1_loop: by the prefix rule it would become a Swing instead of a Charge.
Act actOf(const std::string& name) {
    static const std::map<std::string, Act> named = {
        {"idle", Act::Idle},         {"floating", Act::Float}, {"fight", Act::Stance},   {"walk", Act::Walk},
        {"run", Act::Run},           {"dash", Act::Dash},      {"backstep", Act::Backstep}, {"jump", Act::Jump},
        {"guard", Act::Guard},       {"knockback", Act::Hit},  {"bodyblow", Act::Hit},  {"down", Act::Down},
        {"attack_1_loop", Act::Charge}, {"acting_shot", Act::Shoot}, {"acting_launch", Act::Launch},
        {"acting_call", Act::Call},
    };
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.rfind("attack", 0) == 0) {
        // The number is read after the seventh character. attack_1 gives (1 + 2) % 3 = 0, a Swing,
        // attack_2 a Chop, attack_3 a Thrust, and attack_4 is a Swing again. Plain "attack" counts
        // as 0 and gives a Thrust.
        const int n = name.size() > 7 ? std::atoi(name.c_str() + 7) : 0;
        static const Act cycle[] = {Act::Swing, Act::Chop, Act::Thrust};
        return cycle[(n + 2) % 3];
    }
    // An unknown name still gets a motion, so the skeleton holds an animation for each name in the
    // list.
    return Act::Idle;
}

// A beast or a flyer acts out every strike, shot and acting with one lunge.
Act strikeOf(Act a) {
    // The beast and the flyer call this before their switch, so there Swing stands for every
    // strike. The blob does without it and collects the strikes in its default case.
    switch (a) {
        case Act::Chop:
        case Act::Thrust:
        case Act::Shoot:
        case Act::Launch:
        case Act::Call:
        case Act::Charge: return Act::Swing;
        default: return a;
    }
}

// Every slot flashes red when struck and darkens when down, from its own tint.
void flash(Keys& m, const Figure& f) {
    for (const FigureSlot& s : f.slots) {
        // Characters 2 and 3 are the green byte of "rrggbbaa". The setup tints are grey, so that
        // one byte is the slot's brightness.
        const float k = std::strtol(s.color.substr(2, 2).c_str(), nullptr, 16) / 255.0f;
        // The flash peaks at 0.15 and is over at 0.6. A slot coloured ffffffff has k = 1 and peaks
        // at fc8c8cff; a darker one peaks lower, so far limbs stay behind near ones.
        m.color(s.name, {{0, s.color}, {0.15f, tint(k * 0.55f, 1.8f)}, {0.6f, s.color}});
    }
}
// Like flash, this walks over f.slots, so a look must have filled its slots before it builds any
// motion.
void darken(Keys& m, const Figure& f) {
    for (const FigureSlot& s : f.slots) {
        const float k = std::strtol(s.color.substr(2, 2).c_str(), nullptr, 16) / 255.0f;
        // Two equal keys hold the darker tint for the whole motion, with no jump when it loops.
        m.color(s.name, {{0, tint(k * 0.7f)}, {1, tint(k * 0.7f)}});
    }
}

// ---- Weapons and shields ------------------------------------------------------------------------------

constexpr int kWeaponW = 16, kWeaponH = 40, kBlasterH = 48, kArmorW = 28, kArmorH = 32;

// An empty look counts as humanoid, in line with the last branch of makeFigure.
bool humanoidLook(const Body& b) { return b.look.empty() || b.look == "humanoid"; }
// Decides the height of the weapon picture, 48 or 40. The regions and the attachments both ask
// here, because the two sizes have to agree.
bool carriesBlaster(const Body& b) { return humanoidLook(b) && (b.kind == "hero" || b.kind == "lead"); }

// Pose 1 carried, pose 2 charged (a glowing blade or muzzle).
void addWeaponRegions(Figure& f, const Body& b) {
    const bool blaster = carriesBlaster(b);
    const int h = blaster ? kBlasterH : kWeaponH;
    for (int n : b.weapons) {
        // The number goes into the name only; the drawing depends on the body and the pose. Weapon
        // 3 gives the regions weapon_no3_1 and weapon_no3_2, the names that addWeaponAttachments
        // and firstWeapon build again.
        for (int pose = 1; pose <= 2; ++pose) {
            FigureRegion r{"weapon_no" + std::to_string(n) + "_" + std::to_string(pose), kWeaponW, h, {}};
            const Colour glow = pose == 2 ? Colour{255, 176, 64} : kSteel;
            if (!humanoidLook(b)) {
                // A beast's, a flyer's or a blob's weapon is its horn or sting; charged, it glows.
                const Colour horn = pose == 2 ? Colour{255, 176, 64} : Colour{236, 228, 200};
                if (pose == 2) r.art.push_back(piece(0, 0, 16, 16, "glow", "fill=#ffd070ff"));
                r.art.push_back(piece(2, h / 3, 12, h * 2 / 3, "triangle", filled(horn, scaled(horn, 0.45f), 2)));
            } else if (blaster) {
                // Barrel up, the body and the grip below: the attachment turns it to point ahead.
                if (pose == 2) r.art.push_back(piece(0, 0, 16, 16, "glow", "fill=#ffd070ff"));
                r.art.push_back(piece(5, 2, 6, h / 2, "rect", filled(scaled(kSteel, 0.85f), kDark, 1)));
                // The parts overlap so that no gap shows. With h = 48 the barrel covers rows 2 to
                // 26, the body 22 to 38 and the grip 36 to 48.
                r.art.push_back(piece(2, h / 2 - 2, 12, h / 4 + 4, "rect", filled({70, 90, 140}, kDark, 2) + " radius=3"));
                r.art.push_back(piece(5, h * 3 / 4, 7, h / 4, "rect", filled({90, 60, 40}, kDark, 1) + " radius=2"));
                r.art.push_back(piece(6, h / 2 + 1, 4, 4, "circle", "fill=" + hex(glow)));
            } else {
                r.art.push_back(piece(4, 0, 8, h * 7 / 10, "triangle", filled(glow, scaled(glow, 0.5f), 1)));
                r.art.push_back(piece(5, 4, 6, h * 7 / 10 - 4, "rect", filled(glow, scaled(glow, 0.55f), 1)));
                // With h = 40 the blade ends at row 28, the guard covers 26 to 31 and the grip 31
                // to 40, the region's lower edge. Guard and grip are drawn last and so lie over
                // the blade's end.
                r.art.push_back(piece(0, h * 7 / 10 - 2, 16, 5, "rect", filled({176, 132, 60}, kDark, 1) + " radius=2"));
                r.art.push_back(piece(5, h * 7 / 10 + 3, 6, h * 3 / 10 - 3, "rect", filled({96, 64, 40}, kDark, 1) + " radius=2"));
            }
            f.regions.push_back(r);
        }
    }
    for (int n : b.armors) {
        // Shifts the body's colour just over half way to a muted green, so a shield stands out
        // from the torso it is carried in front of.
        const Colour c = mixed(parseColour(b.colour), Colour{90, 150, 110}, 0.55f);
        FigureRegion r{"armor_no" + std::to_string(n), kArmorW, kArmorH, {}};
        if (humanoidLook(b)) {
            r.art.push_back(piece(0, 0, kArmorW, kArmorH, "button", filled(c, scaled(c, 0.45f), 3) + " radius=10"));
            r.art.push_back(piece(kArmorW / 2 - 5, kArmorH / 2 - 5, 10, 10, "circle", filled(scaled(c, 1.4f), scaled(c, 0.5f), 1)));
        } else {
            // A shell plate on the back.
            const Colour shell = scaled(parseColour(b.colour), 0.7f);
            r.art.push_back(piece(0, kArmorH / 4, kArmorW, kArmorH / 2, "ellipse", filled(shell, scaled(shell, 0.5f), 2)));
            r.art.push_back(piece(kArmorW / 4, kArmorH / 3, kArmorW / 2, kArmorH / 5, "ellipse", "fill=" + hex(mixed(shell, kWhite, 0.3f))));
        }
        f.regions.push_back(r);
    }
}

// The weapon and shield attachments on their bones: the weapon's grip in the hand, pointing ahead and up
// (pose 1) or straight ahead (pose 2).
void addWeaponAttachments(Figure& f, const Body& b) {
    // reach is the distance from the picture's centre to the holding point, 6 above its lower
    // edge: 14 for a height of 40, 18 for 48. Moving the centre by it puts that point on the
    // weapon bone.
    const float h = float(carriesBlaster(b) ? kBlasterH : kWeaponH), reach = h / 2 - 6;
    for (int n : b.weapons) {
        const std::string base = "weapon_no" + std::to_string(n) + "_";
        // The picture points up, so a turn of -60 leaves it 30 degrees above straight ahead. The
        // offset is reach times the cosine (0.866) and sine (0.5) of 30 degrees, which keeps the
        // grip on the bone.
        f.attachments.push_back({"l_weapon", base + "1", kWeaponW, int(h), reach * 0.866f, reach * 0.5f, -60});
        // Turned by -90 the weapon lies level, so the whole reach goes into x.
        f.attachments.push_back({"l_weapon", base + "2", kWeaponW, int(h), reach, 0, -90});
    }
    for (int n : b.armors) f.attachments.push_back({"r_shield", "armor_no" + std::to_string(n), kArmorW, kArmorH, 3, 0, 0});
}

// The first weapon listed, in pose 1, is what the setup pose shows. A body without weapons gives
// an empty name, and makeJson then writes the slot without an attachment.
std::string firstWeapon(const Body& b) { return b.weapons.empty() ? "" : "weapon_no" + std::to_string(b.weapons[0]) + "_1"; }
std::string firstArmor(const Body& b) { return b.armors.empty() ? "" : "armor_no" + std::to_string(b.armors[0]); }

// ---- Humanoid: heroes, people and armoured fighters ----------------------------------------------------

void humanoid(Figure& f, const Body& b, const Kind& kind) {
    const float W = float(b.width), H = float(b.height);
    // The head takes what legs and torso leave, plus 4 because it sinks into the torso. For H =
    // 100 that is legs 38, torso 34 and head 32; the head's bottom lies at 67 and its top at 99.
    const int legLen = int(H * 0.38f), torsoH = int(H * 0.34f), headH = std::max(10, int(H) - legLen - torsoH + 4);
    // Bodies may be as small as 8 points, so each width has a lower limit. The head is never wider
    // than it is high.
    const int torsoW = std::max(12, int(W * 0.62f)), headW = std::max(10, std::min(int(W * 0.8f), int(headH * 1.0f)));
    const int armW = std::max(6, int(W * 0.2f)), armLen = int(H * 0.36f), legW = std::max(7, int(W * 0.24f));
    // A given skin colour makes a person of a body of any kind. The flag picks hair and a dark eye
    // over helm, horns and a red eye.
    const bool person = b.kind == "hero" || b.kind == "lead" || b.kind == "performer" || !b.skin.empty();
    const Colour body = parseColour(b.colour), line = scaled(body, 0.4f);
    // The list's own colour comes first, then the standard tone for people; other fighters get a
    // paler shade of their body colour.
    const Colour skin = !b.skin.empty() ? parseColour(b.skin) : person ? kSkin : mixed(body, kWhite, 0.35f);

    FigureRegion torso{"body", torsoW, torsoH, {}};
    torso.art.push_back(piece(0, 0, torsoW, torsoH, "button", filled(body, line, 3) + " radius=" + std::to_string(torsoW / 4)));
    torso.art.push_back(piece(2, torsoH * 3 / 4 - 2, torsoW - 4, std::max(3, torsoH / 8), "rect", "fill=" + hex(scaled(body, 0.45f))));
    torso.art.push_back(piece(torsoW / 2, torsoH / 5, std::max(4, torsoW / 4), std::max(4, torsoW / 4), "circle", "fill=" + hex(mixed(body, kWhite, 0.5f))));
    FigureRegion head{"head", headW, headH, {}};
    head.art.push_back(piece(0, 0, headW, headH, "ellipse", filled(skin, scaled(skin, 0.5f), 2)));
    if (person) {
        // Hair over the crown and down the back of the head.
        head.art.push_back(piece(0, 0, headW, headH / 2, "ellipse", "fill=" + hex(scaled(body, 0.55f))));
        head.art.push_back(piece(0, headH / 6, headW / 3, headH * 2 / 3, "ellipse", "fill=" + hex(scaled(body, 0.55f))));
        addEye(head, headW * 7 / 10, headH * 11 / 20, std::max(4, headW / 6), kDark);
    } else {
        // A horned helm and a glowing eye.
        head.art.push_back(piece(0, 0, headW, headH * 11 / 20, "ellipse", "fill=" + hex(scaled(body, 0.6f))));
        addEye(head, headW * 7 / 10, headH * 11 / 20, std::max(4, headW / 5), {230, 40, 40});
    }
    // The region is built here in either case, but its region, slot and attachment are each added
    // only when the body is no person. The three tests have to stay the same, or a name would
    // point at nothing.
    FigureRegion horns{"horns", headW, std::max(6, headH / 2), {}};
    horns.art.push_back(piece(headW / 8, 0, headW / 4, horns.height, "triangle", filled({236, 228, 200}, kDark, 1) + " apex=20"));
    horns.art.push_back(piece(headW * 5 / 8, 0, headW / 4, horns.height, "triangle", filled({236, 228, 200}, kDark, 1) + " apex=80"));
    FigureRegion arm{"arm", armW, armLen, {}};
    // The sleeve ends half way into the hand, and the hand is drawn after it and covers its end.
    arm.art.push_back(piece(0, 0, armW, armLen - armW / 2, "bar", filled(scaled(body, 0.85f), line, 2) + " radius=" + std::to_string(armW / 2)));
    arm.art.push_back(piece(0, armLen - armW, armW, armW, "circle", filled(skin, scaled(skin, 0.5f), 1)));
    // The region is 4 wider than the leg to leave room for the toe of the boot in front. The
    // attachments' x of 2 makes up for it, so the leg itself hangs centred on its bone.
    FigureRegion leg{"leg", legW + 4, legLen, {}};
    leg.art.push_back(piece(0, 0, legW, legLen - 4, "bar", filled(scaled(body, 0.6f), line, 2) + " radius=" + std::to_string(legW / 3)));
    leg.art.push_back(piece(0, legLen - std::max(6, legLen / 5), legW + 4, std::max(6, legLen / 5), "rect",
                            filled(kDark, scaled(kDark, 0.5f), 1) + " radius=3"));
    // This order is the order of the columns on the page. One arm and one leg picture are enough,
    // since the far and near limbs share them and differ by tint.
    f.regions.insert(f.regions.end(), {torso, head, arm, leg});
    if (!person) f.regions.push_back(horns);

    const float shoulder = torsoH - armW * 0.6f;
    // Parents stand before their children, and positions are relative to the parent. Moving the
    // hip carries the whole figure, while turning the body leaves the legs standing because they
    // hang from the hip. Weapon and shield follow the arms, 85 percent of the way down.
    f.bones = {{"root", "", 0, 0},
               {"hip", "root", 0, float(legLen)},
               {"body", "hip", 0, 0},
               {"head", "body", 0, float(torsoH) - 3},
               {"arm_b", "body", -torsoW * 0.12f, shoulder},
               {"arm_f", "body", torsoW * 0.12f, shoulder},
               {"shield", "arm_b", 0, -armLen * 0.85f},
               {"weapon", "arm_f", 0, -armLen * 0.85f},
               {"leg_b", "hip", -legW * 0.45f, 0},
               {"leg_f", "hip", legW * 0.45f, 0}};
    // The slots are in drawing order, back to front: the far arm and leg come first and darkened,
    // the near arm and its weapon last.
    f.slots = {{"arm_b", "arm_b", "arm", tint(0.7f)}, {"leg_b", "leg_b", "leg", tint(0.7f)}, {"body", "body", "body"},
               {"leg_f", "leg_f", "leg"},               {"head", "head", "head"}};
    if (!person) f.slots.push_back({"horns", "head", "horns"});
    f.slots.push_back({"r_shield", "shield", firstArmor(b)});
    f.slots.push_back({"arm_f", "arm_f", "arm"});
    f.slots.push_back({"l_weapon", "weapon", firstWeapon(b)});
    // This assigns the list instead of adding to it, so whatever was there is lost; the weapon
    // attachments must come later. The arm pictures are raised by half an arm's width, which puts
    // the bone in the middle of the round shoulder.
    f.attachments = {{"body", "body", torsoW, torsoH, 0, torsoH / 2.0f, 0},
                     {"head", "head", headW, headH, 0, headH / 2.0f - 2, 0},
                     {"arm_b", "arm", armW, armLen, 0, -armLen / 2.0f + armW / 2.0f, 0},
                     {"arm_f", "arm", armW, armLen, 0, -armLen / 2.0f + armW / 2.0f, 0},
                     // The soles stand on the root's line, where the game puts the ground.
                     {"leg_b", "leg", legW + 4, legLen, 2, -legLen / 2.0f, 0},
                     {"leg_f", "leg", legW + 4, legLen, 2, -legLen / 2.0f, 0}};
    if (!person) f.attachments.push_back({"horns", "horns", headW, horns.height, 0, float(headH) + horns.height / 2.0f - 6, 0});

    // Translations are added to the setup position, and the hip starts legLen above the ground.
    // Adding this leaves it torsoW / 2 high, half the thickness of a lying torso: with torsoW 31
    // and legLen 38, a move of -22.5 ends at 15.5.
    const float lying = torsoW / 2.0f - legLen;
    for (const skelmaker::Motion& km : kind.motions) {
        Keys m(km.seconds);
        // There is no default case: each Act has its own here. A new one would come out as a
        // motion without keys until it gets a case.
        switch (actOf(km.name)) {
            case Act::Idle:
                // The last key repeats the first, so the motion loops without a jump. The same
                // holds for Float, Stance, Walk, Run and Charge.
                m.move("hip", {{0, 0, 0}, {0.5f, 0, -2}, {1, 0, 0}}).rotate("head", {{0, 0}, {0.5f, 3}, {1, 0}});
                m.rotate("arm_f", {{0, 4}, {0.5f, -2}, {1, 4}}).rotate("arm_b", {{0, -4}, {0.5f, 2}, {1, -4}});
                break;
            case Act::Float:
                // The hip only rises from its setup height, by up to 5, so the feet do not sink
                // below the ground line.
                m.move("hip", {{0, 0, 0}, {0.5f, 0, 5}, {1, 0, 0}}).rotate("leg_f", {{0, 12}, {0.5f, 4}, {1, 12}});
                m.rotate("leg_b", {{0, -6}, {0.5f, 2}, {1, -6}}).rotate("arm_f", {{0, 30}, {0.5f, 20}, {1, 30}});
                m.rotate("arm_b", {{0, -30}, {0.5f, -20}, {1, -30}});
                break;
            case Act::Stance:
                m.move("hip", {{0, 0, -3}, {0.5f, 0, -5}, {1, 0, -3}}).rotate("arm_f", {{0, 70}, {0.5f, 62}, {1, 70}});
                m.rotate("arm_b", {{0, 45}, {1, 45}}).rotate("leg_f", {{0, 20}, {1, 20}}).rotate("leg_b", {{0, -20}, {1, -20}});
                break;
            case Act::Walk:
            case Act::Run: {
                // a is the swing of the legs in degrees and bob the dip of the hip. Running swings
                // further and dips deeper, and below it also leans the body forward.
                const float a = actOf(km.name) == Act::Run ? 40.0f : 26.0f, bob = actOf(km.name) == Act::Run ? -5.0f : -3.0f;
                m.rotate("leg_f", {{0, a}, {0.5f, -a}, {1, a}}).rotate("leg_b", {{0, -a}, {0.5f, a}, {1, -a}});
                // Each arm swings against the leg of its own side, at 0.8 of its angle: when the
                // near leg is forward at 26, the near arm is back at -20.8.
                m.rotate("arm_f", {{0, -a * 0.8f}, {0.5f, a * 0.8f}, {1, -a * 0.8f}}).rotate("arm_b", {{0, a * 0.8f}, {0.5f, -a * 0.8f}, {1, a * 0.8f}});
                // The hip dips twice per cycle, at 0.25 and 0.75, the moments when both legs pass
                // through zero.
                m.move("hip", {{0, 0, 0}, {0.25f, 0, bob}, {0.5f, 0, 0}, {0.75f, 0, bob}, {1, 0, 0}});
                if (actOf(km.name) == Act::Run) m.rotate("body", {{0, -12}, {1, -12}});
                break;
            }
            case Act::Dash:
                // Negative angles lean a figure that faces right forwards. First and last keys
                // differ, so this is a motion to be played once, easing towards its end.
                m.rotate("body", {{0, -25}, {1, -18}}).rotate("leg_f", {{0, 45}, {1, 40}}).rotate("leg_b", {{0, -40}, {1, -35}});
                m.rotate("arm_f", {{0, -50}, {1, -40}}).rotate("arm_b", {{0, -65}, {1, -55}});
                break;
            case Act::Backstep:
                m.rotate("body", {{0, 12}, {1, 6}}).rotate("leg_f", {{0, -10}, {1, 20}}).rotate("leg_b", {{0, 25}, {1, -10}});
                m.rotate("arm_f", {{0, 30}, {1, 10}}).rotate("arm_b", {{0, 40}, {1, 10}});
                break;
            case Act::Jump:
                // The limbs reach their pose at 0.3 and then settle a little. The motion ends in
                // the air and leaves out any rise of the hip, so the figure itself stays at its
                // height.
                m.rotate("leg_f", {{0, 0}, {0.3f, 50}, {1, 30}}).rotate("leg_b", {{0, 0}, {0.3f, -15}, {1, -5}});
                m.rotate("arm_f", {{0, 0}, {0.3f, 150}, {1, 120}}).rotate("arm_b", {{0, 0}, {0.3f, -60}, {1, -40}});
                break;
            case Act::Guard:
                // The back arm is raised almost level because the shield hangs from it. Equal keys
                // at 0.3 and 1 hold the guard until the motion ends.
                m.rotate("arm_b", {{0, 0}, {0.3f, 88}, {1, 88}}).rotate("arm_f", {{0, 0}, {0.3f, 30}, {1, 30}});
                m.move("hip", {{0, 0, 0}, {0.3f, 0, -5}, {1, 0, -5}}).rotate("body", {{0, 0}, {0.3f, 6}, {1, 6}});
                m.rotate("leg_f", {{0, 0}, {0.3f, 18}, {1, 18}}).rotate("leg_b", {{0, 0}, {0.3f, -18}, {1, -18}});
                break;
            case Act::Hit:
                // The blow throws body and head back by a quarter of the motion, and everything is
                // back in the setup pose at the end. The hip moves by -5, away from the side the
                // figure faces.
                m.rotate("body", {{0, 0}, {0.25f, 18}, {1, 0}}).rotate("head", {{0, 0}, {0.25f, 14}, {1, 0}});
                m.rotate("arm_f", {{0, 0}, {0.25f, -45}, {1, 0}}).rotate("arm_b", {{0, 0}, {0.25f, -55}, {1, 0}});
                m.move("hip", {{0, 0, 0}, {0.25f, -5, 0}, {1, 0, 0}});
                flash(m, f);
                break;
            case Act::Down:
                // Lying on the back: a looping motion, so it holds the pose and only breathes.
                m.rotate("hip", {{0, 88}, {0.5f, 90}, {1, 88}}).move("hip", {{0, 0, lying}, {1, 0, lying}});
                m.rotate("arm_f", {{0, 25}, {1, 25}}).rotate("arm_b", {{0, -15}, {1, -15}}).rotate("head", {{0, -10}, {1, -10}});
                darken(m, f);
                break;
            case Act::Swing:
                // The arm draws back to -60 until 0.3, cuts through to 115 by 0.55 and returns.
                // The weapon needs no keys of its own, as its bone is a child of the arm.
                m.rotate("arm_f", {{0, 0}, {0.3f, -60}, {0.55f, 115}, {1, 0}}).rotate("body", {{0, 0}, {0.3f, 8}, {0.55f, -12}, {1, 0}});
                m.move("hip", {{0, 0, 0}, {0.55f, 5, 0}, {1, 0, 0}}).rotate("leg_f", {{0, 0}, {0.55f, 22}, {1, 0}});
                break;
            case Act::Chop:
                // 170 degrees lifts the arm almost straight up; the cut then comes down to 30
                // while the body bends from 6 to -14.
                m.rotate("arm_f", {{0, 0}, {0.35f, 170}, {0.6f, 30}, {1, 0}}).rotate("body", {{0, 0}, {0.35f, 6}, {0.6f, -14}, {1, 0}});
                m.rotate("arm_b", {{0, 0}, {0.35f, 40}, {1, 0}});
                break;
            case Act::Thrust:
                // The arm is level at 90 in the same moment as the hip reaches 10 ahead, so the
                // step adds to the stab.
                m.rotate("arm_f", {{0, 0}, {0.3f, 60}, {0.5f, 90}, {1, 0}}).move("hip", {{0, 0, 0}, {0.3f, -4, 0}, {0.5f, 10, 0}, {1, 0, 0}});
                m.rotate("leg_f", {{0, 0}, {0.5f, 30}, {1, 0}}).rotate("leg_b", {{0, 0}, {0.5f, -25}, {1, 0}});
                break;
            case Act::Shoot:
                // The arm is level by 0.2, kicks up to 100 at 0.4 and settles at 90. It does not
                // return to rest: the arms end at 90 and 70, the angles at which Charge begins.
                m.rotate("arm_f", {{0, 0}, {0.2f, 90}, {0.4f, 100}, {0.5f, 88}, {1, 90}}).rotate("arm_b", {{0, 0}, {0.2f, 70}, {1, 70}});
                m.rotate("body", {{0, 0}, {0.4f, 6}, {0.5f, -3}, {1, 0}});
                break;
            case Act::Charge:
                m.rotate("arm_f", {{0, 90}, {0.25f, 93}, {0.5f, 88}, {0.75f, 93}, {1, 90}}).rotate("arm_b", {{0, 70}, {1, 70}});
                m.move("hip", {{0, 0, -3}, {1, 0, -3}});
                break;
            case Act::Launch:
                // Opposite signs send the arms up on different sides, the near one past the front
                // and the far one past the back, until both point almost straight up.
                m.rotate("arm_f", {{0, 0}, {0.3f, 165}, {1, 160}}).rotate("arm_b", {{0, 0}, {0.3f, -165}, {1, -160}});
                m.move("hip", {{0, 0, 0}, {0.3f, 0, -6}, {1, 0, 0}});
                break;
            case Act::Call:
                m.rotate("arm_f", {{0, 0}, {0.3f, 170}, {0.55f, 140}, {0.8f, 170}, {1, 165}}).rotate("head", {{0, 0}, {0.3f, 12}, {1, 10}});
                break;
        }
        // One entry for each motion, in the kind's order and whatever the act; makeJson looks the
        // entries up by index.
        f.motions.push_back({km.name, m.json()});
    }
}

// ---- Beast: four legs, a head low in front and a tail --------------------------------------------------

void beast(Figure& f, const Body& b, const Kind& kind) {
    const float W = float(b.width), H = float(b.height);
    // The lower limits keep small bodies drawable. For H = 100 the legs are 34 and the body 46
    // high.
    const int legLen = std::max(8, int(H * 0.34f)), bodyH = std::max(10, int(H * 0.46f)), bodyW = std::max(16, int(W * 0.72f));
    const int headS = std::max(10, int(std::min(W * 0.36f, H * 0.5f))), legW = std::max(6, int(W * 0.1f));
    const Colour body = parseColour(b.colour), line = scaled(body, 0.4f);
    FigureRegion torso{"body", bodyW, bodyH, {}};
    torso.art.push_back(piece(0, 0, bodyW, bodyH, "ellipse", filled(body, line, 3)));
    torso.art.push_back(piece(bodyW / 6, bodyH / 8, bodyW * 2 / 3, bodyH / 3, "ellipse", "fill=" + hex(mixed(body, kWhite, 0.25f))));
    // The stripes start a quarter of the way along and stand a sixth of the body's width apart.
    // They lie over the back's highlight because they are drawn after it.
    for (int k = 0; k < 3; ++k)  // stripes over the back
        torso.art.push_back(piece(bodyW / 4 + k * bodyW / 6, 2, std::max(3, bodyW / 14), bodyH / 3, "rect", "fill=" + hex(scaled(body, 0.55f))));
    // The extra third of headS is the room for the snout, which starts at half and is five sixths
    // long. For headS 30 it runs from 15 to 40, the full width of the region.
    FigureRegion head{"head", headS + headS / 3, headS, {}};
    head.art.push_back(piece(0, 0, headS, headS, "ellipse", filled(body, line, 2)));
    head.art.push_back(piece(headS / 2, headS / 3, headS * 5 / 6, headS / 2, "ellipse", filled(mixed(body, kWhite, 0.3f), line, 2)));
    head.art.push_back(piece(headS / 6, 0, headS / 4, headS / 3, "triangle", filled(scaled(body, 0.7f), line, 1)));
    addEye(head, headS * 3 / 5, headS * 3 / 10, std::max(4, headS / 6), {220, 40, 30});
    head.art.push_back(piece(headS * 5 / 6, headS * 3 / 4, headS / 4, headS / 5, "triangle", "fill=#f4f0e0 apex=50"));
    // The leg is a quarter of the body's height longer than the space below the body, so its upper
    // end stays hidden behind or lies over the body when it swings.
    FigureRegion leg{"leg", legW + 3, legLen + bodyH / 4, {}};
    leg.art.push_back(piece(0, 0, legW, leg.height - 3, "bar", filled(scaled(body, 0.75f), line, 2) + " radius=" + std::to_string(legW / 2)));
    leg.art.push_back(piece(0, leg.height - 6, legW + 3, 6, "rect", filled(kDark, kDark, 0) + " radius=2"));
    FigureRegion tail{"tail", std::max(6, bodyH / 4), std::max(10, bodyH), {}};
    tail.art.push_back(piece(0, 0, tail.width, tail.height, "triangle", filled(scaled(body, 0.8f), line, 2)));
    f.regions.insert(f.regions.end(), {torso, head, leg, tail});

    const float hipY = legLen + bodyH * 0.45f;
    // Unlike the humanoid's, these legs hang from the body, so they follow when it turns. The
    // weapon sits on the head and is carried along by the lunge and the bite.
    f.bones = {{"root", "", 0, 0},
               {"hip", "root", -W * 0.06f, hipY},
               {"body", "hip", 0, 0},
               {"head", "body", bodyW * 0.42f, bodyH * 0.22f},
               {"tail", "body", -bodyW * 0.45f, bodyH * 0.15f},
               {"leg_bb", "body", -bodyW * 0.3f, -bodyH * 0.2f},
               {"leg_fb", "body", bodyW * 0.2f, -bodyH * 0.2f},
               {"leg_bf", "body", -bodyW * 0.22f, -bodyH * 0.2f},
               {"leg_ff", "body", bodyW * 0.28f, -bodyH * 0.2f},
               {"weapon", "head", headS * 0.2f, headS * 0.45f},
               {"shield", "body", -bodyW * 0.05f, bodyH * 0.35f}};
    // The drawing order, back to front: tail, two darkened legs and the weapon lie behind the
    // body, the plate, the other legs and the head before it.
    f.slots = {{"tail", "tail", "tail"},     {"leg_bb", "leg_bb", "leg", tint(0.7f)}, {"leg_fb", "leg_fb", "leg", tint(0.7f)},
               {"l_weapon", "weapon", firstWeapon(b)}, {"body", "body", "body"},     {"r_shield", "shield", firstArmor(b)},
               {"leg_bf", "leg_bf", "leg"},   {"leg_ff", "leg_ff", "leg"},            {"head", "head", "head"}};
    // The feet stand on the root's line, where the game puts the ground.
    const float legY = leg.height / 2.0f - (hipY - bodyH * 0.2f);
    f.attachments = {{"body", "body", bodyW, bodyH, 0, 0, 0},
                     {"head", "head", head.width, headS, headS * 0.25f, 0, 0},
                     {"tail", "tail", tail.width, tail.height, -tail.height * 0.35f, tail.height * 0.3f, 50},
                     {"leg_bb", "leg", leg.width, leg.height, 1, legY, 0},
                     {"leg_fb", "leg", leg.width, leg.height, 1, legY, 0},
                     {"leg_bf", "leg", leg.width, leg.height, 1, legY, 0},
                     {"leg_ff", "leg", leg.width, leg.height, 1, legY, 0}};
    for (const skelmaker::Motion& km : kind.motions) {
        Keys m(km.seconds);
        const Act act = strikeOf(actOf(km.name));
        // The legs move in diagonal pairs: leg_ff with leg_bb, and leg_fb with leg_bf half a cycle
        // behind. The hip dips twice per cycle, when all four pass through zero.
        auto gallop = [&](float a) {
            m.rotate("leg_ff", {{0, a}, {0.5f, -a}, {1, a}}).rotate("leg_bb", {{0, a}, {0.5f, -a}, {1, a}});
            m.rotate("leg_fb", {{0, -a}, {0.5f, a}, {1, -a}}).rotate("leg_bf", {{0, -a}, {0.5f, a}, {1, -a}});
            m.rotate("tail", {{0, 10}, {0.5f, -10}, {1, 10}}).move("hip", {{0, 0, 0}, {0.25f, 0, -3}, {0.5f, 0, 0}, {0.75f, 0, -3}, {1, 0, 0}});
        };
        switch (act) {
            case Act::Walk: gallop(22); break;
            case Act::Run:
            case Act::Dash: gallop(38); m.rotate("head", {{0, -8}, {1, -8}}); break;
            case Act::Hit:
                m.rotate("body", {{0, 0}, {0.25f, 14}, {1, 0}}).rotate("head", {{0, 0}, {0.25f, 20}, {1, 0}});
                m.move("hip", {{0, 0, 0}, {0.25f, -6, 2}, {1, 0, 0}});
                flash(m, f);
                break;
            case Act::Down:
                // The hip sinks by 80 percent of the leg length while the legs fold away forwards
                // and backwards, so the body comes to lie low without the legs reaching through
                // the ground.
                m.move("hip", {{0, 0, -legLen * 0.8f}, {1, 0, -legLen * 0.8f}}).rotate("head", {{0, -18}, {0.5f, -15}, {1, -18}});
                m.rotate("leg_ff", {{0, 70}, {1, 70}}).rotate("leg_fb", {{0, 60}, {1, 60}});
                m.rotate("leg_bf", {{0, -70}, {1, -70}}).rotate("leg_bb", {{0, -60}, {1, -60}}).rotate("tail", {{0, -40}, {1, -40}});
                darken(m, f);
                break;
            case Act::Guard:
                m.move("hip", {{0, 0, 0}, {0.3f, 0, -6}, {1, 0, -6}}).rotate("head", {{0, 0}, {0.3f, -18}, {1, -18}});
                break;
            case Act::Jump:
                m.rotate("leg_ff", {{0, 0}, {0.3f, 50}, {1, 40}}).rotate("leg_fb", {{0, 0}, {0.3f, 45}, {1, 35}});
                m.rotate("leg_bf", {{0, 0}, {0.3f, -50}, {1, -40}}).rotate("leg_bb", {{0, 0}, {0.3f, -45}, {1, -35}});
                m.rotate("body", {{0, 0}, {0.3f, 10}, {1, 4}});
                break;
            case Act::Swing:  // every strike, shot and acting (strikeOf)
                // A lunge and a bite.
                m.move("hip", {{0, 0, 0}, {0.3f, -6, -2}, {0.55f, W * 0.14f, 2}, {1, 0, 0}});
                m.rotate("head", {{0, 0}, {0.3f, 18}, {0.55f, -26}, {1, 0}}).rotate("tail", {{0, 0}, {0.3f, 25}, {1, 0}});
                m.rotate("leg_ff", {{0, 0}, {0.55f, 35}, {1, 0}}).rotate("leg_bb", {{0, 0}, {0.55f, -30}, {1, 0}});
                break;
            // After strikeOf, what remains is idling, floating, the stance and the backstep; they
            // all share this quiet breathing.
            default:
                m.move("hip", {{0, 0, 0}, {0.5f, 0, -2}, {1, 0, 0}}).rotate("tail", {{0, 6}, {0.5f, -6}, {1, 6}});
                m.rotate("head", {{0, 0}, {0.5f, 4}, {1, 0}});
                break;
        }
        f.motions.push_back({km.name, m.json()});
    }
}

// ---- Flyer: a body borne by two wings, never on the ground --------------------------------------------

void flyer(Figure& f, const Body& b, const Kind& kind) {
    const float W = float(b.width), H = float(b.height);
    const int bodyW = std::max(12, int(W * 0.5f)), bodyH = std::max(12, int(H * 0.42f));
    const int wingW = std::max(10, int(W * 0.5f)), wingH = std::max(10, int(H * 0.45f)), headS = std::max(8, int(bodyH * 0.7f));
    const Colour body = parseColour(b.colour), line = scaled(body, 0.4f);
    FigureRegion torso{"body", bodyW, bodyH, {}};
    torso.art.push_back(piece(0, 0, bodyW, bodyH, "ellipse", filled(body, line, 3)));
    torso.art.push_back(piece(bodyW / 5, bodyH / 2, bodyW * 3 / 5, bodyH / 3, "ellipse", "fill=" + hex(mixed(body, kWhite, 0.35f))));
    FigureRegion head{"head", headS, headS, {}};
    head.art.push_back(piece(0, 0, headS, headS, "circle", filled(body, line, 2)));
    addEye(head, headS * 3 / 5, headS * 2 / 5, std::max(4, headS / 3), kDark);
    // Both wings use this one picture; the far one is told apart by its tint and its smaller beat.
    FigureRegion wing{"wing", wingW, wingH, {}};
    wing.art.push_back(piece(0, 0, wingW, wingH, "triangle", filled(mixed(body, kWhite, 0.45f), line, 2) + " apex=15"));
    wing.art.push_back(piece(wingW / 6, wingH / 3, wingW / 2, wingH / 2, "triangle", "fill=" + hex(mixed(body, kWhite, 0.7f)) + " apex=20"));
    FigureRegion tail{"tail", std::max(6, bodyW / 4), std::max(8, int(H * 0.3f)), {}};
    tail.art.push_back(piece(0, 0, tail.width, tail.height, "triangle", filled(scaled(body, 0.7f), line, 1)));
    f.regions.insert(f.regions.end(), {torso, head, wing, tail});

    // The hip lies in the middle of the body and is held above the ground. For H = 100 it is at 45
    // and the body, 42 high, spans about 24 to 66.
    const float hipY = H * 0.45f;
    f.bones = {{"root", "", 0, 0},
               {"hip", "root", 0, hipY},
               {"body", "hip", 0, 0},
               {"head", "body", bodyW * 0.45f, bodyH * 0.2f},
               {"wing_b", "body", -bodyW * 0.05f, bodyH * 0.3f},
               {"wing_f", "body", bodyW * 0.05f, bodyH * 0.3f},
               {"tail", "body", -bodyW * 0.45f, -bodyH * 0.1f},
               {"weapon", "body", bodyW * 0.3f, -bodyH * 0.4f},
               {"shield", "body", 0, 0}};
    // The far wing is drawn first and darkened, the near wing last, so the body sits between the
    // two.
    f.slots = {{"wing_b", "wing_b", "wing", tint(0.7f)}, {"tail", "tail", "tail"},           {"l_weapon", "weapon", firstWeapon(b)},
               {"body", "body", "body"},                 {"r_shield", "shield", firstArmor(b)}, {"head", "head", "head"},
               {"wing_f", "wing_f", "wing"}};
    // The wing pictures are shifted back and up from their bones, so each wing turns about a point
    // near its lower front corner instead of its middle.
    f.attachments = {{"body", "body", bodyW, bodyH, 0, 0, 0},
                     {"head", "head", headS, headS, headS * 0.3f, 0, 0},
                     {"wing_b", "wing", wingW, wingH, -wingW * 0.3f, wingH * 0.45f, 0},
                     {"wing_f", "wing", wingW, wingH, -wingW * 0.3f, wingH * 0.45f, 0},
                     {"tail", "tail", tail.width, tail.height, -tail.height * 0.4f, 0, 90}};
    for (const skelmaker::Motion& km : kind.motions) {
        Keys m(km.seconds);
        const Act act = strikeOf(actOf(km.name));
        // Down sets its own wing angles below. If the beat were written as well, both sets of keys
        // would be joined in one timeline with the times starting over in the middle.
        if (act != Act::Down) {
            // The wings beat through every motion but lying down.
            const float beats = std::max(1.0f, std::round(km.seconds / 0.4f));
            std::vector<std::pair<float, float>> front = {{0, 30}, {0.5f, -35}, {1, 30}};
            if (beats > 1.5f) front = {{0, 30}, {0.25f, -35}, {0.5f, 30}, {0.75f, -35}, {1, 30}};
            m.rotate("wing_f", front);
            // The far wing swings less, from 20 to -25 instead of 30 to -35, but on the same
            // times, so both wings beat together.
            std::vector<std::pair<float, float>> back = {{0, 20}, {0.5f, -25}, {1, 20}};
            if (beats > 1.5f) back = {{0, 20}, {0.25f, -25}, {0.5f, 20}, {0.75f, -25}, {1, 20}};
            m.rotate("wing_b", back);
        }
        switch (act) {
            case Act::Hit:
                m.rotate("body", {{0, 0}, {0.25f, 22}, {1, 0}}).move("hip", {{0, 0, 0}, {0.25f, -8, 4}, {1, 0, 0}});
                flash(m, f);
                break;
            case Act::Down:
                // Lowers the hip from hipY to half the body's height, so the body rests on the
                // ground: for H = 100 a move of 21 - 45 = -24.
                m.move("hip", {{0, 0, bodyH * 0.5f - hipY}, {1, 0, bodyH * 0.5f - hipY}}).rotate("body", {{0, -15}, {1, -15}});
                m.rotate("wing_f", {{0, -70}, {1, -70}}).rotate("wing_b", {{0, -60}, {1, -60}});
                darken(m, f);
                break;
            case Act::Swing:  // every strike, shot and acting (strikeOf)
                // Draws back and up, then dives forward by 16 percent of the width and below the
                // starting height, nose down, before returning.
                m.move("hip", {{0, 0, 0}, {0.3f, -6, 6}, {0.55f, W * 0.16f, -6}, {1, 0, 0}}).rotate("body", {{0, 0}, {0.3f, 10}, {0.55f, -20}, {1, 0}});
                break;
            case Act::Run:
            case Act::Dash: m.rotate("body", {{0, -15}, {1, -15}}).move("hip", {{0, 0, 0}, {0.5f, 0, 4}, {1, 0, 0}}); break;
            // Walking, guarding and jumping end up here too: for a flyer they are the same
            // hovering, and the wings beat in any case.
            default: m.move("hip", {{0, 0, 0}, {0.5f, 0, 6}, {1, 0, 0}}).rotate("tail", {{0, 8}, {0.5f, -8}, {1, 8}}); break;
        }
        f.motions.push_back({km.name, m.json()});
    }
}

// ---- Blob: one squashing body with its eyes, and a feeler ---------------------------------------------

void blob(Figure& f, const Body& b, const Kind& kind) {
    const float W = float(b.width), H = float(b.height);
    const int bodyW = std::max(12, int(W * 0.9f)), bodyH = std::max(12, int(H * 0.8f));
    const Colour body = parseColour(b.colour), line = scaled(body, 0.4f);
    FigureRegion torso{"body", bodyW, bodyH, {}};
    torso.art.push_back(piece(0, bodyH / 8, bodyW, bodyH * 7 / 8, "ellipse", filled(body, line, 3)));
    // A flat-bottomed block over the lower two fifths gives the rounded body a broad base. It has
    // no border, as an outline there would cross the body.
    torso.art.push_back(piece(0, bodyH * 3 / 5, bodyW, bodyH * 2 / 5, "rect", filled(body, line, 0) + " radius=" + std::to_string(bodyH / 6)));
    torso.art.push_back(piece(bodyW / 6, bodyH / 4, bodyW / 3, bodyH / 5, "ellipse", "fill=" + hex(mixed(body, kWhite, 0.55f))));
    addEye(torso, bodyW * 11 / 20, bodyH / 2, std::max(5, bodyW / 7), kDark);
    addEye(torso, bodyW * 16 / 20, bodyH / 2, std::max(5, bodyW / 7), kDark);
    torso.art.push_back(piece(bodyW * 3 / 5, bodyH * 7 / 10, bodyW / 4, std::max(3, bodyH / 12), "rect", "fill=" + hex(scaled(body, 0.35f)) + " radius=2"));
    FigureRegion feeler{"feeler", std::max(8, bodyW / 6), std::max(10, bodyH / 3), {}};
    // The stalk starts at the middle of the knob, and the knob is drawn after it, which hides the
    // joint.
    feeler.art.push_back(piece(feeler.width / 3, feeler.width / 2, std::max(2, feeler.width / 3), feeler.height - feeler.width / 2, "rect", "fill=" + hex(line)));
    feeler.art.push_back(piece(0, 0, feeler.width, feeler.width, "circle", filled(mixed(body, kWhite, 0.5f), line, 1)));
    f.regions.insert(f.regions.end(), {torso, feeler});
    // Hip and body lie at the ground, and the body's picture stands on its bone. Scaling the body
    // therefore squashes it against the ground, and feeler, weapon and shield move with it as its
    // children.
    f.bones = {{"root", "", 0, 0},
               {"hip", "root", 0, 0},
               {"body", "hip", 0, 0},
               {"head", "body", bodyW * 0.15f, bodyH * 0.95f},
               {"weapon", "body", bodyW * 0.45f, bodyH * 0.35f},
               {"shield", "body", -bodyW * 0.3f, bodyH * 0.4f}};
    f.slots = {{"head", "head", "feeler"}, {"r_shield", "shield", firstArmor(b)}, {"body", "body", "body"}, {"l_weapon", "weapon", firstWeapon(b)}};
    // The attachment for the slot head is named feeler, after its region, which is how the picture
    // is found. It is lowered by 3 so that the stalk sinks into the body.
    f.attachments = {{"body", "body", bodyW, bodyH, 0, bodyH / 2.0f, 0}, {"head", "feeler", feeler.width, feeler.height, 0, feeler.height / 2.0f - 3, 0}};
    for (const skelmaker::Motion& km : kind.motions) {
        Keys m(km.seconds);
        switch (actOf(km.name)) {
            case Act::Walk:
            case Act::Run:
            case Act::Dash:
                // Width and height change in opposite directions, so the blob seems to keep its
                // volume: 1.1 times 0.9 is 0.99. It is flat on the ground at both ends and
                // stretched at the top of the hop.
                m.scale("body", {{0, 1.1f, 0.9f}, {0.5f, 0.92f, 1.1f}, {1, 1.1f, 0.9f}}).move("hip", {{0, 0, 0}, {0.5f, 0, H * 0.12f}, {1, 0, 0}});
                m.rotate("head", {{0, -10}, {0.5f, 14}, {1, -10}});
                break;
            case Act::Hit:
                m.scale("body", {{0, 1, 1}, {0.25f, 0.85f, 1.15f}, {1, 1, 1}}).move("hip", {{0, 0, 0}, {0.25f, -6, 0}, {1, 0, 0}});
                flash(m, f);
                break;
            case Act::Down:
                // The body stays spread to less than half its height, and the small change in the
                // middle lets it breathe.
                m.scale("body", {{0, 1.3f, 0.45f}, {0.5f, 1.32f, 0.43f}, {1, 1.3f, 0.45f}}).rotate("head", {{0, -60}, {1, -60}});
                darken(m, f);
                break;
            case Act::Guard: m.scale("body", {{0, 1, 1}, {0.3f, 1.15f, 0.8f}, {1, 1.15f, 0.8f}}); break;
            case Act::Jump: m.scale("body", {{0, 0.8f, 1.2f}, {0.5f, 0.9f, 1.1f}, {1, 1, 1}}); break;
            case Act::Idle:
            case Act::Float:
            case Act::Stance:
            case Act::Backstep:
                m.scale("body", {{0, 1, 1}, {0.5f, 1.06f, 0.94f}, {1, 1, 1}}).rotate("head", {{0, 0}, {0.5f, 8}, {1, 0}});
                break;
            // All strikes, shots and actings come here without strikeOf: the blob gathers itself,
            // then springs forward by 14 percent of its width. A new Act without a case would also
            // lunge.
            default:
                m.scale("body", {{0, 1, 1}, {0.3f, 0.85f, 1.15f}, {0.55f, 1.25f, 0.85f}, {1, 1, 1}});
                m.move("hip", {{0, 0, 0}, {0.55f, W * 0.14f, 0}, {1, 0, 0}});
                break;
        }
        f.motions.push_back({km.name, m.json()});
    }
}

}  // namespace

// Builds everything from the two arguments with no state kept between calls, so repeated calls
// give equal figures. An empty or unknown look ends in the humanoid.
Figure makeFigure(const Body& body, const Kind& kind) {
    Figure f;
    if (body.look == "beast") beast(f, body, kind);
    else if (body.look == "flyer") flyer(f, body, kind);
    else if (body.look == "blob") blob(f, body, kind);
    else humanoid(f, body, kind);
    // These two come after the look because each look assigns its attachments outright and would
    // wipe out any added before. The look must also have made the slots l_weapon and r_shield and
    // their bones, to which the attachments refer by name.
    addWeaponRegions(f, body);
    addWeaponAttachments(f, body);
    return f;
}

}  // namespace skelmaker
