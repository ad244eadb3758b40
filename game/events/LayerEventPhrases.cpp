// The phrases the story scripts are written in: each turns one row of a script into one line.

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/WeakRef.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/actors/base/Char.h"
#include "game/actors/enemies/GEnemy.h"
#include "game/actors/heroes/MyHero.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/events/EventBattle.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"

namespace zr {

// Supplies the small steps that scene scripts are put together from: guarded callbacks, balloons,
// placed actors, effects and sounds. A script starts its actions and returns, and a callback built
// here later writes the next step or finishes the scene. The wrapper below holds the layer weakly
// and drops the call once the layer is gone or has ended. Actors come unparented from makeHero or
// makeEnemy, pass through place, which adds them to the layer, and are found again by tag through
// actor.
std::function<void()> LayerEvent::live(std::function<void()> fn) {
    engine::WeakRef<LayerEvent> weak(this);
    return [weak, fn] {
        LayerEvent* layer = weak.get();
        if (layer && !layer->ended && fn) fn();
    };
}

// The raw this inside the lambda is used only after live has found the layer alive. step changes
// when the callback runs, not when it is built.
std::function<void()> LayerEvent::toStep(int32_t next) {
    return live([this, next] { step = next; });
}

std::function<void()> LayerEvent::toFinish(bool fadeBack, bool showBattle) {
    return live([this, fadeBack, showBattle] { finish(fadeBack, showBattle); });
}

// Puts the script's prefix before each key and looks up the localized text. If no balloon can be
// made it returns null, and then is never called.
LayerBalloon* LayerEvent::balloon(const std::vector<std::string>& keys, const engine::Vec2& at,
                                  std::function<void()> then, const EventBalloon& look) {
    std::vector<std::string> lines;
    const std::string prefix = keyPrefix(script);
    for (const std::string& key : keys) lines.push_back(zrutil::Util::getIns()->getLocalized(prefix + key));
    // The callback closes the balloon that called back, whatever else carries its tag by then.
    auto self = std::make_shared<engine::WeakRef<LayerBalloon>>();
    // The balloon needs its callback before it exists, so both share a holder that is filled after
    // creation. An empty or expired holder makes the call do nothing.
    auto onRead = [self, then] {
        if (LayerBalloon* b = self->get()) b->removeLayer(then, true);
    };
    LayerBalloon* b = LayerBalloon::createLayer(lines, onRead, at, look.ratio, look.direction, true, look.tag);
    if (!b) return nullptr;
    *self = engine::WeakRef<LayerBalloon>(b);
    addChild(b, 0);
    return b;
}

void LayerEvent::afterOnLayer(float seconds, int32_t next) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(toStep(next))));
}

// The timer belongs to the node and goes with it. Unlike afterOnLayer, this runs then as given,
// without the check for an ended layer; a null node schedules nothing.
void LayerEvent::afterOn(engine::Node* node, float seconds, std::function<void()> then) {
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(then)));
}

engine::Node* LayerEvent::bodyOf(Char* actor) {
    return actor->getSpineBody() ? static_cast<engine::Node*>(actor->getSpineBody()) : static_cast<engine::Node*>(actor);
}

Char* LayerEvent::makeHero(unsigned heroNo) {
    SDataHero record;
    CmUtil::getIns()->getDataHero(heroNo, record);
    // The player's own hero, so the scene shows the weapon, armour and parts the save gives it.
    Char* hero = MyHero::createMyHero(record, Playdata::getIns()->getPdata().hero);
    if (!hero) engine::logError("LayerEvent", "hero " + std::to_string(heroNo) + " could not be staged");
    return hero;
}

Char* LayerEvent::makeEnemy(unsigned enemyNo) {
    SDataEnemy record;
    CmUtil::getIns()->getDataEnemy(enemyNo, record);
    Char* enemy = GEnemy::createGEnemy(record);
    if (!enemy) engine::logError("LayerEvent", "enemy " + std::to_string(enemyNo) + " could not be staged");
    return enemy;
}

// Passes a null actor straight through, so a script can nest makeEnemy inside the call and test
// the result once.
Char* LayerEvent::place(Char* actor, const engine::Vec2& at, EDirection facing, const EventPlace& how) {
    if (!actor) return nullptr;
    actor->setPosition(at);
    actor->setDirection(facing);
    // A scale of 1 counts as unset and leaves the actor's own scale alone.
    if (how.scale != 1.0f) actor->setScale(how.scale);
    if (how.tag >= 0) actor->setTag(how.tag);
    // This tint overwrites earlier colours, so a script that wants another colour must set it
    // after placing.
    actor->setColor(eventEnvColor());
    addChild(actor, how.z);
    if (how.listed) stagedNodes.pushBack(actor);
    if (how.shadow)
        if (LayerShadow* shadow = getShadow()) shadow->add(actor);
    return actor;
}

engine::ParticleSystem* LayerEvent::particle(const std::string& file, const engine::Vec2& at, float duration, int z) {
    engine::ParticleSystem* ps = engine::ParticleSystem::create(file);
    if (!ps) {
        engine::logError("LayerEvent", "particle file missing: " + file);
        return nullptr;
    }
    ps->setPosition(at);
    if (duration >= 0) ps->setDuration(duration);  // negative: the file's own
    ps->setAutoRemoveOnFinish(true);
    addChild(ps, z);
    return ps;
}

// An actor at y 200 with a content height of 300 gives y 350; no scale is applied.
engine::Vec2 LayerEvent::midHeight(const Char* a) const {
    return engine::Vec2(a->getPositionX(), a->getPositionY() + 0.5f * a->getContentSize().height);
}

void LayerEvent::blackHoleExit(Char* a) {
    if (!a) return;
    se(39);
    particle("ps_black_hole_advent.plist", midHeight(a), 2.0f);
    if (LayerShadow* shadow = getShadow()) shadow->del(a);
    // Width is multiplied by 0 and height by 1, so the actor narrows to nothing but stays a child
    // of the layer.
    a->runAction(engine::ScaleBy::create(0.5f, 0.0f, 1.0f));
}

void LayerEvent::blackHoleEntry(Char* a) {
    if (!a) return;
    se(39);
    particle("ps_black_hole_advent.plist", midHeight(a), 2.0f);
    particle("ps_flash.plist", midHeight(a), 1.0f);
    // An absolute target is needed here: an actor prepared with zero width would stay at zero
    // under a multiplying ScaleBy.
    a->runAction(engine::ScaleTo::create(0.5f, 1.0f));
    if (LayerShadow* shadow = getShadow()) shadow->add(a);
}

void LayerEvent::blowUp(Char* a) {
    if (!a) return;
    particle("ps_fire_bom.plist", a->getPosition(), -1.0f, a->getLocalZOrder());
    // Hidden, not removed, so a lookup by tag still finds the actor.
    a->setVisible(false);
    if (LayerShadow* shadow = getShadow()) shadow->del(a);
    se(33);
}

void LayerEvent::hideBattle() {
    eventViewChar(false);
    eventViewItem(false);
}

void LayerEvent::stopMusicAndSounds() {
    Sound::getIns()->stopBGM(false);
    Sound::getIns()->stop(ESoundSeNone);
}

// Checks ended itself, so a direct call from a script step is silenced too, not just one wrapped
// in live.
void LayerEvent::music(int n) {
    if (!ended) Sound::getIns()->play(ESoundBgm(n), true);
}

void LayerEvent::se(int n) {
    if (!ended) Sound::getIns()->play(ESoundSe(n), false);
}

// Null when no child has the tag, and also when the child that has it is not a Char.
Char* LayerEvent::actor(int tag) const { return dynamic_cast<Char*>(getChildByTag(tag)); }

// Reads the place from the enemy's record, not from where the actor stands now.
uint32_t LayerEvent::bossX(const Char* a) const {
    SDataEnemy record;
    CmUtil::getIns()->getDataEnemy(a->getData().no, record);
    return record.boss.posX;
}

}  // namespace zr
