// The special actions that work on the whole field: the gust (no dashing, a close fighter thrown back),
// the gravity field (no jumping) and the black hole (a standing or jumping hero pulled in). Each blocks its
// own repeat while its effect stands, and each control flag comes back only by its delayed step.

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"

namespace zr {

namespace {
constexpr float kGustSeconds = 5.0f;
constexpr float kGustHoldSeconds = 1.0f;
constexpr float kGustSlideSeconds = 1.0f;
constexpr float kBlackHoleSeconds = 0.5f;
constexpr float kPullSeconds = 0.3f;
constexpr float kEaseRate = 2.0f;
const engine::Vec2 kGustAt(1136, 320);
const engine::Vec2 kGravityAt(568, 470);
const engine::Vec2 kHoleAt(800, 150);
const engine::Vec2 kHome(300, 150);

void playSe(int n) { Sound::getIns()->play(static_cast<ESoundSe>(n), false); }

// Runs fn after seconds on node, unless the manager is gone by then.
void later(engine::Node* node, float seconds, std::weak_ptr<int> life, std::function<void()> fn) {
    node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create([life, fn] {
                                                 if (!life.expired()) fn();
                                             })));
}
}  // namespace

void MngGame::runSpActionEnemy2(Enemy*, Char* target, float) {
    engine::Layer* effects = game.layers[3];
    if (!effects || layerChild(3, kTagSpGust)) return;
    spActionEffect(effects, "ps_gust.plist", kGustAt, kGustSeconds, kTagSpGust);
    playSe(51);
    dashEnable = false;
    later(effects, kGustSeconds, lifeToken(), [this] { dashEnable = true; });

    auto* hero = dynamic_cast<Hero*>(target);
    if (!hero || heroForm == 3) return;
    if (hero->getState() != EHeroState::Fight && hero->getState() != EHeroState::JumpFight) return;
    // A close fighter leaves the player's hands, guards and is blown home.
    formEnable = false;
    touchEnable = false;
    const std::weak_ptr<int> life = lifeToken();
    hero->runAction(engine::Sequence::create(
        engine::DelayTime::create(kGustHoldSeconds), engine::CallFunc::create([hero] {
            hero->setState(EHeroState::Stand);
            hero->guard();
        }),
        engine::EaseIn::create(engine::MoveTo::create(kGustSlideSeconds, kHome), kEaseRate),
        engine::CallFunc::create([this, hero, life] {
            hero->setState(EHeroState::Stand);
            hero->idle(false);
            if (life.expired()) return;
            touchEnable = true;
            formEnable = true;
        })));
}

void MngGame::runSpActionEnemy3(Enemy*, Char*, float) {
    engine::Layer* effects = game.layers[3];
    if (!effects || layerChild(3, kTagSpGravity)) return;
    const float seconds = zrutil::Util::getIns()->getRandFloat(3, 5);
    spActionEffect(effects, "ps_gravity_wide.plist", kGravityAt, seconds, kTagSpGravity);
    playSe(40);
    jumpEnable = false;
    later(effects, seconds, lifeToken(), [this] { jumpEnable = true; });
}

void MngGame::runSpActionEnemy4(Enemy*, Char* target, float) {
    engine::Layer* effects = game.layers[3];
    if (!effects || layerChild(3, kTagSpBlackHole)) return;
    spActionEffect(effects, "ps_black_hole.plist", kHoleAt, kBlackHoleSeconds, kTagSpBlackHole);
    playSe(40);

    auto* hero = dynamic_cast<Hero*>(target);
    if (!hero || heroForm == 3) return;
    const EHeroState state = hero->getState();
    if (state != EHeroState::Stand && state != EHeroState::JumpStand) return;
    if (state == EHeroState::JumpStand) hero->stopActionByTag(Hero::kActionJump);
    formEnable = false;
    touchEnable = false;
    stopChargeShot();
    const std::weak_ptr<int> life = lifeToken();
    hero->runAction(engine::Sequence::create(
        engine::EaseIn::create(engine::MoveTo::create(kPullSeconds, kHoleAt), kEaseRate),
        engine::CallFunc::create([this, hero, life] {
            hero->setState(EHeroState::Fight);
            hero->idle(false);
            if (life.expired()) return;
            touchEnable = true;
            formEnable = true;
        })));
}

}  // namespace zr
