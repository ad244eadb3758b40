/*
 * Fills the page from two tables, one of value lines and one of headings, so a new entry normally
 * needs only a new row. init adds the screenshot and the intro first, then walks the tables,
 * making a Caption for each row and passing it on with the text scale chosen for the page. Rows
 * carry fixed positions and nothing is measured or moved, so a long translation does not push its
 * neighbours away.
 */
#include "game/scenes/tutorial/LayerParameter.h"

#include <sstream>

#include "game/common/Util.h"
#include "game/scenes/tutorial/TutoShared.h"

namespace zr {
namespace {
using engine::Color4B;
using engine::Vec2;
using tuto::Caption;

// One value line: where it starts, the abbreviation the screens show and the key of its explanation.
struct ValueLine {
    float x, y;
    // Printed as it stands, without a lookup, so it is the same in every language; only the
    // explanation is localised.
    const char* abbreviation;
    const char* key;
};

// The right-hand list leaves an empty row between the status, weapon and armour groups.
const ValueLine kLines[] = {
    {10, 155, "LEVEL", "tuto_level"},
    {10, 130, "NEXT EXP", "tuto_next_exp"},
    {10, 105, "TOTAL EXP", "tuto_total_exp"},
    {10, 80, "SP \u2191\u2191", "tuto_sp1"},
    {10, 55, "SP \u2190\u2192", "tuto_sp2"},
    {10, 30, "SP \u2193\u2193", "tuto_sp3"},
    {420, 155, "ATE", "tuto_ate"},
    {420, 130, "DFE", "tuto_dfe"},
    {420, 105, "SPA", "tuto_spa"},
    {780, 430, "POWER", "tuto_power"},
    {780, 405, "GUARD", "tuto_guard"},
    {780, 380, "ENERGY", "tuto_energy"},
    {780, 355, "VITALITY", "tuto_vitality"},
    {780, 305, "RETICLE", "tuto_reticle"},
    {780, 280, "RAPID", "tuto_rapid"},
    {780, 255, "CHARGE", "tuto_charge"},
    {780, 230, "ACCURACY", "tuto_accuracy"},
    {780, 180, "HEAL", "tuto_heal"},
    {780, 155, "BARIER", "tuto_barier"},
    {780, 130, "DASH", "tuto_dash"},
    {780, 105, "COLLECT", "tuto_collect"},
};

// A heading, right-aligned on its point and outlined in its group's colour.
struct Heading {
    // Unlike a value line, a heading has no fixed part: its whole text comes from this key.
    const char* key;
    float size;
    float x, y;
    Color4B outline;
    int outlineWidth;
};

// The outline colour ties a heading to its group: red for the two weapon headings, blue for the
// two armour ones. The last row stands apart in yellow, with a thinner outline and larger text.
const Heading kHeadings[] = {
    {"tuto_weapon", 20, 340, 320, Color4B(255, 0, 0, 255), 3},
    {"tuto_weapon_chip", 20, 730, 380, Color4B(255, 0, 0, 255), 3},
    {"tuto_armor", 20, 340, 200, Color4B(0, 110, 220, 255), 3},
    {"tuto_armor_chip", 20, 730, 270, Color4B(0, 110, 220, 255), 3},
    {"tuto_text_10", 23, 1116, 40, Color4B(255, 255, 0, 255), 1},
};

}  // namespace

// Loaded before init needs the screenshot, and released by the destructor even when init fails and
// createLayer deletes the layer.
LayerParameter::LayerParameter() { tuto::loadSheet(); }

LayerParameter::~LayerParameter() { tuto::unloadSheet(); }

LayerParameter* LayerParameter::createLayer(const std::function<void()>& onTap) {
    auto* layer = new LayerParameter();
    if (!layer->init(onTap)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerParameter::init(const std::function<void()>& onTap) {
    if (!LayerBase::initWithColor(Color4B(0, 0, 0, 255))) return false;
    setTag(kTagLayer);
    setCascadeOpacityEnabled(true);
    const float scale = tuto::textScale(kScaleOtherLanguages);
    zrutil::Util* util = zrutil::Util::getIns();
    tuto::addPicture(this, "ui_tuto_ss_5.png", tuto::kTopLeft, Vec2(0, 640), "LayerParameter");

    // The intro is the one caption here with a box, and it sets no size, so Caption's default
    // applies.
    Caption intro;
    intro.text = util->getLocalized("tuto_text_9");
    intro.position = Vec2(780, 630);
    intro.boxWidth = 350;
    intro.boxHeight = 200;
    intro.lineHeight = 24;
    tuto::addCaption(this, intro, scale);

    // The abbreviation stays on screen whatever the table holds for the key.
    std::ostringstream line;
    for (const ValueLine& value : kLines) {
        // Empties the stream that all rows share; without this, the second caption would begin
        // with the whole text of the first.
        line.str("");
        // The row for "LEVEL" becomes "LEVEL : " followed by its explanation.
        line << value.abbreviation << " : " << util->getLocalized(value.key);
        // A new record for each row, so no setting carries over from the row before.
        Caption caption;
        caption.text = line.str();
        caption.position = Vec2(value.x, value.y);
        caption.lineHeight = 20;
        tuto::addCaption(this, caption, scale);
    }
    for (const Heading& heading : kHeadings) {
        Caption caption;
        caption.text = util->getLocalized(heading.key);
        caption.size = heading.size;
        caption.position = Vec2(heading.x, heading.y);
        // The right edge sits on the point, centred in height: the last heading ends at x 1116 and
        // extends leftwards, with its middle at y 40.
        caption.anchor = Vec2(1.0f, 0.5f);
        caption.outlineColour = heading.outline;
        caption.outlineWidth = heading.outlineWidth;
        tuto::addCaption(this, caption, scale);
    }
    tuto::claimEveryTouch(this, onTap);
    return true;
}

void LayerParameter::seqInit(float) {
    // Leaves step at -1 after the first frame, so the calls that follow have no effect.
    if (step == 0) step = -1;
}

void LayerParameter::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
