// The hero's shot and defence parameters from the assist values of its equipped sets, and the aim scatter
// its reticle gives a shot. The weapon and armour records add their status assist; each non-zero part adds
// its status assist and multiplies by its rate assist.

#include <algorithm>
#include <cmath>

#include "game/actors/heroes/Hero.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {

namespace {

using StatusField = int32_t SStatusAssist::*;
using RateField = float SRateAssist::*;

// How the summed assist becomes a value: capped at 100 and divided, floored at 0 and divided, or taken as
// it stands (floored at 0).
enum class Step3 { Cap, Floor, Whole };

// Names one parameter: which status field is summed, which rate field multiplies it, and how the
// sum is turned into a value in between.
struct Family {
    StatusField status;
    RateField rate;
    Step3 step3;
};

// The summed assist of a set over its item record's status assist and the parts, times the parts' rates.
float familyValue(const SStatusAssist* item, const std::vector<uint32_t>& parts, const Family& f) {
    CmUtil* cm = CmUtil::getIns();
    // Summed in 64 bits so that several large 32-bit assists cannot overflow. A missing item
    // record counts as 0, and the parts still add theirs.
    int64_t sum = item ? item->*f.status : 0;
    for (uint32_t no : parts) {
        // 0 marks an empty slot. It is skipped in both loops, so it neither adds nor multiplies.
        if (no == 0) continue;
        if (const SDataParts* part = cm->getDataParts(no)) sum += part->statusAssist.*f.status;
    }
    float v = 0.0f;
    switch (f.step3) {
        // A sum of 45 gives 0.45 and a sum of 130 gives 1.0; zero and negative sums give 0.
        case Step3::Cap: v = sum <= 0 ? 0.0f : static_cast<float>(std::min<int64_t>(sum, 100)) / 100.0f; break;
        case Step3::Floor: v = static_cast<float>(std::max<int64_t>(sum, 0)) / 100.0f; break;
        case Step3::Whole: v = static_cast<float>(std::max<int64_t>(sum, 0)); break;
    }
    // Rates come after the cap, so they can lift a value above 1. Item 30 and one part of 20 with
    // rate 1.5 give 0.5 * 1.5 = 0.75. A part number without a record makes the whole value 0.
    for (uint32_t no : parts) {
        if (no == 0) continue;
        const SDataParts* part = cm->getDataParts(no);
        v *= part ? part->rateAssist.*f.rate : 0.0f;
    }
    return v;
}

float weaponValue(Hero* hero, bool sub, const Family& f) {
    // Reads the hero's save copy and not the weapon in hand, so either set can be valued before it
    // is put on.
    const SPlaydataHero& save = hero->getPlaydata();
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(sub ? save.weaponSub : save.weapon);
    return familyValue(weapon ? &weapon->statusAssist : nullptr, partsList(sub ? save.partsWeaponSub : save.partsWeapon), f);
}

float armorValue(Hero* hero, bool sub, const Family& f) {
    const SPlaydataHero& save = hero->getPlaydata();
    const SDataArmor* armor = CmUtil::getIns()->getDataArmor(sub ? save.armorSub : save.armor);
    return familyValue(armor ? &armor->statusAssist : nullptr, partsList(sub ? save.partsArmorSub : save.partsArmor), f);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

float CmUtil::getReticle(Hero* hero, bool sub) {
    if (!hero) return 0.0f;
    // The clamp is needed because rates multiply after the cap: a sum of 80 with a rate of 1.5
    // would give 1.2.
    return clamp01(weaponValue(hero, sub, {&SStatusAssist::reticle, &SRateAssist::reticle, Step3::Cap}));
}

float CmUtil::getRapid(Hero* hero, bool sub) {
    if (!hero) return 0.0f;
    // Not limited to 1: a sum of 150 gives 1.5, and the hero divides its reload by that. The
    // result can be 0, which the hero handles before dividing.
    return weaponValue(hero, sub, {&SStatusAssist::rapid, &SRateAssist::rapid, Step3::Floor});
}

float CmUtil::getCharge(Hero* hero, bool sub) {
    if (!hero) return 0.0f;
    return weaponValue(hero, sub, {&SStatusAssist::charge, &SRateAssist::charge, Step3::Floor});
}

float CmUtil::getAccuracy(Hero* hero, bool sub) {
    if (!hero) return 0.0f;
    return clamp01(weaponValue(hero, sub, {&SStatusAssist::accuracy, &SRateAssist::accuracy, Step3::Cap}));
}

uint32_t CmUtil::getHeal(Hero* hero, bool sub) {
    if (!hero) return 0;
    const float v = armorValue(hero, sub, {&SStatusAssist::heal, &SRateAssist::heal, Step3::Whole});
    // Written as a negation so that a NaN also ends up as 0.
    if (!(v > 0.0f)) return 0;
    // Casting a float beyond the 32-bit range is undefined, so large values stop at the maximum.
    // Fractions are cut off.
    return v >= 4294967295.0f ? 4294967295u : static_cast<uint32_t>(v);
}

float CmUtil::getBarier(Hero* hero, bool sub) {
    if (!hero) return 0.0f;
    return clamp01(armorValue(hero, sub, {&SStatusAssist::barier, &SRateAssist::barier, Step3::Cap}));
}

float CmUtil::getDash(Hero* hero, bool sub) {
    if (!hero) return 0.0f;
    // The sum is already floored at 0, so this only matters when a part's rate is negative.
    return std::max(0.0f, armorValue(hero, sub, {&SStatusAssist::dash, &SRateAssist::dash, Step3::Floor}));
}

float CmUtil::getCollect(Hero* hero, bool sub) {
    if (!hero) return 0.0f;
    return std::max(0.0f, armorValue(hero, sub, {&SStatusAssist::collect, &SRateAssist::collect, Step3::Floor}));
}

float CmUtil::getReticlePosY(Hero* hero) {
    if (!hero) return 0.0f;
    // The worse the reticle, the wider the scatter: 0.75 gives a = 50 and a shift of -50..50,
    // while 0 gives 200 to either side. Below one whole point there is no scatter.
    const int a = static_cast<int>(std::trunc((1.0f - hero->getReticle()) * 200.0f));
    if (a < 1) return 0.0f;
    return zrutil::Util::getIns()->getRandFloat(static_cast<float>(-a), static_cast<float>(a));
}

float CmUtil::getReticleRand(Hero* hero, float bias) {
    if (!hero) return 1.0f;
    const float r = hero->getReticle();
    // An exact comparison works here because getReticle's clamp yields exactly 1 for a full value.
    if (r == 1.0f) return 1.0f;
    zrutil::Util* util = zrutil::Util::getIns();
    // A coin toss picks a factor above or below 1. With r = 0.6 the draw is 1.0..1.2 or 0.8..1.0.
    // A positive bias pulls either one towards 1, and the limit stops it from crossing to the
    // other side.
    if (util->getRandInt(0, 1) != 0) {
        const float v = util->getRandFloat(1.0f, 1.0f + (1.0f - r) * 0.5f) - bias;
        return std::max(v, 1.0f);
    }
    const float v = util->getRandFloat(r + (1.0f - r) * 0.5f, 1.0f) + bias;
    return std::min(v, 1.0f);
}

engine::Vec2 CmUtil::getShotPos(Hero* hero, const engine::Vec2& a, const engine::Vec2& b) {
    // Only the height difference counts, and x stays 0. With a.y 400, b.y 150 and no scatter y is
    // 250; from a standing jump it becomes 300. The factor also stretches the scatter.
    float y = a.y - b.y + getReticlePosY(hero);
    if (hero && hero->getState() == EHeroState::JumpStand) y *= 1.2f;
    return engine::Vec2(0, y);
}

void CmUtil::updateParts(Hero* hero, bool weaponSub, bool armorSub) {
    if (!hero || !Playdata::existIns()) return;
    // Takes the parts from the loaded save data, not from the hero's own copy, which may differ
    // after the equipment setters.
    const SPlaydataHero& save = Playdata::getIns()->getPdata().hero;
    hero->setPartsWeapon(partsList(weaponSub ? save.partsWeaponSub : save.partsWeapon));
    hero->setPartsArmor(partsList(armorSub ? save.partsArmorSub : save.partsArmor));
}

}  // namespace zr
