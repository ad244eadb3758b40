/*
 * Lays out a fixed page from plain data. Small helpers fill Caption records, captions() gathers
 * them into one list, and init places the two screenshots and then hands each record to the shared
 * tutorial code with one text scale for the whole page. The sheet behind the screenshots is held
 * from construction to destruction. Positions count upward from the bottom of the page, so the
 * later rows of a group have smaller y values.
 */
#include "game/scenes/tutorial/LayerHowToPlay.h"

#include <vector>

#include "game/common/Util.h"
#include "game/scenes/tutorial/TutoShared.h"

namespace zr {
namespace {
using engine::Color4B;
using engine::Vec2;
using tuto::Caption;

// The base of the other helpers: a field not set here keeps Caption's own default. The key is
// looked up at once, so the record carries finished text and no longer knows its key.
Caption text(const char* key, float size, Vec2 at) {
    Caption c;
    c.text = zrutil::Util::getIns()->getLocalized(key);
    c.size = size;
    c.position = at;
    return c;
}
Caption coloured(const char* key, float size, Vec2 at, Color4B colour) {
    Caption c = text(key, size, at);
    c.colour = colour;
    return c;
}
Caption boxed(const char* key, float size, Vec2 at, float width, float height, float lineHeight) {
    Caption c = text(key, size, at);
    c.boxWidth = width;
    c.boxHeight = height;
    c.lineHeight = lineHeight;
    return c;
}
// A caption over a screenshot, outlined in black so that it reads on any part of the picture.
Caption outlined(const char* key, Vec2 at, Vec2 anchor = tuto::kTopLeft) {
    // Sets the outline's width but not its colour, which stays at Caption's default.
    Caption c = text(key, 20, at);
    c.outlineWidth = 3;
    c.anchor = anchor;
    return c;
}
// A line of the direction-key legend: the key's letter in brackets, then its localised meaning.
Caption legend(const char* letter, const char* key, Vec2 at) {
    Caption c = text(key, 18, at);
    // The meaning is already localised by text(), so the prefix goes in front of the finished
    // string: a letter U with the meaning "Up" gives "(U) Up". The explicit std::string is needed
    // because two character pointers cannot be joined with +.
    c.text = std::string("(") + letter + ") " + c.text;
    return c;
}

std::vector<Caption> captions() {
    std::vector<Caption> all;
    // The left thumb's controls, then those of the fight stance.
    const char* left[] = {"text_left_ctl", "text_l_left_flick", "text_l_up_flick", "text_l_right_flick",
                          "text_l_touch"};
    // Rows go down by 20 points: y is 200 for the heading and 120 for the fifth row. The loop's
    // limit must match the length of the array.
    for (int i = 0; i < 5; ++i) all.push_back(text(left[i], 20, Vec2(0, 200 - 20.0f * i)));
    const char* leftFight[] = {"text_l_fight", "text_f_l_left_flick", "text_f_l_up_flick", "text_f_l_touch"};
    // These four rows take y 85, 65, 45 and 25, the same heights as the special attacks on the
    // right, so a change of spacing has to be made in both places.
    for (int i = 0; i < 4; ++i) all.push_back(text(leftFight[i], 20, Vec2(0, 85 - 20.0f * i)));
    // The right thumb's controls and the special attacks.
    all.push_back(text("text_right_ctl", 20, Vec2(379, 200)));
    all.push_back(text("text_r_touch", 20, Vec2(379, 180)));
    all.push_back(text("text_r_fight", 20, Vec2(379, 140)));
    all.push_back(text("text_f_r_touch", 20, Vec2(379, 120)));
    all.push_back(coloured("text_sp", 20, Vec2(379, 85), Color4B(255, 50, 50, 255)));
    all.push_back(text("text_sp_1", 20, Vec2(379, 65)));
    all.push_back(text("text_sp_2", 20, Vec2(379, 45)));
    all.push_back(text("text_sp_3", 20, Vec2(379, 25)));
    // The gauges and buttons of the battle screen.
    all.push_back(coloured("text_e", 40, Vec2(780, 640), Color4B(130, 255, 130, 255)));
    all.push_back(boxed("text_e_exp", 20, Vec2(780, 600), 330, 80, 20));
    all.push_back(coloured("text_l", 40, Vec2(780, 530), Color4B(190, 190, 190, 255)));
    all.push_back(boxed("text_l_exp", 20, Vec2(780, 490), 330, 50, 20));
    all.push_back(coloured("text_s", 40, Vec2(780, 440), Color4B(168, 123, 180, 255)));
    all.push_back(text("text_s_exp", 20, Vec2(780, 400)));
    all.push_back(coloured("text_g", 40, Vec2(880, 440), Color4B(255, 255, 0, 255)));
    all.push_back(text("text_g_exp", 20, Vec2(880, 400)));
    all.push_back(legend("U", "text_u_exp", Vec2(780, 360)));
    all.push_back(legend("D", "text_d_exp", Vec2(780, 340)));
    all.push_back(legend("O", "text_o_exp", Vec2(780, 320)));
    all.push_back(coloured("text_stamina", 30, Vec2(780, 290), Color4B(255, 127, 0, 255)));
    all.push_back(boxed("text_stamina_exp", 20, Vec2(780, 260), 330, 60, 20));
    // Over the screenshots.
    Caption hint = boxed("text_planet_hint", 30, Vec2(800, 80), 350, 120, 30);
    // No helper takes a rotation, so this caption is completed by hand before it joins the list.
    hint.rotation = -20;
    all.push_back(hint);
    all.push_back(text("text_e_up", 20, Vec2(615, 270)));
    all.push_back(text("text_e_down", 20, Vec2(20, 270)));
    all.push_back(outlined("text_pause", Vec2(60, 360)));
    // The same key as the large stamina heading, used again as a label. The anchor (1, 1) pins its
    // top right corner, so a longer translation grows to the left from x 750.
    all.push_back(outlined("text_stamina", Vec2(750, 340), Vec2(1, 1)));
    all.push_back(outlined("text_weapon_elements", Vec2(300, 280)));
    all.push_back(outlined("text_armor_elements", Vec2(300, 245)));
    return all;
}

}  // namespace

// The sheet has to be there before init asks for the screenshots. Pairing it with the destructor
// also covers a failed init, since createLayer then deletes the layer.
LayerHowToPlay::LayerHowToPlay() { tuto::loadSheet(); }

LayerHowToPlay::~LayerHowToPlay() { tuto::unloadSheet(); }

LayerHowToPlay* LayerHowToPlay::createLayer(const std::function<void()>& onTap) {
    auto* layer = new LayerHowToPlay();
    if (!layer->init(onTap)) {
        delete layer;
        return nullptr;
    }
    // From here the autorelease pool holds the layer, so the caller has to add it to a node to
    // keep it. The failure path above deletes it directly because the pool does not know it yet.
    layer->autorelease();
    return layer;
}

bool LayerHowToPlay::init(const std::function<void()>& onTap) {
    if (!LayerBase::initWithColor(Color4B(0, 0, 0, 255))) return false;
    setTag(kTagLayer);
    setCascadeOpacityEnabled(true);
    const float scale = tuto::textScale(kScaleOtherLanguages);
    tuto::addPicture(this, "ui_tuto_ss_1.png", tuto::kTopLeft, Vec2(0, 640), "LayerHowToPlay");
    // Anchored by its bottom right corner to the corner of the 1136 point wide page; the first
    // picture hangs from the top left corner at y 640.
    tuto::addPicture(this, "ui_tuto_ss_2.png", Vec2(1, 0), Vec2(1136, 0), "LayerHowToPlay");
    for (const Caption& caption : captions()) tuto::addCaption(this, caption, scale);
    tuto::claimEveryTouch(this, onTap);
    return true;
}

void LayerHowToPlay::seqInit(float) {
    // update calls this on each frame while seq is 0; the first call moves step to -1 and later
    // ones change nothing.
    if (step == 0) step = -1;
}

void LayerHowToPlay::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
