#pragma once
// Destructible scenery of a battle: a character that stands in one depth area, takes damage without showing
// numbers and, once a special skill has destroyed it, leaves the field with a reaction of its own. The
// battle manager sets the reaction and the point the skill left, and starts the reaction at the death.

#include <functional>

#include "game/actors/base/Char.h"
#include "game/data/records/SDataChar.h"

namespace zr {

/// Base of the field objects.
class Obj : public Char {
public:
    /// A reaction's end.
    using Callback = std::function<void()>;
    static constexpr int kStateStanding = 1;  ///< objState after init
    static constexpr int kStateReacting = 3;  ///< a reaction has begun

    /// A plain object (autoreleased); null when init fails.
    static Obj* createObj(const SDataObj& data);
    /// Builds the body of "obj_no" + number; no damage numbers, no death effect, waits dead until removed.
    bool init(const SDataObj& data);

    /// The object's own depth area.
    EQuestArea getArea() const override { return objArea; }
    void setArea(EQuestArea a) override { objArea = a; }
    virtual ESkillReaction getDeathReaction() const { return deathReaction; }
    virtual void setDeathReaction(ESkillReaction r) { deathReaction = r; }
    virtual engine::Vec2 getDeathPos() const { return deathPos; }
    virtual void setDeathPos(const engine::Vec2& p) { deathPos = p; }
    /// The base reactions only mark the reaction as begun (false when it had begun already).
    virtual bool blowoff(const Callback& done);
    virtual bool sucked(const Callback& done, const engine::Vec2& target);
    virtual bool freeze(const Callback& done, float time);
    virtual bool flyaway(const Callback& done);

    /// The object's record copy.
    SDataObj& getData() { return dataObj; }
    /// 0 before init, 1 standing, 3 reacting.
    int getObjState() const { return objState; }

    /// Only while standing.
    bool idle(bool second) override;
    /// Only while standing; an accepted knockback shakes the object 5..10 times.
    bool knockback(uint32_t amount, bool flag, engine::Vec2 vector) override;

    void onEnter() override;
    void onExit() override;
    /// The character's machines; the object has no sequence work after init.
    void update(float dt) override;

protected:
    /// Marks the reaction begun; false when the object was not standing.
    bool beginReaction();

    EQuestArea objArea = EQuestArea::None;
    ESkillReaction deathReaction = ESkillReaction::None;
    engine::Vec2 deathPos;
    SDataObj dataObj;
    int objState = 0;
};

/// Runs the shared reaction of trees, grass and figurines on obj after its base reaction.
class ObjReactions {
public:
    static bool blowoff(Obj* obj, const Obj::Callback& done);
    static bool sucked(Obj* obj, const Obj::Callback& done, const engine::Vec2& target);
    static bool freeze(Obj* obj, const Obj::Callback& done, float time);
    static bool flyaway(Obj* obj, const Obj::Callback& done);
};

}  // namespace zr
