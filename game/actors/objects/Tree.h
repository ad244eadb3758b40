#pragma once
// A tree of the field: blown off, sucked in, frozen or flown away when a special skill destroys it.

#include "game/actors/objects/Obj.h"

namespace zr {

/// A tree.
class Tree : public Obj {
public:
    /// A tree facing right (autoreleased); null when init fails.
    static Tree* createTree(const SDataObj& data);
    /// The object's init, then facing right.
    bool init(const SDataObj& data);

    bool blowoff(const Callback& done) override { return ObjReactions::blowoff(this, done); }
    bool sucked(const Callback& done, const engine::Vec2& target) override { return ObjReactions::sucked(this, done, target); }
    bool freeze(const Callback& done, float time) override { return ObjReactions::freeze(this, done, time); }
    bool flyaway(const Callback& done) override { return ObjReactions::flyaway(this, done); }
    /// The object's update.
    void update(float dt) override { Obj::update(dt); }
};

}  // namespace zr
