/*
 * Turns pattern numbers into pattern objects and into the list of files those patterns load. For
 * each side a switch calls the class's own createFixSkill, and a separate function lists the skill
 * records, particles and sprites to preload. The compiler does not tie the two together, so a new
 * pattern, or another skill record in an old one, has to be entered in both. Pattern 8 is the
 * special case: its record comes from the action's value, which chosenSkill and chosenSkills work
 * out.
 */
#include "game/actors/patterns/MngFixSkill.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/actors/patterns/FixSkillEnemyShots.h"
#include "game/actors/patterns/FixSkillEnemyThrows.h"
#include "game/actors/patterns/FixSkillEnemyVolleys.h"
#include "game/actors/patterns/FixSkillHeroShots.h"
#include "game/data/records/CmUtil.h"
#include "game/data/records/SDataChar.h"

namespace zr {
namespace {

MngFixSkill* instance = nullptr;

}  // namespace

MngFixSkill* MngFixSkill::getIns() {
    // No lock guards the creation, so first use must not happen on two threads at once.
    if (!instance) instance = new MngFixSkill();
    return instance;
}

void MngFixSkill::destroyIns() {
    delete instance;
    // Clearing the pointer lets the next getIns build a new instance; pointers taken before are
    // dead.
    instance = nullptr;
}

bool MngFixSkill::existIns() { return instance != nullptr; }

uint32_t MngFixSkill::chosenSkill(float value) {
    // The cast cuts toward zero: 28.9 gives 28, while 0.7 becomes 0 and so falls back to 11, as
    // does -3.
    const int n = static_cast<int>(value);
    return n > 0 ? static_cast<uint32_t>(n) : kChosenSkillDefault;
}

std::vector<uint32_t> MngFixSkill::chosenSkills(const SDataEnemy& enemy, const SDataEnemyAttack& attack) {
    std::vector<uint32_t> skills;
    if (attack.fixSkill != 8) return skills;
    // The normal actions come before the boss cycle, and the result keeps the order of first
    // appearance.
    for (const auto* actions : {&enemy.actions, &enemy.boss.actions}) {
        for (const SDataEnemyAction& action : *actions) {
            if (action.type != EEnemyAction::Attack || action.no != attack.no) continue;
            const uint32_t skill = chosenSkill(action.value);
            // The test is on the resolved record, not the raw value: actions with 24, 0 and 11
            // give 24 and 11, since 0 already stands for 11.
            if (std::find(skills.begin(), skills.end(), skill) == skills.end()) skills.push_back(skill);
        }
    }
    return skills;
}

FixSkillHero* MngFixSkill::crateFixSkill(uint32_t no, Hero* hero, const engine::Vec2& point) {
    // A missing hero returns quietly; the warning below is for unknown numbers.
    if (!hero) return nullptr;
    switch (no) {
        case 1: return FixSkillHero_1::createFixSkill(hero, point);
        case 2: return FixSkillHero_2::createFixSkill(hero, point);
        case 3: return FixSkillHero_3::createFixSkill(hero, point);
        case 4: return FixSkillHero_4::createFixSkill(hero, point);
        case 5: return FixSkillHero_5::createFixSkill(hero, point);
        case 6: return FixSkillHero_6::createFixSkill(hero, point);
        default:
            engine::logWarn("pattern", "no hero attack pattern " + std::to_string(no));
            return nullptr;
    }
}

FixSkillEnemy* MngFixSkill::crateFixSkill(const SDataEnemyAttack* attack, Enemy* enemy, const engine::Vec2& point,
                                          float value) {
    if (!attack || !enemy) return nullptr;
    const SDataEnemyAttack* a = attack;
    // The attack's fixSkill picks the class, and value is handed on as it is for the pattern to
    // interpret.
    switch (attack->fixSkill) {
        case 1: return FixSkillEnemy_1::createFixSkill(a, enemy, point, value);
        case 2: return FixSkillEnemy_2::createFixSkill(a, enemy, point, value);
        case 3: return FixSkillEnemy_3::createFixSkill(a, enemy, point, value);
        case 4: return FixSkillEnemy_4::createFixSkill(a, enemy, point, value);
        case 5: return FixSkillEnemy_5::createFixSkill(a, enemy, point, value);
        case 6: return FixSkillEnemy_6::createFixSkill(a, enemy, point, value);
        case 7: return FixSkillEnemy_7::createFixSkill(a, enemy, point, value);
        case 8: return FixSkillEnemy_8::createFixSkill(a, enemy, point, value);
        case 9: return FixSkillEnemy_9::createFixSkill(a, enemy, point, value);
        case 10: return FixSkillEnemy_10::createFixSkill(a, enemy, point, value);
        case 11: return FixSkillEnemy_11::createFixSkill(a, enemy, point, value);
        case 12: return FixSkillEnemy_12::createFixSkill(a, enemy, point, value);
        case 13: return FixSkillEnemy_13::createFixSkill(a, enemy, point, value);
        case 14: return FixSkillEnemy_14::createFixSkill(a, enemy, point, value);
        case 15: return FixSkillEnemy_15::createFixSkill(a, enemy, point, value);
        case 16: return FixSkillEnemy_16::createFixSkill(a, enemy, point, value);
        default:
            engine::logWarn("pattern", "no enemy attack pattern " + std::to_string(attack->fixSkill));
            return nullptr;
    }
}

void MngFixSkill::getResPathHero(uint32_t no, std::vector<std::string>& list) {
    CmUtil* data = CmUtil::getIns();
    if (no >= 1 && no <= 3) {
        list.push_back(data->getPathSkill(1));
        list.push_back(data->getPathSkill(1010));
        // The bomb pattern overrides its record's image and name with the sprite bom_1, so this
        // file is needed besides the files of records 1 and 1010.
        list.push_back(data->getPathSprite("sp_bom_1.png"));
    } else if (no >= 4 && no <= 6) {
        list.push_back(data->getPathSkill(2));
    }
}

// Unlike the factory, a number without a pattern adds nothing and logs nothing.
void MngFixSkill::getResPathEnemy(uint32_t no, std::vector<std::string>& list, const SDataEnemy*) {
    CmUtil* data = CmUtil::getIns();
    const auto skill = [&](uint32_t n) { list.push_back(data->getPathSkill(n)); };
    const auto particle = [&](const char* name) { list.push_back(data->getPathParticle(name)); };
    switch (no) {
        case 1: skill(6001); skill(1016); break;
        case 2: particle("ps_laser_pointer.plist"); skill(24); break;
        case 3: particle("ps_charge.plist"); skill(8); break;
        case 4: skill(6003); break;
        case 5: skill(27); break;
        case 6: skill(26); break;
        case 7: skill(27); break;
        // Just the default record is listed here; the records that the enemy's actions name have
        // to be added through chosenSkills.
        case 8: skill(11); break;
        case 9: particle("ps_charge.plist"); skill(28); break;
        case 10: skill(25); skill(29); break;
        case 11:
            // The rock is a plain sprite, so its path is added directly rather than through one of
            // the two helpers.
            list.push_back(data->getPathSprite("sp_rock.png"));
            particle("ps_fire_comet.plist");
            skill(25);
            break;
        case 12: skill(33); break;
        case 13: particle("ps_charge.plist"); skill(8); break;
        case 14: skill(6004); break;
        case 15: skill(6005); break;
        case 16: skill(6006); break;
        default: break;
    }
}

}  // namespace zr
