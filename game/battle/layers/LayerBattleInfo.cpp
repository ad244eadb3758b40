/*
 * Draws the equipment in use during a battle and animates the change between main and sub.
 * Creation loads the sprite sheets first, then init builds the icons, labels and two element rows
 * from the save data, starting with the main set lit. Later changes go through one shared routine,
 * which dims a row, trades the places of the two icons and lights the elements of the set now in
 * use. Icons and labels are found again by tag, the element icons through two maps of plain
 * pointers to child sprites.
 */
#include "game/battle/layers/LayerBattleInfo.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {

namespace {
const engine::Color3B kLit(255, 255, 255);
const engine::Color3B kDim(80, 80, 80);
constexpr const char* kFont = "GenEiGothicM-SemiBold.ttf";

// Returns null and adds nothing when the sprite cannot be made, so callers must test the result
// before keeping it. The parent owns the sprite; the returned pointer is only for looking it up.
engine::Sprite* icon(engine::Node* parent, const std::string& name, float x, float y, float scale, uint8_t opacity,
                     int z, int tag) {
    engine::Sprite* sprite = zrutil::Util::getIns()->getSprite(name);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    sprite->setOpacity(opacity);
    parent->addChild(sprite, z, tag);
    return sprite;
}

void label(engine::Node* parent, float y, int tag) {
    engine::Label* text = engine::Label::createWithTTF("Main", kFont, 24);
    if (!text) return;
    // Anchored at the left edge, so the text still starts at x 340 when it changes between "Main"
    // and "Sub".
    text->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    text->setPosition(340, y);
    parent->addChild(text, 0, tag);
}

// The drawing order changes at once, while place, opacity and size glide together over 0.3 s. A
// null node is skipped, as an icon may never have been made.
void moveIcon(engine::Node* node, float x, float y, uint8_t opacity, float scale, int z) {
    if (!node) return;
    node->setLocalZOrder(z);
    node->runAction(engine::Spawn::create(engine::MoveTo::create(0.3f, engine::Vec2(x, y)),
                                          engine::FadeTo::create(0.3f, opacity), engine::ScaleTo::create(0.3f, scale)));
}
}  // namespace

LayerBattleInfo::LayerBattleInfo() {
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("weapon.plist", "weapon.pvr.ccz");
    cache->addSpriteFramesWithFile("armor.plist", "armor.pvr.ccz");
}

LayerBattleInfo::~LayerBattleInfo() {
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->removeSpriteFramesFromFile("weapon.plist");
    cache->removeSpriteFramesFromFile("armor.plist");
}

LayerBattleInfo* LayerBattleInfo::createLayer(ELayerBattleInfoKind kind) {
    auto* layer = new LayerBattleInfo();
    // A layer whose init fails is deleted directly, before it enters the autorelease pool. A good
    // one is autoreleased, so the caller must add it to a parent or retain it.
    if (!layer->init(kind)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerBattleInfo::init(ELayerBattleInfoKind k) {
    if (!LayerBase::init()) return false;
    setTag(kTagLayer);
    kind = k;
    // Other kinds succeed as an empty layer: no icons, and both maps stay empty.
    if (kind != ELayerBattleInfoKind::Equip) return true;
    const SPlaydataHero& hero = Playdata::getIns()->getPdata().hero;
    icon(this, "weapon_icon_no" + std::to_string(hero.weapon) + ".png", 285, 70, 0.5f, 255, 1, kTagWeapon);
    // A sub weapon of 0 means none, so no icon is made; chgWeapon tests the same value before it
    // swaps.
    if (hero.weaponSub)
        icon(this, "weapon_icon_no" + std::to_string(hero.weaponSub) + ".png", 310, 70, 0.4f, 200, 0, kTagWeaponSub);
    icon(this, "armor_icon_no" + std::to_string(hero.armor) + ".png", 285, 25, 0.5f, 255, 1, kTagArmor);
    if (hero.armorSub)
        icon(this, "armor_icon_no" + std::to_string(hero.armorSub) + ".png", 310, 25, 0.4f, 200, 0, kTagArmorSub);
    label(this, 65, kTagWeaponLabel);
    label(this, 25, kTagArmorLabel);
    for (unsigned i = 1; i <= 12; ++i) {
        const std::string name = "ui_cm_element_" + std::to_string(i) + ".png";
        // Icons stand 40 points apart: element 1 at x 415, element 12 at x 855. One that fails to
        // load leaves a gap and no map entry, so the maps never hold null.
        const float x = 415.0f + 40.0f * static_cast<float>(i - 1);
        if (engine::Sprite* s = icon(this, name, x, 70, 0.8f, 255, 0, -1)) atkIcons[i] = s;
    }
    for (unsigned i = 1; i <= 12; ++i) {
        const std::string name = "ui_cm_element_" + std::to_string(i) + ".png";
        const float x = 415.0f + 40.0f * static_cast<float>(i - 1);
        if (engine::Sprite* s = icon(this, name, x, 30, 0.8f, 255, 0, -1)) defIcons[i] = s;
    }
    // The rows start dark, and only the elements of the main set are then lit.
    for (auto& [element, sprite] : atkIcons) sprite->setColor(kDim);
    for (auto& [element, sprite] : defIcons) sprite->setColor(kDim);
    for (const auto& [element, on] : CmUtil::getIns()->getHeroElementsAtk(false))
        if (on) setElementsAtk(element, true);
    for (const auto& [element, on] : CmUtil::getIns()->getHeroElementsDef(false))
        if (on) setElementsDef(element, true);
    return true;
}

void LayerBattleInfo::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0 && step == 0) step = -1;
}

void LayerBattleInfo::setElementsAtk(unsigned element, bool on) {
    auto it = atkIcons.find(element);
    if (it != atkIcons.end()) it->second->setColor(on ? kLit : kDim);
}

void LayerBattleInfo::setElementsDef(unsigned element, bool on) {
    auto it = defIcons.find(element);
    if (it != defIcons.end()) it->second->setColor(on ? kLit : kDim);
}

// Shared by weapon and armour. The row and the attack flag must belong together: the row is dimmed
// directly, but lit through the map which the flag selects.
void LayerBattleInfo::swap(bool sub, int mainTag, int subTag, int labelTag, float y,
                           std::map<unsigned, engine::Sprite*>& row, bool attack) {
    for (auto& [element, sprite] : row) sprite->setColor(kDim);
    if (auto* text = dynamic_cast<engine::Label*>(getChildByTag(labelTag))) text->setString(sub ? "Sub" : "Main");
    // These are the places, opacities, scales and orders that init gave the icons, so a change
    // there must be made here too. With sub true the main icon goes from 285 to 310 and shrinks
    // from 0.5 to 0.4 while the sub icon does the reverse.
    moveIcon(getChildByTag(mainTag), sub ? 310 : 285, y, sub ? 200 : 255, sub ? 0.4f : 0.5f, sub ? 0 : 1);
    moveIcon(getChildByTag(subTag), sub ? 285 : 310, y, sub ? 255 : 200, sub ? 0.5f : 0.4f, sub ? 1 : 0);
    const ElementMap elements =
        attack ? CmUtil::getIns()->getHeroElementsAtk(sub) : CmUtil::getIns()->getHeroElementsDef(sub);
    for (const auto& [element, on] : elements) {
        // Skipping is harmless, as the whole row was dimmed above.
        if (!sub && !on) continue;
        if (attack) setElementsAtk(element, on);
        else setElementsDef(element, on);
    }
}

void LayerBattleInfo::chgWeapon(bool sub) {
    if (Playdata::getIns()->getPdata().hero.weaponSub == 0) return;
    // 70 is the height at which init placed both weapon icons, so they move only sideways.
    swap(sub, kTagWeapon, kTagWeaponSub, kTagWeaponLabel, 70, atkIcons, true);
}

void LayerBattleInfo::chgArmor(bool sub) {
    if (Playdata::getIns()->getPdata().hero.armorSub == 0) return;
    swap(sub, kTagArmor, kTagArmorSub, kTagArmorLabel, 25, defIcons, false);
}

void LayerBattleInfo::removeLayer(const std::function<void()>& fn) {
    // Runs while the layer is still attached. Leaving the parent may free the layer, so it has to
    // stay the last step.
    if (fn) fn();
    removeFromParent();
}

}  // namespace zr
