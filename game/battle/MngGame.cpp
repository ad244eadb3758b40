/*
 * Holds the lazily created battle manager, its copy of the set-up record and the retained list of
 * skills. Removing a skill can also take its owner off the field.
 */
#include "game/battle/MngGame.h"

#include "engine/base/RefPtr.h"
#include "game/actors/base/Char.h"
#include "game/actors/skills/Skill.h"

namespace zr {
namespace {
MngGame* g_mngGame = nullptr;
}

MngGame* MngGame::getIns() {
    if (!g_mngGame) g_mngGame = new MngGame();
    return g_mngGame;
}

void MngGame::destroyIns() {
    delete g_mngGame;
    g_mngGame = nullptr;
}

bool MngGame::existIns() { return g_mngGame != nullptr; }

void MngGame::init(const SGame& game) { game_ = game; }

void MngGame::addSkill(Skill* skill) {
    // The list holds a skill once at most, so one removeSkill is enough to drop it.
    if (skill && !skills_.contains(skill)) skills_.pushBack(skill);
}

void MngGame::removeSkill(Skill* skill) {
    if (!skill || !skills_.contains(skill)) return;
    engine::RefPtr<Skill> keep(skill);  // the list may hold the last reference
    // The skill must leave the list before the search below, or it would count as its owner's
    // remaining skill.
    skills_.eraseObject(skill);
    skill->removeFromParent();
    Char* owner = skill->getMySelf();
    if (!skill->isRemoveMySelf() || !owner) return;
    for (Skill* other : skills_)
        if (other->getMySelf() == owner) return;  // the owner's last skill takes it away
    owner->removeFromParent();
}

}  // namespace zr
