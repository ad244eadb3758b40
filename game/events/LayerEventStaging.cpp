// The phrases of the later story scenes: end-scene openings, beams and volleys, the healing, holograms,
// jumps and the soul's journey.

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/WeakRef.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Sprite.h"
#include "game/actors/base/Char.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/events/EventSceneTags.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"

namespace zr {

// Builds longer stage effects on top of the basic phrases. Each one starts timed actions on the
// layer, an actor or a particle and returns at once, while later sounds and balloons go through
// live and fall silent when the scene has ended. Only openEndScene and soulToHero move step on by
// themselves; with the others the calling script decides when the next row starts. A missing actor
// or picture is skipped, so the rest of the scene can go on.
void LayerEvent::openEndScene(const std::function<void()>& stage) {
    stopMusicAndSounds();
    // The stage is built inside dim's callback, and the timer starts last, so step 1 comes a
    // second after the actors are placed. An empty stage leaves only the hero and whatever the
    // caller adds later.
    dim([this, stage] {
        hideBattle();
        standHero(1);
        if (stage) stage();
        afterOnLayer(1.0f, 1);
    });
}

Char* LayerEvent::lyingEnemy(unsigned enemyNo, int tag, bool ownDown) {
    Char* lying = place(makeEnemy(enemyNo), engine::Vec2(0, kGroundY), EDirection::Left, {tag, 0, false, true, 1.0f});
    if (!lying) return nullptr;
    // The actor is placed at x 0 first because bossX needs a created actor to read its number
    // from.
    lying->setPositionX(static_cast<float>(bossX(lying)));
    // The plain call lets the enemy's class use its own way of falling; the qualified call below
    // runs Char's version even where it is overridden.
    if (ownDown) lying->down();
    else lying->Char::down();
    return lying;
}

void LayerEvent::secondBalloon(float seconds, const std::vector<std::string>& keys, const engine::Vec2& at, int tag) {
    // Keys and position arrive by reference and may be gone when the delay ends, so the lambda
    // copies them. The empty callback means that reading this balloon moves no step.
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(live([=, this] {
                                           balloon(keys, at, {}, {0.5f, EDirection::Down, tag});
                                       }))));
}

// Like secondBalloon, but the caller chooses the follow-up and the look. If the scene ends during
// the delay, neither the balloon nor then comes.
void LayerEvent::balloonAfter(float seconds, const std::vector<std::string>& keys, const engine::Vec2& at,
                              std::function<void()> then, const EventBalloon& look) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(live([=, this] {
                                           balloon(keys, at, then, look);
                                       }))));
}

// Prepares an actor for blackHoleEntry, which widens it to 1. The height is set to 1 as well,
// replacing any earlier scale.
void LayerEvent::widthFactorZero(Char* a) {
    if (a) a->setScale(0.0f, 1.0f);
}

void LayerEvent::beamShot(int shooterTag, bool fromRight) {
    Char* shooter = actor(shooterTag);
    if (!shooter) return;  // the shooter has gone: its remaining shots stay silent
    se(9);
    const std::string file = fromRight ? "ps_beam_2.plist" : "ps_beam_1.plist";
    engine::ParticleSystem* ps = engine::ParticleSystem::create(file);
    if (!ps) {
        engine::logError("LayerEvent", "particle file missing: " + file);
        return;
    }
    ps->setPositionType(engine::ParticleSystem::PositionType::Relative);  // the flame follows its emitter
    const float half = 0.5f * shooter->getContentSize().height;
    const engine::Vec2 from = shooter->getPosition();
    // With a height of 300, a shooter at (1000, 200) firing from the right starts the beam at
    // (820, 320); one at (300, 200) firing from the left starts it at (415, 395).
    ps->setPosition(fromRight ? engine::Vec2(from.x - 180.0f, from.y + half - 30.0f)
                              : engine::Vec2(from.x + 115.0f, from.y + half + 45.0f));
    addChild(ps, 0);
    // A negative scale turns the flame round to point left.
    if (fromRight) ps->setScale(-1.0f);
    const engine::Vec2 first = fromRight ? engine::Vec2(-500, 0) : engine::Vec2(150, 0);
    const engine::Vec2 second = fromRight ? engine::Vec2(-100, 50) : engine::Vec2(100, 30);
    // From the right the beam flies 500 in 0.3 seconds, sounds the hit, then drifts 100 further
    // left and 50 up in 0.2. RemoveSelf is needed because this emitter was not given auto-removal.
    ps->runAction(engine::Sequence::create(engine::MoveBy::create(fromRight ? 0.3f : 0.2f, first),
                                           engine::CallFunc::create(live([this] { se(24); })),
                                           engine::MoveBy::create(fromRight ? 0.2f : 0.1f, second),
                                           engine::RemoveSelf::create()));
}

// Schedules all shots at once: three shots at interval 0.5 start at 0, 0.5 and 1 second. Each
// looks its shooter up by tag when it fires, so no pointer is kept over the wait.
void LayerEvent::beamVolley(int shooterTag, bool fromRight, int n, double interval) {
    for (int i = 0; i < n; ++i)
        runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i * interval)),
            engine::CallFunc::create(live([this, shooterTag, fromRight] { beamShot(shooterTag, fromRight); }))));
}

// Without a healer the picture still appears. It is returned, and tagged, so that the script can
// take it away later; nothing here removes it.
engine::Node* LayerEvent::healing(Char* healer, const engine::Vec2& pictureAt) {
    se(37);
    if (healer) {
        healer->Char::attack(0, nullptr, 0.0f);
        const engine::Size size = healer->getContentSize();
        particle("ps_heal_lv1.plist",
                 engine::Vec2(healer->getPositionX() + 0.5f * size.width, healer->getPositionY() + 0.5f * size.height),
                 5.0f);
    }
    engine::Sprite* picture = zrutil::Util::getIns()->getSprite("sp_barrier.png");
    if (!picture) {
        engine::logError("LayerEvent", "picture missing: sp_barrier.png");
        return nullptr;
    }
    picture->setScale(0.0f);
    picture->setOpacity(0);
    picture->setTag(eventtag::kBarrier);
    picture->setPosition(pictureAt);
    addChild(picture, 0);
    picture->runAction(engine::Spawn::create(engine::ScaleTo::create(1.0f, 2.0f), engine::FadeIn::create(1.0f)));
    // A separate action, since an endless one cannot sit in the Spawn above. It makes one turn
    // each half second, also after the growth is done.
    picture->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 360.0f)));
    return picture;
}

void LayerEvent::hologram(Char* a) {
    se(48);
    if (!a) return;
    // Created directly because particle() would switch on auto-removal.
    engine::ParticleSystem* ps = engine::ParticleSystem::create("ps_hologram.plist");
    if (!ps) {
        engine::logError("LayerEvent", "particle file missing: ps_hologram.plist");
        return;
    }
    ps->setPosition(a->getPosition());
    ps->setDuration(1.0f);  // spent after a second, but left on the layer
    addChild(ps, 0);
}

void LayerEvent::repeatedJumps(Char* a, int times) {
    // The check also keeps a negative count from turning into a huge unsigned one below. Three
    // jumps take 0.9 seconds, each with its own sound.
    if (!a || times <= 0) return;
    a->runAction(engine::Repeat::create(
        engine::Spawn::create(engine::CallFunc::create(live([this] { se(8); })),
                              engine::JumpBy::create(0.3f, engine::Vec2(0, 0), 50.0f, 1)),
        static_cast<uint32_t>(times)));
}

void LayerEvent::soulToHero(const engine::Vec2& from, int32_t next) {
    engine::ParticleSystem* soul = engine::ParticleSystem::create("ps_soul.plist");
    Char* hero = actor(kTagHero);
    if (!soul) {
        engine::logError("LayerEvent", "particle file missing: ps_soul.plist");
        // Five seconds is the length of the full sequence below, so the scene keeps its pace
        // without the soul.
        afterOnLayer(5.0f, next);
        return;
    }
    soul->setPosition(from);
    soul->setScale(0.0f);
    addChild(soul, 0);
    se(43);
    // The target is fixed now, so a hero who moves later is not followed. Without a hero the soul
    // stays where it is and the timing is unchanged.
    const engine::Vec2 to = hero ? midHeight(hero) : from;
    soul->runAction(engine::Sequence::create(
        engine::ScaleTo::create(1.0f, 1.0f), engine::DelayTime::create(1.0f), engine::MoveTo::create(1.0f, to),
        engine::CallFunc::create(live([this] {
            // Runs three seconds in, when the soul arrives; a scene without this actor just goes
            // on.
            if (Char* support = actor(kTagSupport)) support->setDirection(EDirection::Left);
        })),
        engine::ScaleTo::create(1.0f, 0.0f), engine::DelayTime::create(1.0f),
        engine::CallFunc::create(live([this, next] {
            se(16);
            step = next;
        }))));
}

void LayerEvent::seLoop(int n) {
    if (!ended) Sound::getIns()->play(ESoundSe(n), true);
}

}  // namespace zr
