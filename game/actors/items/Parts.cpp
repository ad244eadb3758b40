// The part icon and its composed layers.

#include "game/actors/items/Parts.h"

#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"

namespace zr {

// Composes a part's icon from a shared base sprite and up to four child layers picked from the
// part's record. After the base is built, the frame pickers turn rarity and bonuses into sprite
// names, and addLayer hangs each result on the icon under its own tag. Those tags let
// setAnchorPoint find the layers again later, so that base and layers stay aligned.
Parts* Parts::createParts(const SDataParts& data, bool secret) { return engine::makeAutoreleased<Parts>(data, secret); }

std::string Parts::rareFrame(uint32_t rare) {
    // Rarities outside 1 to 3 share frame 0, so a rare value of 7 gives parts_rare_0.png.
    const uint32_t n = (rare >= 1 && rare <= 3) ? rare : 0;
    return "parts_rare_" + std::to_string(n) + ".png";
}

std::string Parts::bodyFrame(const SDataParts& part) {
    const SStatusAssist& s = part.statusAssist;
    const SRateAssist& r = part.rateAssist;
    // Flat bonuses count from 1, rates only above the neutral 1.0. Rapid 1 with a heal rate of 1.2
    // sets both flags and picks frame 4; rapid alone gives 2, and no bonus at all gives 1.
    const bool weapon = s.reticle >= 1 || s.rapid >= 1 || s.charge >= 1 || s.accuracy >= 1 || r.reticle > 1.0f ||
                        r.rapid > 1.0f || r.charge > 1.0f || r.accuracy > 1.0f;
    const bool armour = s.heal >= 1 || s.barier >= 1 || s.dash >= 1 || s.collect >= 1 || r.heal > 1.0f ||
                        r.barier > 1.0f || r.dash > 1.0f || r.collect > 1.0f;
    const int n = weapon && armour ? 4 : armour ? 3 : weapon ? 2 : 1;
    return "parts_body_" + std::to_string(n) + ".png";
}

std::string Parts::lightFrame(const SDataParts& part) {
    const SDataItemStatus& s = part.status;
    const SDataItemRate& r = part.rate;
    const bool hp = s.hp >= 1 || r.hp > 1.0f;
    const bool atk = s.atk >= 1 || r.atk > 1.0f;
    const bool def = s.def >= 1 || r.def > 1.0f;
    const bool en = s.en >= 1 || r.en > 1.0f;
    const int raised = hp + atk + def + en;
    int n = 1;
    // Two or more raised statuses are tested first, since the single-status branches would
    // otherwise claim them: hp with atk gives 6, def alone gives 3.
    if (raised >= 2) n = 6;
    else if (hp) n = 5;
    else if (atk) n = 2;
    else if (def) n = 3;
    else if (en) n = 4;
    return "parts_light_" + std::to_string(n) + ".png";
}

void Parts::addLayer(engine::Node* layer, int z, int tag) {
    // A sprite that could not be made costs just its own layer.
    if (!layer) return;
    layer->setAnchorPoint(getAnchorPoint());
    layer->setPosition(engine::Vec2(0, 0));
    addChild(layer, z, tag);
}

bool Parts::init(const SDataParts& record, bool secret) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("parts.plist", "parts.pvr.ccz");
    if (!Item::init(record, secret ? "parts_secret" : "parts_icon", EItemType::Sprite)) return false;
    dataParts = record;
    // The record is already copied, so a secret icon still answers getData.
    if (secret) return true;
    zrutil::Util* util = zrutil::Util::getIns();
    addLayer(util->getSprite(rareFrame(record.rare)), 1, kTagRare);
    engine::Scale9Sprite* window =
        engine::Scale9Sprite::createWithSpriteFrameName("ui_utility_window.png", engine::Rect(10, 10, 30, 30));
    if (window) {
        window->setContentSize(engine::Size(100, 100));
        // White stands unless a non-zero element lets getElement replace it.
        engine::Color3B colour(255, 255, 255);
        if (record.element != 0) {
            std::string name;
            CmUtil::getIns()->getElement(record.element, colour, name);
        }
        window->setColor(colour);
        addLayer(window, 2, kTagWindow);
    } else {
        engine::logError("parts", "no frame ui_utility_window.png: the part icon has no window");
    }
    addLayer(util->getSprite(bodyFrame(record)), 4, kTagBody);
    addLayer(util->getSprite(lightFrame(record)), 5, kTagLight);
    return true;
}

void Parts::setAnchorPoint(const engine::Vec2& anchor) {
    Item::setAnchorPoint(anchor);
    for (int tag : {kTagWindow, kTagRare, kTagBody, kTagLight})
        if (engine::Node* layer = getChildByTag(tag)) layer->setAnchorPoint(anchor);
}

void Parts::update(float dt) {
    Item::update(dt);
    if (seq == 0 && step == 0) step = -1;
}

}  // namespace zr
