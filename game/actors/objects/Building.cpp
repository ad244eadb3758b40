// The building's collapse: smoke over its width while it sinks and shakes.

#include "game/actors/objects/Building.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "game/common/Util.h"

namespace zr {

// Collapses a building: it sinks under a smoke cloud while shaking, then reports back through
// done. The four reactions all lead to collapse, which draws one duration for both the smoke's
// emission and the sinking.
Building* Building::createBuilding(const SDataObj& data) { return engine::makeAutoreleased<Building>(data); }

bool Building::init(const SDataObj& data) {
    if (!Obj::init(data)) return false;
    setDirection(EDirection::Right);
    return true;
}

float Building::smokeScale(float width, float posVarX) {
    if (posVarX == 0.0f) {
        engine::logError("building", "the smoke emitter has no horizontal spread: its scale stays 1");
        return 1.0f;
    }
    // The spread reaches posVarX to either side, so a width of 300 over a spread of 50 gives 300 /
    // 100 = 3.
    return width / (2.0f * posVarX);
}

bool Building::collapse(const Callback& done) {
    // A refused idle ends the call here, and done is not run.
    if (!idle(false)) return false;
    stopAllActions();
    zrutil::Util* util = zrutil::Util::getIns();
    const float t = util->getRandFloat(3.0f, 5.0f);
    const engine::Size size = getContentSize();
    if (engine::ParticleSystem* smoke = engine::ParticleSystem::create(kSmoke)) {
        smoke->setPositionType(engine::ParticleSystem::PositionType::Relative);
        smoke->setPosition(getPosition() + engine::Vec2(0, -50));
        smoke->setAutoRemoveOnFinish(true);
        smoke->setDuration(t);
        // The smoke joins the parent rather than the building, so it does not sink along; without
        // a parent it is not shown.
        if (getParent()) getParent()->addChild(smoke, getLocalZOrder());
        smoke->setScale(smokeScale(size.width * getScaleX(), smoke->getPosVar().x));
    }
    runAction(engine::Sequence::create(
        engine::EaseIn::create(engine::MoveBy::create(t, engine::Vec2(0, -1.2f * size.height * getScaleY())), 2.0f),
        engine::CallFunc::create([done] {
            if (done) done();
        })));
    util->runShake(this, 50, static_cast<int>(std::trunc(5 * getScaleX())));
    return true;
}

}  // namespace zr
