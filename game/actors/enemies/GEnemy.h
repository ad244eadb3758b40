#pragma once
// A ground enemy: crosses the field by itself leftwards over twice the screen width, bobbing on its orbit
// while it walks, and is pushed back by hits. Story scenes, the shop and the gacha also show one.

#include "game/actors/enemies/Enemy.h"

namespace zr {

/// An enemy that moves itself across the field.
class GEnemy : public Enemy {
public:
    static constexpr float kCrossing = 2272.0f;  ///< points walked leftwards (twice the screen width)
    static constexpr int kActionKnockback = 44003;  ///< the push of a hit

    /// A ground enemy (autoreleased); null when init fails.
    static GEnemy* createGEnemy(const SDataEnemy& data);
    /// The main area.
    GEnemy() { area = EQuestArea::Main; }

    /// The enemy's idle; stops the moves and the push.
    bool idle(bool flag) override;
    /// Crosses in the record's speed (with its random spread) seconds, bobbing on orbits 1 and 2.
    bool walk() override;
    /// Crosses in half the time, facing left, without bobbing.
    bool run() override;
    /// The enemy's guard; stops the moves.
    bool guard() override;
    /// Pushed back by a hit that beats the guard and the defence; walks on afterwards.
    bool knockback(uint32_t amount, bool flag, engine::Vec2 vector) override;
    /// The attack, then 1.5 times the animation's length (plus x) in state 6, then idle.
    bool attack(uint32_t no, engine::TrackEntry** out, float x) override;
    /// The enemy's update.
    void update(float dt) override;

private:
    float crossingTime();
};

}  // namespace zr
