/*
 * Answers the save data's questions about the game data through a set of closures.
 * playdataRecords() hands out a replacement set while one is stored and otherwise the default set,
 * which is built once on first use; its closures look up the records at call time, so building it
 * reads no game data.
 */
#include "game/data/save/PlaydataRecords.h"

#include "game/data/records/CmUtil.h"

#include <optional>

namespace zr {
namespace {

SPlaydataRecords gameDataRecords() {
    SPlaydataRecords r;
    r.levelTable = [] {
        std::vector<uint32_t> steps;
        CmUtil* cm = CmUtil::getIns();
        const SDataHero* hero = cm->getDataHero(1);
        // Hero 1's record names its level table, so a missing hero and a missing table both end in
        // an empty list.
        const SDataLevelup* table = hero ? cm->getDataLevelup(hero->levelup) : nullptr;
        if (table) {
            for (const auto& row : table->lv) steps.push_back(row.exp);
        }
        return steps;
    };
    r.questCount = [] {
        const SDataSetting* setting = CmUtil::getIns()->getDataSetting(1);
        return setting ? setting->quest : 0u;
    };
    r.questStartState = [](uint32_t no) {
        const SDataQuest* quest = CmUtil::getIns()->getDataQuest(no);
        return quest ? quest->view.state : EQuestState::None;
    };
    r.questMaxStamina = [](uint32_t no) -> std::optional<uint32_t> {
        const SDataQuest* quest = CmUtil::getIns()->getDataQuest(no);
        if (!quest) return std::nullopt;
        return quest->map.stamina;
    };
    r.weaponSlots = [](uint32_t no) {
        const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(no);
        return weapon ? weapon->parts : 0u;
    };
    r.armorSlots = [](uint32_t no) {
        const SDataArmor* armor = CmUtil::getIns()->getDataArmor(no);
        return armor ? armor->parts : 0u;
    };
    return r;
}

std::optional<SPlaydataRecords> g_replaced;

}  // namespace

const SPlaydataRecords& playdataRecords() {
    static const SPlaydataRecords fromGameData = gameDataRecords();
    // While g_replaced is set the reference points into it, so don't hold it across a call of
    // setPlaydataRecords().
    return g_replaced ? *g_replaced : fromGameData;
}

void setPlaydataRecords(const SPlaydataRecords* records) {
    if (records) {
        g_replaced = *records;
    } else {
        g_replaced.reset();
    }
}

}  // namespace zr
