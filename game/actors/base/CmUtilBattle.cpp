// Battle formulas over the game-data records and the save data: maximum status, total experience, the
// element table and the names of actings and special skills.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "game/actors/base/CharStatus.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {
namespace {

struct ElementRow {
    const char* name;
    engine::Color3B colour;
};

constexpr std::array<ElementRow, 13> kElements = {{
    {"NONE", {0, 0, 0}},
    {"FIRE", {255, 40, 40}},
    {"WATER", {40, 40, 255}},
    {"THUNDER", {220, 200, 0}},
    {"STONE", {130, 130, 130}},
    {"WIND", {60, 220, 30}},
    {"SHADOW", {40, 30, 80}},
    {"FLAME", {200, 0, 0}},
    {"ICE", {0, 210, 210}},
    {"LIGHT", {255, 255, 140}},
    {"GROUND", {170, 80, 0}},
    {"AIR", {100, 210, 255}},
    {"DARK", {100, 0, 140}},
}};

const ElementRow& elementRow(uint32_t no) { return no < kElements.size() ? kElements[no] : kElements[0]; }

// The value of one status kind in an item's status and rate blocks.
int32_t itemStatus(const SDataItem& item, EStatus kind) {
    switch (kind) {
        case EStatus::Hp: return item.status.hp;
        case EStatus::Atk: return item.status.atk;
        case EStatus::Def: return item.status.def;
        case EStatus::En: return item.status.en;
        default: return 0;
    }
}

float itemRate(const SDataItem& item, EStatus kind) {
    switch (kind) {
        case EStatus::Hp: return item.rate.hp;
        case EStatus::Atk: return item.rate.atk;
        case EStatus::Def: return item.rate.def;
        case EStatus::En: return item.rate.en;
        default: return 0.0f;
    }
}

// A record that is not there counts with zero status and zero rates.
const SDataItem& orEmpty(const SDataItem* item) {
    static const SDataItem empty{};
    return item ? *item : empty;
}

}  // namespace

uint32_t CmUtil::getMax(EStatus kind, const SDataChar& c, const std::vector<uint32_t>& parts) {
    float growth = 0.0f;
    float base = 0.0f;
    switch (kind) {
        case EStatus::Hp: growth = c.growth.hp; base = static_cast<float>(c.status.hp); break;
        case EStatus::Atk: growth = c.growth.atk; base = static_cast<float>(c.status.atk); break;
        case EStatus::Def: growth = c.growth.def; base = static_cast<float>(c.status.def); break;
        case EStatus::En: growth = c.growth.en; base = static_cast<float>(c.status.en); break;
        default: return 0;
    }
    const SDataItem& weapon = orEmpty(getDataWeapon(c.weapon));
    const SDataItem& armor = orEmpty(getDataArmor(c.armor));
    float rate = itemRate(weapon, kind) * itemRate(armor, kind);
    int64_t sum = static_cast<int64_t>(itemStatus(armor, kind)) + itemStatus(weapon, kind);
    for (uint32_t no : parts) {
        if (no == 0) continue;
        const SDataItem& part = orEmpty(getDataParts(no));
        rate *= itemRate(part, kind);
        sum += itemStatus(part, kind);
    }
    const float value = rate * ((growth * static_cast<float>(c.level) + base) + static_cast<float>(sum));
    if (!(value > 0.0f)) return 0;  // negative, zero or not a number
    if (value >= 4294967296.0f) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

uint32_t CmUtil::getMax(const std::vector<SDataQuestEnemy>& enemies) {
    uint32_t sum = 0;
    for (const SDataQuestEnemy& e : enemies) sum += e.num;
    return sum;
}

uint32_t CmUtil::getMax(EStatusAssist kind, uint32_t, const SDataHero&, const std::vector<uint32_t>& parts) {
    // The parts' records are read for the first kind, as the status maximum reads them, but nothing of them
    // counts: the assist parameters are built from the equipment elsewhere.
    if (kind == EStatusAssist::Reticle)
        for (uint32_t no : parts)
            if (no != 0) static_cast<void>(getDataParts(no));
    return 0;
}

uint32_t CmUtil::getTotalExp() {
    if (!Playdata::existIns()) return 0;
    const SDataHero* hero = getDataHero(1);
    const SDataLevelup* table = hero ? getDataLevelup(hero->levelup) : nullptr;
    if (!table) return 0;
    const SPlaydataHero& saved = Playdata::getIns()->getPdata().hero;
    const std::vector<SDataLevelupLv>& lv = table->lv;
    const size_t level = saved.level;
    uint64_t total = 0;
    for (size_t i = 0; i < lv.size() && i < level; ++i) total += lv[i].exp;
    // The experience still needed can exceed the level's step in a save from elsewhere: that step counts 0.
    if (level < lv.size() && lv[level].exp > saved.exp) total += lv[level].exp - saved.exp;
    return total > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                         : static_cast<uint32_t>(total);
}

void CmUtil::getElement(uint32_t no, engine::Color3B& colour, std::string& name) {
    const ElementRow& row = elementRow(no);
    colour = row.colour;
    name = row.name;
}

engine::Color4F CmUtil::getElementColor4F(uint32_t no) { return engine::Color4F(elementRow(no).colour, 1.0f); }

std::string CmUtil::getName(EActing acting) {
    switch (acting) {
        case EActing::Shot: return "acting_shot";
        case EActing::Launch: return "acting_launch";
        case EActing::Call: return "acting_call";
        default: return {};
    }
}

std::string CmUtil::getName(ESpSkill skill) {
    switch (skill) {
        case ESpSkill::HaloBeam: return "HALO BEAM";
        case ESpSkill::MeteoriteGravity: return "METEO GRAVITY";
        case ESpSkill::WarpMissile: return "WARP MISSILE";
        default: return {};
    }
}

}  // namespace zr
