/*
 * Builds an opaque black page from a chart picture, an introduction and twelve rows of localized
 * text with icons. The constructor loads the tutorial sheet before init places anything and the
 * destructor unloads it, so a page whose init fails gives the sheet back too. Once built, the page
 * only waits, and taps reach the owner through onClose.
 */
#include "game/battle/layers/LayerElements.h"

#include <string>

#include "engine/scene/sprites/Sprite.h"
#include "game/common/Util.h"
#include "game/scenes/tutorial/TutoShared.h"

namespace zr {

namespace {
// The order is fixed by the icon numbers: entry i - 1 belongs to icon i, so "fire" goes with
// ui_cm_element_1.png and the texts word_fire and tuto_fire.
constexpr const char* kElementWords[12] = {"fire",  "water", "thunder", "stone",  "wind", "shadow",
                                           "flame", "ice",   "light",   "ground", "air",  "dark"};
}  // namespace

LayerElements::LayerElements() { tuto::loadSheet(); }

LayerElements::~LayerElements() { tuto::unloadSheet(); }

LayerElements* LayerElements::createLayer(const std::function<void()>& onClose) {
    auto* layer = new LayerElements();
    if (!layer->init(onClose)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerElements::init(const std::function<void()>& onClose) {
    if (!LayerBase::initWithColor(engine::Color4B(0, 0, 0, 255))) return false;
    setTag(kTagLayer);
    const float scale = tuto::textScale(0.7f);
    auto* util = zrutil::Util::getIns();
    tuto::addPicture(this, "ui_tuto_elements.png", tuto::kTopLeft, engine::Vec2(0, 640), "LayerElements");
    tuto::Caption intro;
    intro.text = util->getLocalized("tuto_text_8");
    intro.size = 22;
    intro.position = engine::Vec2(650, 630);
    intro.boxWidth = 480;
    intro.boxHeight = 200;
    tuto::addCaption(this, intro, scale);
    for (int i = 1; i <= 12; ++i) {
        // Rows run downward 42 points apart, from y 500 for row 1 to 500 - 42 x 11 = 38 for row
        // 12.
        const float y = 500.0f - 42.0f * static_cast<float>(i - 1);
        // Without its sprite a row still gets its caption.
        if (engine::Sprite* icon = util->getSprite("ui_cm_element_" + std::to_string(i) + ".png")) {
            icon->setPosition(670, y);
            icon->setScale(0.8f);
            addChild(icon);
        }
        const std::string word = kElementWords[i - 1];
        tuto::Caption line;
        line.text = util->getLocalized("word_" + word) + " : " + util->getLocalized("tuto_" + word);
        line.size = 24;
        line.position = engine::Vec2(700, y);
        line.anchor = engine::Vec2(0.0f, 0.5f);
        tuto::addCaption(this, line, scale);
    }
    tuto::claimEveryTouch(this, onClose);
    return true;
}

void LayerElements::seqInit(float) {
    // step leaves 0 on the first call, so later calls change nothing while seq stays 0.
    if (step == 0) step = -1;
}

void LayerElements::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
