/*
 * Lets a developer change the hero's save data from a typed number or in bulk. The number reaches
 * inputNo when the box returns, and the row buttons set up in init() then use it or add fixed sets
 * of gear. Changes go straight to the Playdata object, and update() reads it back for the three
 * tagged labels. No method here asks for a save itself; the menu does that on exit.
 */
#include "game/debug/DebugHero.h"

#include "engine/base/Ref.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/debug/DebugEditorKit.h"

namespace zr {

DebugHero* DebugHero::createLayer() { return engine::makeAutoreleased<DebugHero>(); }

void DebugHero::onEnter() { LayerBase::onEnter(); }

void DebugHero::onExit() { LayerBase::onExit(); }

void DebugHero::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

void DebugHero::editBoxEditingDidBegin(engine::ui::EditBox* box) { debugkit::logEvent(box, "DidBegin !"); }

void DebugHero::editBoxEditingDidEnd(engine::ui::EditBox* box) { debugkit::logEvent(box, "DidEnd !"); }

void DebugHero::editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) {
    debugkit::logEvent(box, "TextChanged, text: " + text + " ");
}

void DebugHero::editBoxReturn(engine::ui::EditBox* box) {
    debugkit::logEvent(box, "was returned !");
    // Typing alone changes nothing; a text without leading digits gives 0, which the methods using
    // inputNo refuse.
    inputNo = debugkit::parseNumber(box->getText());
}

bool DebugHero::init() {
    if (!debugkit::initEditor(this, kTagLayer, this)) return false;
    using namespace debugkit;
    addRow(this, kColumnLeft, kRowY[0], "", kTagLevel, [this] { applyLevel(); });
    addRow(this, kColumnLeft, kRowY[1], "", kTagWeapon, [this] { applyWeapon(); });
    addRow(this, kColumnLeft, kRowY[2], "", kTagArmor, [this] { applyArmor(); });
    addRow(this, kColumnLeft, kRowY[3], "全武器取得", 0, [this] { addAllWeapons(); });
    addRow(this, kColumnLeft, kRowY[4], "全防具取得", 0, [this] { addAllArmors(); });
    addRow(this, kColumnRight, kRowY[0], "全パーツ取得", 0, [this] { addAllParts(); });
    addRow(this, kColumnRight, kRowY[1], "全ツール取得", 0, [this] { addAllTools(); });
    addRow(this, kColumnRight, kRowY[2], "指定パーツ１個追加", 0, [this] { addOnePart(); });
    return true;
}

void DebugHero::seqInit(float) {
    if (step != 0) return;
    const SPlaydataHero& hero = Playdata::getIns()->getPdata().hero;
    debugkit::setLabel(this, kTagLevel, "レベル:" + std::to_string(hero.level));
    debugkit::setLabel(this, kTagWeapon, "武器No:" + std::to_string(hero.weapon));
    debugkit::setLabel(this, kTagArmor, "防具No:" + std::to_string(hero.armor));
}

void DebugHero::applyLevel() {
    // Also guards the cast: -1 would become level 4294967295.
    if (inputNo < 1) return;
    const auto level = static_cast<uint32_t>(inputNo);
    SPlaydataHero& hero = Playdata::getIns()->getPdataForDebug().hero;
    hero.level = level;
    CmUtil* util = CmUtil::getIns();
    const SDataHero* record = util->getDataHero(1);
    const SDataLevelup* table = record ? util->getDataLevelup(record->levelup) : nullptr;
    // Entry n belongs to level n, so level 5 takes lv[5].exp. For a level past the table the level
    // is still set and exp keeps its value.
    if (table && level < table->lv.size()) hero.exp = table->lv[level].exp;
}

void DebugHero::applyWeapon() {
    if (inputNo < 1) return;
    Playdata* playdata = Playdata::getIns();
    playdata->getPdataForDebug().hero.weapon = static_cast<uint32_t>(inputNo);
    // Setting hero.weapon does not go through addWeapon(), so the weapon has to be added
    // separately.
    playdata->addWeapon(static_cast<uint32_t>(inputNo));
}

void DebugHero::applyArmor() {
    if (inputNo < 1) return;
    Playdata* playdata = Playdata::getIns();
    playdata->getPdataForDebug().hero.armor = static_cast<uint32_t>(inputNo);
    playdata->addArmor(static_cast<uint32_t>(inputNo));
}

void DebugHero::addAllWeapons() {
    // The numbers are listed because they are not one run: 10 and 12 to 20 are left out.
    for (uint32_t no : {4u, 5u, 6u, 7u, 8u, 9u, 11u, 21u}) Playdata::getIns()->addWeapon(no);
}

void DebugHero::addAllArmors() {
    for (uint32_t no = 4; no <= 9; ++no) Playdata::getIns()->addArmor(no);
}

void DebugHero::addAllParts() {
    // Part numbers are 10 * k + n: k = 0 gives 1 to 6, k = 1 gives 11 to 16 and k = 18 gives 181
    // to 186, 114 numbers in all.
    for (uint32_t k = 0; k <= 18; ++k)
        for (uint32_t n = 1; n <= 6; ++n) Playdata::getIns()->setParts(10 * k + n, 12u);
}

void DebugHero::addAllTools() {
    for (uint32_t no = 1; no <= 5; ++no) Playdata::getIns()->setTool(no, 3);
}

void DebugHero::addOnePart() {
    if (inputNo >= 1) Playdata::getIns()->addParts(static_cast<uint32_t>(inputNo), 1);
}

}  // namespace zr
