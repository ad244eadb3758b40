// The dispatch of enemy special actions by kind, the hero's empty counterpart and the effect every kind
// shows on the field.

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "game/battle/manager/MngGame.h"

namespace zr {

// Kinds 1 and 5 read value as the record number of the enemy to summon; kinds 2, 3 and 4 ignore
// it. Kind 0 and unknown kinds do nothing, without a log line. The target may be null: kinds 2 and
// 4 then show their field effect but move no hero.
void MngGame::runSpAction(uint32_t kind, Enemy* enemy, Char* target, float value) {
    if (kind == 0 || !enemy) return;
    switch (kind) {
        case 1: runSpActionEnemy1(enemy, target, value); break;
        case 2: runSpActionEnemy2(enemy, target, value); break;
        case 3: runSpActionEnemy3(enemy, target, value); break;
        case 4: runSpActionEnemy4(enemy, target, value); break;
        case 5: runSpActionEnemy5(enemy, target, value); break;
        default: break;
    }
}

void MngGame::runSpAction(uint32_t, Hero*, Char*) {}

void MngGame::runSpActionHero1(Hero*, Char*) {}

// Returns null only without a parent. The tag matters to callers that look it up to refuse a
// repeat.
engine::Node* MngGame::spActionEffect(engine::Node* parent, const char* file, const engine::Vec2& at, float seconds,
                                      int tag) {
    if (!parent) return nullptr;
    engine::Node* effect = nullptr;
    if (engine::ParticleSystem* ps = engine::ParticleSystem::create(file)) {
        ps->setDuration(seconds);
        ps->setAutoRemoveOnFinish(true);
        effect = ps;
    } else {
        engine::logWarn("MngGame", std::string("special action effect \"") + file + "\" is missing; shown without it");
        // The empty node stays for the same seconds, so a tag-based repeat block holds even when
        // the particle file is missing.
        effect = engine::Node::create();
        effect->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create()));
    }
    effect->setPosition(at);
    parent->addChild(effect, 0, tag);
    return effect;
}

}  // namespace zr
