// The mob's death settings and the reactions it carries out.

#include "game/actors/enemies/Mob.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "game/common/Util.h"

namespace zr {

namespace {

// 90..450 degrees, negated on a coin toss.
float reactionTurn(zrutil::Util* util) {
    // With an offset of 90 even the smallest draw turns the mob a quarter circle: a draw of 0
    // gives 90 degrees, 270 gives a full 360.
    float angle = static_cast<float>(util->getRandInt(0, 360) + 90);
    if (util->getRandInt(0, 1) != 0) angle = -angle;
    return angle;
}

}  // namespace

Mob* Mob::createMob(const SDataEnemy& data) { return engine::makeAutoreleased<Mob>(data); }

bool Mob::init(const SDataEnemy& data) {
    if (!Enemy::init(data)) return false;
    // These follow the base init so that they are the last word on how the mob dies.
    setRunDeath(false);
    setWaitDeath(-1.0f);
    return true;
}

void Mob::update(float dt) { Enemy::update(dt); }

bool Mob::walk() { return Enemy::walk(); }

// Shared by the reactions that turn the mob. The spawn lasts as long as its longest part, so done
// comes after every part has ended, and not before 0.2 s.
void Mob::runReaction(engine::FiniteTimeAction* parts, const Callback& done) {
    // Kept by value for the closing step, because the middle step overwrites the node's own
    // anchor.
    const engine::Vec2 anchor = getAnchorPoint();
    engine::FiniteTimeAction* middle = engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::CallFunc::create([this] { setAnchorPoint(engine::Vec2(0.5f, 0.5f)); }));
    runAction(engine::Sequence::create(engine::Spawn::create(middle, parts), engine::CallFunc::create([this, anchor, done] {
        setAnchorPoint(anchor);
        if (done) done();
    })));
}

bool Mob::blowoff(const Callback& done) {
    // The base decides first: when it refuses, the running actions stay as they are and done is
    // not called from here.
    if (!Enemy::blowoff(done)) return false;
    // Must come before runReaction, since it would remove the new reaction too.
    stopAllActions();
    zrutil::Util* util = zrutil::Util::getIns();
    const engine::Size size = getContentSize();
    const float t = util->getRandFloat(0.5f, 2.0f);
    // Two to eight body heights, then scaled: a content height of 100 at scale 0.5 draws 200..800
    // and jumps 100..400 points.
    const float height = static_cast<float>(util->getRandInt(static_cast<int>(std::trunc(2 * size.height)),
                                                             static_cast<int>(std::trunc(8 * size.height)))) * getScaleY();
    float dx = static_cast<float>(util->getRandInt(0, static_cast<int>(std::trunc(5 * size.width)))) * getScaleX();
    const float angle = reactionTurn(util);
    if (util->getRandInt(0, 1) != 0) dx = -dx;
    // The jump has no vertical offset, so the mob lands on the height it left, up to five scaled
    // body widths to either side.
    runReaction(engine::Spawn::create(engine::RotateBy::create(t, angle),
                                      engine::JumpBy::create(t, engine::Vec2(dx, 0), height, 1)),
                done);
    return true;
}

bool Mob::sucked(const Callback& done, const engine::Vec2& point) {
    if (!Enemy::sucked(done, point)) return false;
    stopAllActions();
    zrutil::Util* util = zrutil::Util::getIns();
    const float t = util->getRandFloat(0.5f, 2.0f);
    const float angle = reactionTurn(util);
    // The three parts share one t, so the mob reaches scale 0 just as it arrives at point.
    runReaction(engine::Spawn::create(engine::RotateBy::create(t, angle),
                                      engine::EaseInOut::create(engine::MoveTo::create(t, point), 1.0f),
                                      engine::ScaleTo::create(t, 0.0f)),
                done);
    return true;
}

// No turn takes place here, so the anchor is left alone and runReaction is not needed. The
// callback is copied into the action because the caller's reference may be gone when the time is
// up.
bool Mob::freeze(const Callback& done, float time) {
    if (!Enemy::freeze(done, time)) return false;
    stopAllActions();
    runAction(engine::Sequence::create(engine::DelayTime::create(time), engine::CallFunc::create([done] {
                                           if (done) done();
                                       })));
    return true;
}

bool Mob::flyaway(const Callback& done) {
    if (!Enemy::flyaway(done)) return false;
    stopAllActions();
    zrutil::Util* util = zrutil::Util::getIns();
    const float t = util->getRandFloat(1.0f, 1.5f);
    float angle = static_cast<float>(util->getRandInt(-30, 30));
    if (util->getRandInt(0, 1) != 0) angle = -angle;
    // Cut to whole points after scaling: a draw of 251 at scale 0.5 rises 125.
    const float rise = std::trunc(getScaleY() * static_cast<float>(util->getRandInt(200, 300)));
    runReaction(engine::Spawn::create(engine::RotateBy::create(t, angle),
                                      engine::EaseIn::create(engine::MoveBy::create(t, engine::Vec2(0, rise)), 0.8f),
                                      engine::ScaleTo::create(t, 0.0f)),
                done);
    return true;
}

}  // namespace zr
