// Battle formulas over the nodes of the field: the element judgement of a skill hit and its effect, the
// elements of the hero's equipment, the random spread of an enemy's attack timing, and removing tagged
// skills from a list.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/particles/ParticleSystem.h"
#include "game/actors/base/Char.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/heroes/Hero.h"
#include "game/actors/skills/Skill.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {
namespace {

// Written as a negated comparison so that NaN also gives 0. Both bounds are tested before the
// cast, since converting a double outside the target's range is undefined. The fraction is
// dropped: 12.9 becomes 12.
uint32_t truncClamped(double value) {
    if (!(value > 0.0)) return 0;
    if (value >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

template <size_t N>
ElementMap heroElements(uint32_t itemElement, const std::array<uint32_t, N>& parts) {
    // The map works as a set: two parts of the same element give one entry, so that element scales
    // the power once. Empty slots, missing records and element 0 add nothing.
    ElementMap elements;
    if (itemElement != 0) elements[itemElement] = true;
    for (uint32_t no : parts) {
        if (no == 0) continue;
        const SDataParts* part = CmUtil::getIns()->getDataParts(no);
        if (part && part->element != 0) elements.emplace(part->element, true);
    }
    return elements;
}

// Every pairing of a defence element d (ascending) with an attack element a (ascending) that has an entry
// in the force list scales power by its factor and marks the judgement. The force list is element a's with
// the entry for d, or, underDefence, element d's with the entry for a, and the flags then name d.
uint32_t judgePairings(uint32_t power, const ElementMap& attack, const ElementMap& defence, bool underDefence,
                       SCmUtilElementJudg& judg) {
    // Factors multiply, with the fraction cut after every pairing, so the order matters: 3 by 1.5
    // then 0.5 gives 4, then 2, but 0.5 first gives 1, then 1. If either map is empty, power comes
    // back unchanged.
    for (const auto& [defenceElement, defends] : defence) {
        if (!defends) continue;
        for (const auto& [attackElement, attacks] : attack) {
            if (!attacks) continue;
            // For attack element 2 against defence element 5, the normal case looks up entry 5 in
            // element 2's list and names 2; underDefence looks up entry 2 in element 5's list and
            // names 5.
            const uint32_t listOf = underDefence ? defenceElement : attackElement;
            const uint32_t entry = underDefence ? attackElement : defenceElement;
            const SDataElement* forces = CmUtil::getIns()->getDataElement(listOf);
            if (!forces) continue;
            const auto found = std::find_if(forces->force.begin(), forces->force.end(),
                                            [entry](const SDataElementForce& f) { return f.no == entry; });
            if (found == forces->force.end()) continue;
            power = truncClamped(static_cast<double>(found->rate) * power);
            const uint32_t named = underDefence ? defenceElement : attackElement;
            // A factor of exactly 1 marks nothing. Different pairings can set both flags, and a
            // later pairing replaces the element named by an earlier one.
            if (found->rate > 1.0f) {
                judg.strong = true;
                judg.strongElement = named;
            } else if (found->rate < 1.0f) {
                judg.weak = true;
                judg.weakElement = named;
            }
        }
    }
    return power;
}

// A record's power added to the attacker's current attack.
uint32_t recordPower(const SDataSkill& skill, Char* attacker) {
    // Added as doubles, so a large sum is held at the uint32 maximum instead of wrapping round.
    // The attacker is not tested here; callers must have ruled out null.
    return truncClamped(static_cast<double>(skill.status.atk) + attacker->getStatusNow().atk);
}

// The element of a character's weapon (attack) or armour (defence) record; 0 for none.
uint32_t weaponElement(Char* c) {
    // Looks up the number in the character's own record copy, so a change by setWeapon counts from
    // the next hit. Parts are not considered.
    const SDataWeapon* weapon = CmUtil::getIns()->getDataWeapon(c->getData().weapon);
    return weapon ? weapon->element : 0;
}
uint32_t armorElement(Char* c) {
    const SDataArmor* armor = CmUtil::getIns()->getDataArmor(c->getData().armor);
    return armor ? armor->element : 0;
}

// An enemy's attack elements for a record: its weapon's, then the record's when it is another.
ElementMap enemyAttack(Char* enemy, const SDataSkill& skill) {
    ElementMap elements;
    const uint32_t own = weaponElement(enemy);
    if (own != 0) elements[own] = true;
    if (skill.element != 0 && skill.element != own) elements[skill.element] = true;
    return elements;
}

// Element 0 must give an empty map, not an entry for 0, so that judgePairings finds no pairing and
// leaves the power as it is.
ElementMap only(uint32_t element) { return element != 0 ? ElementMap{{element, true}} : ElementMap{}; }

// Applied once, after all pairings: a power of 75 at rate 1.5 gives 112.
uint32_t withRate(const SDataSkill& skill, uint32_t power) {
    return truncClamped(static_cast<double>(skill.rate.atk) * power);
}

void showJudgement(Char* target, const char* file, uint32_t element) {
    engine::ParticleSystem* effect = engine::ParticleSystem::create(file);
    if (!effect) return;
    effect->setAutoRemoveOnFinish(true);
    effect->setPositionType(engine::ParticleSystem::PositionType::Relative);
    effect->setPosition(engine::Vec2(0, target->getContentSize().height / 2));
    // With duration 0 and automatic removal the effect ends by itself, so no pointer to it is
    // kept.
    effect->setDuration(0.0f);
    const engine::Color4F colour = CmUtil::getIns()->getElementColor4F(element);
    // Start and end get the same colour, so the particles do not drift towards the end colour set
    // in the file.
    effect->setStartColor(colour);
    effect->setEndColor(colour);
    target->addChild(effect, 100);
}

}  // namespace

uint32_t CmUtil::getElementAtk(Skill* skill, Char* target, SCmUtilElementJudg& judg) {
    // Cleared before the tests, so a return of 0 never leaves the marks of an earlier hit in the
    // caller's judg.
    judg = SCmUtilElementJudg{};
    if (!skill || !target || !target->getParent()) return 0;
    const SDataSkill* record = skill->getData();
    // Starts from the record's power alone, without adding an attacker's current attack as the
    // other overloads do. The target's parts count here through getElementsDef.
    const uint32_t power =
        judgePairings(record->status.atk, skill->getElementsAtk(), target->getElementsDef(), false, judg);
    return withRate(*record, power);
}

uint32_t CmUtil::getElementAtk(const SDataSkill& skill, Hero* hero, Char* target, SCmUtilElementJudg& judg) {
    judg = SCmUtilElementJudg{};
    if (!hero || !target || !hero->getParent() || !target->getParent()) return 0;
    // The attack elements come from the saved main equipment, not from the hero node, which
    // supplies only its current attack. Record 20 plus attack 80 is 100; a factor of 1.5 makes
    // 150, and a skill rate of 2 makes 300.
    ElementMap attack = getHeroElementsAtk(false);
    if (skill.element != 0) attack[skill.element] = true;
    return withRate(skill, judgePairings(recordPower(skill, hero), attack, only(armorElement(target)), false, judg));
}

uint32_t CmUtil::getElementAtk(const SDataSkill& skill, Enemy* enemy, SCmUtilElementJudg& judg) {
    judg = SCmUtilElementJudg{};
    if (!enemy || !enemy->getParent()) return 0;
    // The defender is the saved hero's main armour with its parts, so no target node is needed.
    // The force lists are those of the armour's elements, and judg names the hero's element.
    return withRate(skill, judgePairings(recordPower(skill, enemy), enemyAttack(enemy, skill),
                                         getHeroElementsDef(false), true, judg));
}

uint32_t CmUtil::getElementAtk(const SDataSkill& skill, Enemy* attacker, Enemy* target, SCmUtilElementJudg& judg) {
    judg = SCmUtilElementJudg{};
    if (!attacker || !target || !attacker->getParent() || !target->getParent()) return 0;
    // Unlike an enemy's hit on the hero, this uses the attacking element's force list, and only
    // the target's armour record defends.
    return withRate(skill, judgePairings(recordPower(skill, attacker), enemyAttack(attacker, skill),
                                         only(armorElement(target)), false, judg));
}

ElementMap CmUtil::getHeroElementsAtk(bool sub) {
    // Without save data the set is empty, so no force factor applies through the equipment.
    if (!Playdata::existIns()) return {};
    const SPlaydataHero& hero = Playdata::getIns()->getPdata().hero;
    const SDataWeapon* weapon = getDataWeapon(sub ? hero.weaponSub : hero.weapon);
    return heroElements(weapon ? weapon->element : 0, sub ? hero.partsWeaponSub : hero.partsWeapon);
}

ElementMap CmUtil::getHeroElementsDef(bool sub) {
    if (!Playdata::existIns()) return {};
    const SPlaydataHero& hero = Playdata::getIns()->getPdata().hero;
    const SDataArmor* armor = getDataArmor(sub ? hero.armorSub : hero.armor);
    return heroElements(armor ? armor->element : 0, sub ? hero.partsArmorSub : hero.partsArmor);
}

void CmUtil::runElmentEffect(Char* target, const SCmUtilElementJudg& judg) {
    if (!target) return;
    // Both marks can be set by one hit, in which case two effects are shown on the target.
    if (judg.strong) showJudgement(target, "ps_critical_atk.plist", judg.strongElement);
    if (judg.weak) showJudgement(target, "ps_critical_def.plist", judg.weakElement);
}

SEnemyAttackTiming CmUtil::getEnemyAttack(const SDataEnemy& data) {
    zrutil::Util* util = zrutil::Util::getIns();
    SEnemyAttackTiming timing;
    timing.attackCyc = data.cyc;
    // With cyc 2 and cycRand 3 the draw lies between -1 and 5, and a negative result becomes 0.
    // The boss cycle is drawn separately in the same way.
    if (data.cycRand > 0.0f)
        timing.attackCyc = std::max(0.0f, util->getRandFloat(data.cyc - data.cycRand, data.cyc + data.cycRand));
    timing.bossAttackCyc = data.boss.cyc;
    if (data.boss.cycRand > 0.0f)
        timing.bossAttackCyc =
            std::max(0.0f, util->getRandFloat(data.boss.cyc - data.boss.cycRand, data.boss.cyc + data.boss.cycRand));
    timing.attackRange = static_cast<float>(data.range);
    if (data.rangeRand >= 1) {
        // Worked out in 64 bits because the sum or difference may leave the int range; the bounds
        // are clamped before the draw.
        const int64_t low = static_cast<int64_t>(data.range) - data.rangeRand;
        const int64_t high = static_cast<int64_t>(data.range) + data.rangeRand;
        const auto clampInt = [](int64_t v) {
            return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        };
        // A range with spread is at least 1: range 3 with spread 5 draws from -2 to 8, and
        // anything below 1 becomes 1. Without spread the record's range is used as it is.
        timing.attackRange = static_cast<float>(std::max(1, util->getRandInt(clampInt(low), clampInt(high))));
    }
    return timing;
}

void CmUtil::removeFromParent(std::vector<Skill*>& list, int tag) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [tag](Skill* skill) {
                                  // Null entries stay in the list. The tag is read before the
                                  // skill leaves its parent, and its pointer is then erased, while
                                  // the remaining entries keep their order.
                                  if (!skill || skill->getTag() != tag) return false;
                                  skill->removeFromParent();
                                  return true;
                              }),
               list.end());
}

}  // namespace zr
