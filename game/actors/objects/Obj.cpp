// The field-object base, the standing behaviour and the reactions trees, grass and figurines share.

#include "game/actors/objects/Obj.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "game/actors/objects/Figurine.h"
#include "game/actors/objects/Grass.h"
#include "game/actors/objects/Tree.h"
#include "game/common/Util.h"

namespace zr {

// Governs how scenery leaves the field: an object stands until one reaction claims it, and from
// then on idle, knockback and further reactions are refused. ObjReactions holds the motions of the
// shared kinds; each one first claims the object through Obj's own reaction, then stops its
// running actions and starts the new ones. Moving reactions go through runTogether, which calls
// done at the end, while freeze just waits.
Obj* Obj::createObj(const SDataObj& data) { return engine::makeAutoreleased<Obj>(data); }

bool Obj::init(const SDataObj& data) {
    if (!Char::init(data, "obj_no" + std::to_string(data.no), {}, {})) return false;
    dataObj = data;
    setSeq(1);
    // Opens the gate that idle, knockback and beginReaction test. Until Char::init has succeeded
    // objState is 0, so all three refuse.
    objState = kStateStanding;
    setViewHpEnable(false);
    setRunDeath(false);
    setWaitDeath(-1.0f);
    return true;
}

void Obj::onEnter() { Char::onEnter(); }
void Obj::onExit() { Char::onExit(); }

void Obj::update(float dt) {
    Char::update(dt);
    // Init leaves seq at 1, so this closes step 0 only if the sequence is later put back to 0.
    if (seq == 0 && step == 0) step = -1;
}

// The state is tested first, so a reacting object never reaches Char::idle and its reaction is not
// disturbed.
bool Obj::idle(bool second) { return objState == kStateStanding && Char::idle(second); }

bool Obj::knockback(uint32_t amount, bool flag, engine::Vec2 vector) {
    // Char::knockback must come second: a reacting object is turned away before the character's
    // own handling can run.
    if (objState != kStateStanding || !Char::knockback(amount, flag, vector)) return false;
    zrutil::Util* util = zrutil::Util::getIns();
    // The last argument follows the object's scale and is cut to a whole number: at scale 1.5, 3 *
    // 1.5 = 4.5 becomes 4.
    util->runShake(this, static_cast<uint32_t>(util->getRandInt(5, 10)), static_cast<int>(std::trunc(3 * getScaleX())));
    return true;
}

bool Obj::beginReaction() {
    // The first reaction wins: after a blowoff, a freeze finds the state at 3 and gets false.
    if (objState != kStateStanding) return false;
    objState = kStateReacting;
    return true;
}

// The base versions drop done without calling it; running it is left to the overrides that add a
// motion.
bool Obj::blowoff(const Callback&) { return beginReaction(); }
bool Obj::sucked(const Callback&, const engine::Vec2&) { return beginReaction(); }
bool Obj::freeze(const Callback&, float) { return beginReaction(); }
bool Obj::flyaway(const Callback&) { return beginReaction(); }

// ---- The kinds that share one reaction behaviour --------------------------------------------------

Tree* Tree::createTree(const SDataObj& data) { return engine::makeAutoreleased<Tree>(data); }
Grass* Grass::createGrass(const SDataObj& data) { return engine::makeAutoreleased<Grass>(data); }
Figurine* Figurine::createFigurine(const SDataObj& data) { return engine::makeAutoreleased<Figurine>(data); }

bool Tree::init(const SDataObj& data) {
    if (!Obj::init(data)) return false;
    setDirection(EDirection::Right);
    return true;
}

bool Grass::init(const SDataObj& data) {
    if (!Obj::init(data)) return false;
    setDirection(EDirection::Right);
    return true;
}

bool Figurine::init(const SDataObj& data) {
    if (!Obj::init(data)) return false;
    setDirection(EDirection::Right);
    return true;
}

namespace {

// A random sign: getRandInt(0, 1) of 0 keeps the value.
float randomSign(zrutil::Util* util, float v) { return util->getRandInt(0, 1) == 0 ? v : -v; }

// Runs parts together on obj; after 0.2 s it turns around its middle; at the end the remembered anchor is
// back and done runs.
void runTogether(Obj* obj, engine::FiniteTimeAction* parts, const Obj::Callback& done) {
    // Read now and captured by value, because the callback at 0.2 s overwrites the object's
    // anchor.
    const engine::Vec2 anchor = obj->getAnchorPoint();
    engine::FiniteTimeAction* middle = engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::CallFunc::create([obj] { obj->setAnchorPoint(engine::Vec2(0.5f, 0.5f)); }));
    obj->runAction(engine::Sequence::create(engine::Spawn::create(middle, parts), engine::CallFunc::create([obj, anchor, done] {
        // The anchor is restored before done, so done sees the object with its usual anchor.
        obj->setAnchorPoint(anchor);
        if (done) done();
    })));
}

}  // namespace

bool ObjReactions::blowoff(Obj* obj, const Obj::Callback& done) {
    // The qualified call is needed: a virtual call would land in the override that led here and
    // recurse without end. On false, done is not run.
    if (!obj->Obj::blowoff(done)) return false;
    obj->stopAllActions();
    zrutil::Util* util = zrutil::Util::getIns();
    const engine::Size size = obj->getContentSize();
    const float t = util->getRandFloat(0.5f, 2.0f);
    // RotateTo makes this the final angle, 60 to 65 degrees to either side.
    const float angle = randomSign(util, 60.0f + util->getRandFloat(0.0f, 5.0f));
    // Ranges are drawn in unscaled size and scaled afterwards. A 100 by 200 object at scale 1
    // lands up to 500 to either side and jumps 400 to 1600 high.
    const float dx = randomSign(util, obj->getScaleX() * static_cast<float>(util->getRandInt(0, static_cast<int>(std::trunc(5 * size.width)))));
    const float h = obj->getScaleY() * static_cast<float>(util->getRandInt(static_cast<int>(std::trunc(2 * size.height)),
                                                                            static_cast<int>(std::trunc(8 * size.height))));
    runTogether(obj, engine::Spawn::create(engine::RotateTo::create(t, angle), engine::JumpBy::create(t, engine::Vec2(dx, 0), h, 1)),
                done);
    return true;
}

bool ObjReactions::sucked(Obj* obj, const Obj::Callback& done, const engine::Vec2& target) {
    if (!obj->Obj::sucked(done, target)) return false;
    obj->stopAllActions();
    zrutil::Util* util = zrutil::Util::getIns();
    const float t = util->getRandFloat(0.5f, 2.0f);
    // A turn relative to the current angle, between 90 and 450 degrees in either direction.
    const float angle = randomSign(util, 90.0f + static_cast<float>(util->getRandInt(0, 360)));
    runTogether(obj,
                engine::Spawn::create(engine::RotateBy::create(t, angle),
                                      engine::EaseInOut::create(engine::MoveTo::create(t, target), 1.0f),
                                      engine::ScaleTo::create(t, 0.0f)),
                done);
    return true;
}

bool ObjReactions::freeze(Obj* obj, const Obj::Callback& done, float time) {
    if (!obj->Obj::freeze(done, time)) return false;
    obj->stopAllActions();
    const engine::Vec2 anchor = obj->getAnchorPoint();
    // Nothing moves during the wait; done runs once time has passed, so the caller's value alone
    // sets how long the object stays.
    obj->runAction(engine::Sequence::create(engine::DelayTime::create(time), engine::CallFunc::create([obj, anchor, done] {
        obj->setAnchorPoint(anchor);
        if (done) done();
    })));
    return true;
}

bool ObjReactions::flyaway(Obj* obj, const Obj::Callback& done) {
    if (!obj->Obj::flyaway(done)) return false;
    obj->stopAllActions();
    zrutil::Util* util = zrutil::Util::getIns();
    const float t = util->getRandFloat(1.0f, 1.5f);
    const float angle = randomSign(util, static_cast<float>(util->getRandInt(-30, 30)));
    // The rise scales with the object: a draw of 250 at scale 0.5 lifts it by 125.
    const float rise = std::trunc(obj->getScaleY() * static_cast<float>(util->getRandInt(200, 300)));
    runTogether(obj,
                engine::Spawn::create(engine::RotateBy::create(t, angle),
                                      engine::EaseIn::create(engine::MoveBy::create(t, engine::Vec2(0, rise)), 0.8f),
                                      engine::ScaleTo::create(t, 0.0f)),
                done);
    return true;
}

}  // namespace zr
