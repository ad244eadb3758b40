// The special attacks themselves: timed effects on the background and skills layers and the invisible hit
// skills that strike the depth areas while they stand in spSkillList. Each costs the planet 50 stamina once.

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Sprite.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Effect.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {
constexpr uint32_t kSprite = static_cast<uint32_t>(EImage::Sprite);
constexpr uint32_t kBlowoff = static_cast<uint32_t>(ESkillReaction::Blowoff);
constexpr uint32_t kFlyaway = static_cast<uint32_t>(ESkillReaction::Flyaway);
constexpr uint32_t kNear = 2, kMiddle = 3, kFar = 4;

ESoundSe se(int n) { return static_cast<ESoundSe>(n); }

// Does nothing when either node is null, so callers can pass a layer or a fresh effect without
// testing it first.
void place(engine::Node* parent, engine::Node* child, const engine::Vec2& at, int z) {
    if (!parent || !child) return;
    child->setPosition(at);
    parent->addChild(child, z);
}

/// A loose picture by file name: from the loaded frames first, else from its own file.
engine::Sprite* picture(const char* file) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(file))
        return engine::Sprite::createWithSpriteFrame(frame);
    engine::Sprite* sprite = engine::Sprite::create(file);
    // The caller gets null after the log entry and has to test for it before using the sprite.
    if (!sprite) engine::logError("MngGame", std::string("missing picture ") + file);
    return sprite;
}

// Looks in the same order as picture, but changes the sprite in place, so its position, scale,
// children and running actions carry on.
void setPicture(engine::Sprite* sprite, const char* file) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(file))
        sprite->setSpriteFrame(frame);
    else
        sprite->setTexture(file);
}

// Wraps a delayed step so that it runs only while the life token is held. The actions belong to
// nodes and the steps capture the manager's this, so a step firing after the manager is gone would
// otherwise use a dead pointer.
engine::CallFunc* call(std::weak_ptr<int> life, std::function<void()> fn) {
    return engine::CallFunc::create([life = std::move(life), fn = std::move(fn)] {
        if (!life.expired()) fn();
    });
}
}  // namespace

// All stages are started now as separate sequences on the background layer, so their delays count
// from the same moment: the beam hits from 0.2 to 0.8 seconds, the eruption follows at 1.2 and the
// ash at 3.0. A missing hero, layer or base record ends the attack before any sound or cost.
void MngGame::runHaloBeam() {
    Hero* hero = getHero();
    engine::Node* field = game.layers[0];
    const SDataSkill* base = CmUtil::getIns()->getDataSkill(1);
    if (!hero || !field || !base) return;
    Sound::getIns()->play(se(68), false);
    if (engine::ParticleSystem* beam = makeEffect("ps_laser_beam.plist", 0.8f, true); beam && game.layers[1]) {
        const engine::Size size = hero->getContentSize();
        place(game.layers[1], beam,
              hero->getPosition() + engine::Vec2(std::trunc(size.width / 2 - 25), std::trunc(size.height / 2 - 3)),
              hero->getLocalZOrder() + 1);
    }
    struct Beam {
        uint32_t area;
        engine::Vec2 at;
        int w, h;
        float rate;
    };
    // One hit box per depth area, shrinking and weakening with distance: 100 by 50 at rate 4 near,
    // 50 by 25 at rate 2 far.
    const Beam beams[3] = {{kNear, {500, 250}, 100, 50, 4.0f},
                           {kMiddle, {520, 240}, 80, 50, 3.0f},
                           {kFar, {550, 230}, 50, 25, 2.0f}};
    for (const Beam& b : beams) {
        Skill* skill = makeSpHitSkill(*base, kSprite, kFlyaway, 0, b.rate, b.w, b.h, 3);
        if (!skill) continue;
        skill->setPosition(b.at);
        skill->setArea(static_cast<EQuestArea>(b.area));
        field->addChild(skill, minZOrder + 1);
        // The reference keeps the skill alive for both delayed steps, even if it leaves the layer
        // in between.
        engine::RefPtr<Skill> keep(skill);
        // The skill is on the layer from the start but joins spSkillList only after 0.2 seconds,
        // together with the magma and the shake, and is dropped 0.6 seconds later.
        field->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                  call(lifeToken(), [this, keep] { spSkillList.pushBack(keep.get()); }),
                                                  engine::DelayTime::create(0.6f),
                                                  call(lifeToken(), [this, keep] { dropSpSkill(keep.get()); })));
    }
    field->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), call(lifeToken(), [this] {
        if (engine::ParticleSystem* magma = makeEffect("ps_magma.plist", 2.0f, true))
            place(game.layers[0], magma, engine::Vec2(568, 240), minZOrder + 1);
        zrutil::Util::getIns()->runShake(game.layers[0], 10, 10);
    })));
    // Copied by value, so the step 1.2 seconds later does not depend on the record behind the base
    // pointer.
    const SDataSkill eruption = *base;
    field->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f), call(lifeToken(), [this, eruption] {
        Sound::getIns()->play(se(33), false);
        Skill* skill = makeSpHitSkill(eruption, 0, kBlowoff, 1.0f, 2.0f, 60, 400, 7);
        dropSpSkillOnFinish(skill);
        addSpHitSkill(skill, 0, engine::Vec2(568, 430), kFar, minZOrder + 1);
        for (const char* file : {"ps_volcano.plist", "ps_volcano2.plist"})
            if (engine::ParticleSystem* ps = makeEffect(file, 1.0f, true))
                place(game.layers[0], ps, engine::Vec2(568, 240), minZOrder + 1);
        // The cost falls with the eruption, not at the start of the beam.
        chargeSpStamina();
    })));
    field->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), call(lifeToken(), [this] {
        Sound::getIns()->play(se(32), false);
        const SDataSkill* ash = CmUtil::getIns()->getDataSkill(3001);
        // The hero is looked up again, since the pointer from the start may no longer be valid
        // three seconds later.
        Hero* now = getHero();
        if (!ash || !now) return;
        SDataSkill copy = *ash;
        // The duration is changed on a copy, so the shared record 3001 keeps its own value for
        // other users.
        copy.duration = 4.0f;
        Skill* skill = addSpHitSkill(Skill::createSkill(copy, now, true), 0, engine::Vec2(568, 240), kFar,
                                     minZOrder + 1);
        if (!skill) return;
        engine::RefPtr<Skill> keep(skill);
        // The skill is dropped by an action on itself, one second after its 4 second duration; the
        // captured reference keeps it alive while that step runs.
        skill->runAction(engine::Sequence::create(engine::DelayTime::create(5.0f),
                                                  call(lifeToken(), [this, keep] { dropSpSkill(keep.get()); })));
    })));
}

// The gravity effect plays on the performer if one is present. The meteor appears after 3 seconds,
// hangs for 1 and falls for 3, so the impact comes 7 seconds after the start. Without the meteor
// picture there is neither impact nor cost.
void MngGame::runMeteoriteGravity() {
    Sound::getIns()->play(se(40), false);
    if (engine::Node* performer = layerChild(1, kTagSpPerformer)) {
        if (engine::ParticleSystem* gravity = makeEffect("ps_gravity.plist", 4.0f, true)) {
            gravity->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            place(performer, gravity, engine::Vec2(0, 400), 1);
        }
    }
    if (!game.layers[3]) return;
    game.layers[3]->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), call(lifeToken(), [this] {
        engine::Node* field = game.layers[0];
        engine::Sprite* meteor = field ? picture("sp_meteorite.png") : nullptr;
        Sound::getIns()->play(se(36), false);
        if (!meteor) return;
        // With the anchor at the bottom centre, the positions name the meteor's lower edge: it
        // starts at height 690, comes to rest at 200, and grows upwards from there.
        meteor->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        place(field, meteor, engine::Vec2(568, 690), minZOrder + 1);
        if (engine::ParticleSystem* fire = makeEffect("ps_fire_meteorite.plist", 4.0f, true)) {
            fire->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            place(meteor, fire, engine::Vec2(meteor->getContentSize().width / 2, 0), 0);
        }
        // Holds the meteor as a plain pointer, which is enough because the step runs as one of the
        // meteor's own actions, before RemoveSelf is even queued.
        auto impact = [this, meteor] {
            Sound::getIns()->play(se(47), false);
            if (engine::ParticleSystem* bom = makeEffect("ps_fire_bom.plist", 0, true)) {
                bom->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
                place(meteor, bom, engine::Vec2(meteor->getContentSize().width / 2, 0), 0);
            }
            const SDataSkill* base = CmUtil::getIns()->getDataSkill(1);
            struct Blast {
                uint32_t area;
                engine::Vec2 at;
                int w, h;
            };
            // The near blast is the widest and lowest, 1000 by 150 at height 180; the far one is
            // 400 by 50 at height 240.
            const Blast blasts[3] = {{kNear, {568, 180}, 1000, 150}, {kMiddle, {568, 220}, 600, 100},
                                     {kFar, {568, 240}, 400, 50}};
            for (const Blast& b : blasts) {
                Skill* skill = base ? makeSpHitSkill(*base, 0, kBlowoff, 0.1f, 3.0f, b.w, b.h, 4) : nullptr;
                dropSpSkillOnFinish(skill);
                addSpHitSkill(skill, 0, b.at, b.area, minZOrder + 1);
            }
            // The meteor hops and fades for 3 seconds and stays 1 second more before it removes
            // itself. The fire and the explosion are its children and go with it.
            meteor->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::JumpBy::create(3.0f, engine::Vec2(0, 0), 30, 1),
                                      engine::FadeOut::create(3.0f)),
                engine::DelayTime::create(1.0f), engine::RemoveSelf::create()));
            chargeSpStamina();
        };
        // Movement and growth sit inside one easing, so they keep the same pace and end together
        // at the moment of impact.
        meteor->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f),
            engine::EaseIn::create(engine::Spawn::create(engine::MoveTo::create(3.0f, engine::Vec2(568, 200)),
                                                         engine::ScaleTo::create(3.0f, 1.8f)),
                                   0.6f),
            call(lifeToken(), impact)));
    })));
}

// The ball spirals away from the hero for 2 seconds, then returns as a black hole that holds its
// skill for 5 more, so everything is cleared 7 seconds after the start. The stamina is charged
// when the hole opens.
void MngGame::runBlackBomb() {
    Hero* hero = getHero();
    engine::Node* field = game.layers[0];
    Sound::getIns()->play(se(12), false);
    engine::Sprite* ball = hero && field ? picture("sp_blackball.png") : nullptr;
    if (!ball) return;
    ball->setScale(0.2f);
    // An anchor outside the picture makes the rotation swing the ball in a circle instead of
    // turning it on the spot. 3600 degrees in 2 seconds is ten rounds.
    ball->setAnchorPoint(engine::Vec2(1.5f, 1.5f));
    place(field, ball, hero->getPosition() + engine::Vec2(50, 150), 100);
    ball->runAction(engine::Spawn::create(engine::MoveTo::create(2.0f, engine::Vec2(568, 400)),
                                          engine::RotateBy::create(2.0f, 3600), engine::ScaleTo::create(2.0f, 0)));
    engine::RefPtr<engine::Sprite> keepBall(ball);
    field->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), call(lifeToken(), [this, keepBall] {
        engine::Sprite* b = keepBall.get();
        Sound::getIns()->play(se(40), false);
        // The ball has shrunk to scale 0 by now, so moving the anchor back to the centre causes no
        // visible jump.
        b->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        b->setLocalZOrder(0);
        // It swells to 0.9 in 1 second, holds for half a second and shrinks to 0.2 in another. The
        // spin lasts 6 seconds, longer than the 5 until removal, so the ball never stands still.
        b->runAction(engine::Spawn::create(
            engine::Sequence::create(engine::EaseElasticOut::create(engine::ScaleTo::create(1.0f, 0.9f), 1.0f),
                                     engine::DelayTime::create(0.5f),
                                     engine::EaseElasticOut::create(engine::ScaleTo::create(1.0f, 0.2f), 1.0f)),
            engine::RotateBy::create(6.0f, 3600)));
        engine::ParticleSystem* hole = makeEffect("ps_black_hole_bg.plist", 1.0f, true);
        place(game.layers[0], hole, engine::Vec2(568, 400), minZOrder + 1);
        const SDataSkill* data = CmUtil::getIns()->getDataSkill(3002);
        Hero* now = getHero();
        Skill* skill = data && now ? addSpHitSkill(Skill::createSkill(*data, now, true), 0, engine::Vec2(568, 400), 0, minZOrder + 1)
                                   : nullptr;
        chargeSpStamina();
        // The skill and the hole may be null, so the closing step tests both. The ball needs no
        // test, because the attack returns early without it.
        engine::RefPtr<Skill> keepSkill(skill);
        engine::RefPtr<engine::Node> keepHole(hole);
        game.layers[0]->runAction(engine::Sequence::create(
            engine::DelayTime::create(5.0f), call(lifeToken(), [this, keepSkill, keepBall, keepHole] {
                if (keepSkill) dropSpSkill(keepSkill.get());
                keepBall->removeFromParent();
                if (keepHole) keepHole->removeFromParent();
            })));
    })));
}

// The missile climbs for 2 seconds, changes picture and fires its engines, then dives at 3.5. Both
// later stages are queued at launch, so 3.5 counts from the launch and not from the end of the
// climb.
void MngGame::runWarpMissile() {
    Hero* hero = getHero();
    engine::Node* field = game.layers[0];
    const SDataSkill* base = CmUtil::getIns()->getDataSkill(1);
    Sound::getIns()->play(se(12), false);
    engine::Sprite* missile = hero && field && base ? picture("sp_missile1.png") : nullptr;
    if (!missile) return;
    place(field, missile, hero->getPosition() + engine::Vec2(100, 200), 0);
    if (engine::ParticleSystem* flame = makeEffect("ps_flame.plist", 2.0f, true)) {
        flame->setRotation(215);
        flame->setScale(2);
        place(missile, flame, engine::Vec2(40, 30), 1);
    }
    // These two boxes are added at launch, in the near and middle areas only; the far area is
    // first reached by the dive.
    for (const auto& [area, at] : {std::pair<uint32_t, engine::Vec2>{kNear, {500, 400}}, {kMiddle, {550, 500}}}) {
        Skill* skill = makeSpHitSkill(*base, 0, kBlowoff, 1.0f / 60.0f, 3.0f, 400, 100, 5);
        dropSpSkillOnFinish(skill);
        addSpHitSkill(skill, 0, at, area, minZOrder + 1);
    }
    // The climb takes as long as the delay of the next stage, so the picture changes when the
    // missile has reached its top at scale 0.3.
    missile->runAction(engine::EaseInOut::create(
        engine::Spawn::create(engine::MoveTo::create(2.0f, engine::Vec2(568, 520)), engine::ScaleTo::create(2.0f, 0.3f)),
        0.8f));
    // Both later stages use the sprite without a null test; this reference keeps it alive until
    // they have run.
    engine::RefPtr<engine::Sprite> keep(missile);
    field->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), call(lifeToken(), [this, keep] {
        engine::Sprite* m = keep.get();
        setPicture(m, "sp_missile2.png");
        Sound::getIns()->play(se(34), false);
        // Makes a mirrored pair from one effect: side 1 gives rotation 35 and scale 0.3, side -1
        // gives -35 and -0.3.
        for (int side : {1, -1}) {
            if (engine::ParticleSystem* ps = makeEffect("ps_missile.plist", 1.0f, true)) {
                ps->setRotation(35.0f * static_cast<float>(side));
                ps->setScale(m->getScale() * static_cast<float>(side));
                place(game.layers[0], ps, m->getPosition(), 0);
            }
        }
        const engine::Size size = m->getContentSize();
        if (engine::ParticleSystem* smoke = makeEffect("ps_fire_smoke.plist", 1.0f, true)) {
            smoke->setRotation(35);
            place(m, smoke, engine::Vec2(size.width / 2 + 40, size.height / 2 + 30), 2);
        }
        if (engine::ParticleSystem* smoke = makeEffect("ps_fire_smoke.plist", 1.0f, true)) {
            smoke->setRotation(35);
            smoke->setScaleX(-1);
            // The mirrored smoke sits behind the missile at -1, while the first one is in front at
            // 2.
            place(m, smoke, engine::Vec2(size.width / 2 - 30, size.height / 2), -1);
        }
    })));
    field->runAction(engine::Sequence::create(engine::DelayTime::create(3.5f), call(lifeToken(), [this, keep] {
        engine::Sprite* m = keep.get();
        setPicture(m, "sp_missile2.png");
        chargeSpStamina();
        const unsigned loop = Sound::getIns()->play(se(35), true);
        for (const engine::Vec2& at : {engine::Vec2(968, 160), engine::Vec2(168, 160)})
            if (engine::ParticleSystem* ps = makeEffect("ps_fire_point.plist", 3.0f, true)) place(game.layers[0], ps, at, maxZOrder);
        const SDataSkill* fire = CmUtil::getIns()->getDataSkill(1);
        struct Blast {
            uint32_t area;
            int w, h;
            float x1, x2;
        };
        // The two x values of a row lie equally far from the centre at 568: 1098 and 38 are both
        // 530 away, 998 and 138 both 430. The far boxes are the smallest and outermost, the near
        // ones the largest and innermost.
        const Blast blasts[3] = {{kFar, 100, 50, 1098, 38}, {kMiddle, 200, 100, 1048, 88}, {kNear, 300, 150, 998, 138}};
        std::vector<engine::RefPtr<Skill>> six;
        for (const Blast& b : blasts) {
            for (float x : {b.x1, b.x2}) {
                Skill* skill = fire ? makeSpHitSkill(*fire, 0, kBlowoff, 0, 2.0f, b.w, b.h, 1) : nullptr;
                // Only skills that were really added are collected, so the loops below can use
                // each one without a null test.
                if (addSpHitSkill(skill, 0, engine::Vec2(x, 250), b.area, minZOrder + 1)) six.emplace_back(skill);
            }
        }
        m->runAction(engine::Sequence::create(
            engine::EaseOut::create(engine::MoveTo::create(1.0f, engine::Vec2(568, 200)), 0.5f),
            engine::FadeOut::create(0.1f)));
        // The hits end in two steps. After 3 seconds the skills leave spSkillList, and 2 seconds
        // later their nodes are removed. The references in six keep them alive in between.
        game.layers[0]->runAction(engine::Sequence::create(
            engine::DelayTime::create(3.0f), call(lifeToken(), [this, six, loop] {
                Sound::getIns()->stop(loop);
                for (const engine::RefPtr<Skill>& s : six) spSkillList.eraseObject(s.get());
            }),
            engine::DelayTime::create(2.0f), call(lifeToken(), [six, loop] {
                for (const engine::RefPtr<Skill>& s : six) s->removeFromParent();
                Sound::getIns()->stop(loop);
            })));
    })));
}

void MngGame::runDebrisCrash() {
    Hero* hero = getHero();
    engine::Node* field = game.layers[0];
    const SDataSkill* base = CmUtil::getIns()->getDataSkill(1);
    if (!hero || !field || !base) return;
    Sound::getIns()->play(se(12), false);
    if (engine::ParticleSystem* wave = makeEffect("ps_wave_shot.plist", 0, true)) place(game.layers[1], wave, hero->getPosition(), 1);
    if (engine::ParticleSystem* shower = makeEffect("ps_meteorite.plist", 5.0f, true))
        place(field, shower, engine::Vec2(568, 640), minZOrder + 1);
    // The loop starts only after the guards above have passed, so whenever it plays, the sequence
    // that stops it is queued too. Its id is passed on because the stop needs it.
    const unsigned loop = Sound::getIns()->play(se(35), true);
    std::vector<engine::RefPtr<Skill>> pair;
    for (const auto& [area, at] : {std::pair<uint32_t, engine::Vec2>{kNear, {568, 200}}, {kMiddle, {568, 220}}}) {
        // Attack rate, height and element come from the base record; only the reaction, the time
        // and the width are set here.
        Skill* skill = makeSpHitSkill(*base, 0, kBlowoff, 5.0f, base->rate.atk, 1135, base->hitbox.height, base->element);
        if (addSpHitSkill(skill, 0, at, area, minZOrder + 1)) pair.emplace_back(skill);
    }
    // The 5 seconds match the meteorite shower and the time given to both skills, so picture,
    // sound and hits end together.
    field->runAction(engine::Sequence::create(engine::DelayTime::create(5.0f), call(lifeToken(), [this, pair, loop] {
        Sound::getIns()->stop(loop);
        for (const engine::RefPtr<Skill>& s : pair) dropSpSkill(s.get());
    })));
}

}  // namespace zr
