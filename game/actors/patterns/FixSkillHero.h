#pragma once
// The base of the hero's shot patterns: patterns that a weapon's shot attack names by number.

#include "game/actors/patterns/FixSkill.h"

namespace zr {

class Hero;

/// Base of the hero shot patterns.
class FixSkillHero : public FixSkill {
public:
    /// The base init with the hero and the touch point.
    bool init(Hero* hero, const engine::Vec2& point);
    /// The owner as a hero.
    Hero* getHero() const;
    /// The launch height of a shot: the hero's y + 125, + 85 while the hero jumps.
    virtual float getPosY() const;

protected:
    // Construct, init, arm the launch and hand to the autorelease pool; null (and destroyed) when init fails.
    template <class T>
    static T* make(Hero* hero, const engine::Vec2& point) {
        T* pattern = new T();
        if (!pattern->init(hero, point)) {
            delete pattern;
            return nullptr;
        }
        pattern->setSeq(0);
        pattern->autorelease();
        return pattern;
    }
};

}  // namespace zr
