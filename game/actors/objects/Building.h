#pragma once
// A building of the field: every reaction collapses it into smoke, sinking it over 3 to 5 seconds.

#include "game/actors/objects/Obj.h"

namespace zr {

/// A building.
class Building : public Obj {
public:
    static constexpr const char* kSmoke = "ps_building_smoke.plist";  ///< the collapse's smoke

    /// A building facing right (autoreleased); null when init fails.
    static Building* createBuilding(const SDataObj& data);
    /// The object's init, then facing right.
    bool init(const SDataObj& data);

    bool blowoff(const Callback& done) override { return collapse(done); }
    bool sucked(const Callback& done, const engine::Vec2&) override { return collapse(done); }
    bool freeze(const Callback& done, float) override { return collapse(done); }
    bool flyaway(const Callback& done) override { return collapse(done); }
    /// The object's update.
    void update(float dt) override { Obj::update(dt); }

    /// The smoke's scale that covers width with an emitter of horizontal spread posVarX (1 when it is 0).
    static float smokeScale(float width, float posVarX);

private:
    bool collapse(const Callback& done);
};

}  // namespace zr
