#pragma once
// A quest boss: walks and runs only toward its home x (the record's boss posX), shows knockback only as an
// effect and waits out its attack animation before it moves on.

#include "game/actors/enemies/Enemy.h"

namespace zr {

/// A quest boss.
class Boss : public Enemy {
public:
    /// A boss (autoreleased); null when init fails.
    static Boss* createBoss(const SDataEnemy& data);
    /// The main area.
    Boss() {
        area = EQuestArea::Main;
        bossSelf = this;
    }

    virtual EEnemyType getEnemyType() const { return enemyType; }
    virtual void setEnemyType(EEnemyType t) { enemyType = t; }
    virtual bool getStart() const { return start; }
    virtual void setStart(bool on) { start = on; }

    /// The enemy's idle (the flag is not passed on); stops the walk and run.
    bool idle(bool flag) override;
    /// Walks home over 3.0 s; refused at home.
    bool walk() override;
    /// Runs home over 1.0 s; refused at home.
    bool run() override;
    /// Guards for 1.0 s, then walks home.
    bool guard() override;
    /// Only the effect of a hit that beats the defence; the boss never moves.
    bool knockback(uint32_t amount, bool flag, engine::Vec2 vector) override;
    /// The attack, then the animation's length (plus x) in state 6; then idle near home, else walk home.
    bool attack(uint32_t no, engine::TrackEntry** out, float x) override;
    /// The enemy's update.
    void update(float dt) override;

private:
    bool moveHome(bool running);

    EEnemyType enemyType = EEnemyType::None;
    bool start = false;
};

}  // namespace zr
