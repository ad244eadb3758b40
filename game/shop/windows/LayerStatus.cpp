/*
 * Builds the hero's status window: level, experience and special attacks on the left, current
 * values and equipment factors on the right, and the elements of the worn set at the lower left.
 * Numbers come from two places: the hero object gives the level and the right column, while
 * experience and elements are read from the save data. Init adds the tagged window first, because
 * the element and ability rows look it up by tag. The values are read once and do not follow later
 * changes. Closing goes through removeLayer, which acts only the first time.
 */
#include "game/shop/windows/LayerStatus.h"

#include <set>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "game/actors/heroes/Hero.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {
namespace {
const engine::Size kWindowSize(920, 300);
constexpr const char* kFont = "FAMania.ttf";
constexpr float kFontSize = 20;

engine::Label* addText(engine::Node* window, const std::string& text, const engine::Vec2& anchor,
                       const engine::Vec2& position) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, kFontSize);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(0, 0, 0, 255));
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    window->addChild(label);
    return label;
}

// Top of a text row, with a pitch equal to the font size: row 0 is at 290, row 7 at 150 and row 13
// at 30.
float rowY(int row) { return 290.0f - 20.0f * static_cast<float>(row); }
}  // namespace

// Collects the distinct elements of one worn item and its four parts, in ascending order. An item
// of element 3 with parts of elements 5 and 3 and two empty places gives 3, 5.
std::vector<uint32_t> setElements(bool weapon, bool sub) {
    // Reads the saved equipment and not a Hero object, so it also works when the window has no
    // hero.
    const SPlaydataHero& hero = Playdata::getIns()->getPdata().hero;
    CmUtil* util = CmUtil::getIns();
    std::set<uint32_t> found;
    const uint32_t item = weapon ? (sub ? hero.weaponSub : hero.weapon) : (sub ? hero.armorSub : hero.armor);
    const std::array<uint32_t, 4>& parts =
        weapon ? (sub ? hero.partsWeaponSub : hero.partsWeapon) : (sub ? hero.partsArmorSub : hero.partsArmor);
    // Stays 0 both for an item without an element and for a number without a record; either way
    // nothing is inserted.
    uint32_t own = 0;
    if (weapon) {
        if (const SDataWeapon* record = util->getDataWeapon(item)) own = record->element;
    } else if (const SDataArmor* record = util->getDataArmor(item)) {
        own = record->element;
    }
    if (own != 0) found.insert(own);
    for (uint32_t no : parts) {
        // Part number 0 is an empty place and is passed over without a record lookup.
        if (no == 0) continue;
        if (const SDataParts* record = util->getDataParts(no); record && record->element != 0)
            found.insert(record->element);
    }
    // The set has already dropped duplicates and sorted the numbers, which fixes the order of the
    // icons.
    return std::vector<uint32_t>(found.begin(), found.end());
}

// Cuts the fraction off instead of rounding: a factor of 1.259 shows as 125.
int shownPercent(float factor) { return static_cast<int>(factor * 100.0f); }

// Searches the skills of hero record 2 whichever hero the window shows. The first skill with this
// flick wins; no match or no record gives None.
ESpSkill spSkillOfFlick(EDoubleFlick flick) {
    const SDataHero* record = CmUtil::getIns()->getDataHero(2);
    if (!record) return ESpSkill::None;
    for (const SDataSpSkill& skill : record->spskill)
        if (skill.flick == flick) return skill.name;
    return ESpSkill::None;
}

LayerStatus* LayerStatus::createLayer(Hero* hero, bool viewSubWeapon, bool viewSubArmor, bool animate,
                                      const engine::Vec2& position, int tag) {
    auto* layer = new LayerStatus();
    if (!layer->init(hero, viewSubWeapon, viewSubArmor, animate, position, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerStatus::init(Hero* hero, bool viewSubWeapon, bool viewSubArmor, bool animated, const engine::Vec2& position,
                       int tag) {
    if (!LayerBase::init()) return false;
    // The layer's tag is the caller's choice, unlike the inner window's, which is fixed and found
    // again by the methods below.
    setTag(tag);
    animate = animated;
    engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail.png", kWindowSize);
    window->setPosition(position);
    window->setTag(kTagWindow);
    addChild(window);
    if (animate) {
        // Begins flat and unfolds to full height; the texts added later are children and unfold
        // with it.
        window->setScale(1.0f, 0.0f);
        window->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f)));
        Sound::getIns()->play(ESoundSe(24), false);
    }
    zrutil::Util* util = zrutil::Util::getIns();
    CmUtil* cm = CmUtil::getIns();
    const float w = kWindowSize.width;
    const engine::Vec2 topLeft(0, 1);

    // Left column: level, experience and the special attacks.
    const SPlaydataHero& save = Playdata::getIns()->getPdata().hero;
    // Without a hero the level reads 0 and the right column is left out, while the rest of the
    // window is still filled.
    const uint32_t level = hero ? hero->getData().level : 0;
    // One row of the left column. A flick other than None asks for the name of a special attack;
    // value is the number shown otherwise.
    struct Left {
        int row;
        const char* key;
        EDoubleFlick flick;
        uint32_t value;
    };
    const Left left[] = {{0, "word_level", EDoubleFlick::None, level},
                         {2, "word_next_exp", EDoubleFlick::None, save.exp},
                         {3, "word_total_exp", EDoubleFlick::None, cm->getTotalExp()},
                         {5, "word_sp_up", EDoubleFlick::Up, 0},
                         {6, "word_sp_outside", EDoubleFlick::Outside, 0},
                         {7, "word_sp_down", EDoubleFlick::Down, 0}};
    for (const Left& row : left) {
        const std::string label = util->getLocalized(row.key);
        addText(window, label, topLeft, engine::Vec2(20, rowY(row.row)));
        if (row.flick != EDoubleFlick::None) {
            const std::string name = cm->getName(spSkillOfFlick(row.flick));
            // An attack without a name falls through to the number below, so its row reads 0.
            if (!name.empty()) {
                // Starts the name one character width after the label, counting 20 for each
                // character: a label of 3 characters puts it at 20 + 60 + 20 = 100.
                const float x = 20.0f + 20.0f * static_cast<float>(util->getCharNum(label)) + 20.0f;
                addText(window, name, topLeft, engine::Vec2(x, rowY(row.row)));
                continue;
            }
        }
        // Plain numbers share one column at a quarter of the width, 230.
        addText(window, util->toString(static_cast<int>(row.value)), topLeft, engine::Vec2(w * 0.25f, rowY(row.row)));
    }

    // Right column: status and equipment parameters.
    if (hero) {
        const SCharStatus& now = hero->getStatusNow();
        struct Right {
            int row;
            const char* key;
            int value;
            const char* unit;
        };
        // Rows 4 and 9 are skipped to set the three groups apart. Status values and heal are cut
        // to whole numbers, and the factors pass through shownPercent. Rapid and charge are asked
        // for with viewSubWeapon; the other values come from the hero as it stands.
        const Right right[] = {{0, "word_power", static_cast<int>(now.atk), ""},
                               {1, "word_guard", static_cast<int>(now.def), ""},
                               {2, "word_energy", static_cast<int>(now.en), ""},
                               {3, "word_vitality", static_cast<int>(now.hp), ""},
                               {5, "word_reticle", shownPercent(hero->getReticle()), "%"},
                               {6, "word_rapid", shownPercent(cm->getRapid(hero, viewSubWeapon)), "%"},
                               {7, "word_charge", shownPercent(cm->getCharge(hero, viewSubWeapon)), "%"},
                               {8, "word_accuracy", shownPercent(hero->getAccuracy()), "%"},
                               {10, "word_heal", static_cast<int>(hero->getHeal()), "/s"},
                               {11, "word_barier", shownPercent(hero->getBarier()), "%cut"},
                               {12, "word_dash", shownPercent(hero->getDash()), "%"},
                               {13, "word_collect", shownPercent(hero->getCollect()), "%"}};
        for (const Right& row : right) {
            // Labels start at the middle, 460, and values at three quarters, 690.
            addText(window, util->getLocalized(row.key), topLeft, engine::Vec2(w * 0.5f, rowY(row.row)));
            addText(window, util->toString(row.value) + row.unit, topLeft, engine::Vec2(w * 0.75f, rowY(row.row)));
        }
    }
    showElemnt(viewSubWeapon, viewSubArmor);
    showAbility(false, false);
    return true;
}

// The y given is the middle of the row, not its top as in rowY: the texts are anchored at half
// their height so they line up with the icons.
void LayerStatus::elementRow(const char* label, float y, const std::vector<uint32_t>& elements) {
    engine::Node* window = getChildByTag(kTagWindow);
    if (!window) return;
    addText(window, label, engine::Vec2(0, 0.5f), engine::Vec2(20, y));
    if (elements.empty()) {
        // An empty list writes NONE, so the row is never just a bare label.
        addText(window, "NONE", engine::Vec2(0, 0.5f), engine::Vec2(100, y));
        return;
    }
    // Each element keeps its own slot, so an icon missing from the packages leaves a gap instead of moving
    // the next element into its place.
    for (size_t k = 0; k < elements.size(); ++k) {
        engine::Sprite* icon =
            zrutil::Util::getIns()->getSprite("ui_cm_element_" + std::to_string(elements[k]) + ".png");
        if (!icon) continue;
        // The step is the icon's own width: with icons 40 wide the third sits at 120 + 80 = 200.
        // This keeps the slots even as long as the icons are equally wide.
        icon->setPosition(engine::Vec2(120 + static_cast<float>(k) * icon->getContentSize().width, y));
        window->addChild(icon);
    }
}

// Weapon and armour choose main or sub independently of each other. A row holds at most five
// icons, one for the item and four for its parts.
void LayerStatus::showElemnt(bool viewSubWeapon, bool viewSubArmor) {
    elementRow("ATE", 100, setElements(true, viewSubWeapon));
    elementRow("DFE", 60, setElements(false, viewSubArmor));
}

void LayerStatus::showAbility(bool, bool) {
    engine::Node* window = getChildByTag(kTagWindow);
    if (!window) return;
    addText(window, "SPA", engine::Vec2(0, 1), engine::Vec2(20, 30));
    addText(window, "NONE", engine::Vec2(0, 1), engine::Vec2(100, 30));
}

void LayerStatus::removeLayer(const std::function<void()>& done, bool animated) {
    // Guarded like the other windows: the owner's done must not run twice.
    if (closing) return;
    // Must be set before runClose, since the layer can stay alive through the closing animation
    // and be asked to close again.
    closing = true;
    engine::Node* window = getChildByTag(kTagWindow);
    // The closing sound belongs to the animation; closing at once is silent.
    if (animated && window) Sound::getIns()->play(ESoundSe(25), false);
    dialog::runClose(this, window, animated,
                     engine::EaseBounceOut::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f, 0.0f)), done);
}

void LayerStatus::seqInit(float) {
    // Acts only on the first pass, when step is still 0.
    if (step == 0) step = -1;
}

void LayerStatus::onEnter() { LayerBase::onEnter(); }
void LayerStatus::onExit() { LayerBase::onExit(); }

void LayerStatus::update(float dt) {
    LayerBase::update(dt);
    // Nothing in this class moves seq on, so as long as it stays 0 this runs on each update and
    // has no effect after the first.
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
