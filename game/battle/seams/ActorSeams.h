#pragma once
// The battle actors the battle manager drives, declared with only the members the battle calls, until the
// actors' own headers land; then this pair goes and the real headers are included in its place. The
// stand-in bodies are deliberately plain: a hero whose states follow its commands on timers, and bare
// enemies, objects, items and attack patterns.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/actors/base/Char.h"
#include "game/common/Direction.h"
#include "game/data/records/SDataChar.h"
#include "game/data/records/SDataItem.h"
#include "game/data/save/PlaydataBody.h"

namespace engine {
class TrackEntry;
}

namespace zr {

class Skill;

/// The hero's action state (plain numbers 1..10).
enum class EHeroState : int32_t {
    None = 0,
    Stand = 1,
    JumpStand = 2,
    Guard = 3,
    Dash = 4,
    Forward = 5,
    JumpForward = 6,
    Fight = 7,
    JumpFight = 8,
    Backstep = 9,
    Acting = 10,
};

/// The player's hero.
class Hero : public Char {
public:
    static constexpr float kGroundY = 150.0f;   ///< the ground line
    static constexpr int kActionJump = 45002;   ///< the jump action

    /// Copies the record and the save block and builds the body.
    bool init(const SDataHero& data, const SPlaydataHero& save);

    virtual int getChargeShot() const { return chargeShot; }
    virtual void setChargeShot(int n) { chargeShot = n; }
    virtual int getFightCombo() const { return fightCombo; }
    virtual void setFightCombo(int n) { fightCombo = n; }
    virtual bool getNormalShot() const { return normalShot; }
    virtual void setNormalShot(bool on) { normalShot = on; }
    virtual bool getStandChargeShot() const { return standChargeShot; }
    virtual void setStandChargeShot(bool on) { standChargeShot = on; }
    virtual uint64_t getNormalShotTime() const { return normalShotTime; }
    virtual void setNormalShotTime(uint64_t ms) { normalShotTime = ms; }
    /// Seconds between shots.
    virtual float getShotReload() const;
    virtual float getDash() const { return 1.0f; }
    virtual float getCollect() const { return collect; }
    virtual void setCollect(float v) { collect = v; }

    /// The hero's own record copy.
    SDataHero& getData() { return heroData; }
    /// The hero's copy of its save block.
    SPlaydataHero& getPlaydata() { return playdata; }
    EHeroState getState() const { return state; }
    void setState(EHeroState s) { state = s; }

    /// Switches to the sub (or main) weapon.
    void chgWeapon(bool sub);
    /// Switches to the sub (or main) armour.
    void chgArmor(bool sub);
    /// Shots in a burst of the current weapon.
    uint32_t getShotRapidNum();
    /// Seconds between the shots of a burst.
    float getShotRapidInterval();
    /// Charge time of level 1 or 2 in milliseconds.
    int32_t getChargeTime(uint32_t level);

    bool idle(bool forward) override;
    bool guard() override;
    bool jump(float power) override;
    bool backstep(bool far) override;
    bool attack(uint32_t no, engine::TrackEntry** out, float x) override;

protected:
    /// Moves to x on the ground line over time, then stands in the state given.
    void moveTo(float x, float time, EHeroState arrive);

    int chargeShot = 0;
    int fightCombo = 0;
    bool normalShot = false;
    bool standChargeShot = false;
    uint64_t normalShotTime = 0;
    float collect = 1.0f;
    SDataHero heroData;
    SPlaydataHero playdata;
    EHeroState state = EHeroState::Stand;
};

/// The controlled hero.
class MyHero : public Hero {
public:
    /// A controlled hero (autoreleased); null when init fails.
    static MyHero* createMyHero(const SDataHero& data, const SPlaydataHero& save);
    /// Dashes to the forward stand (short) or the fight stance.
    bool dash(bool back) override;
};

/// An enemy on the field.
class Enemy : public Char {
public:
    /// An enemy (autoreleased); null when init fails.
    static Enemy* createEnemy(const SDataEnemy& data);
    /// Copies the record and builds the body.
    bool init(const SDataEnemy& data);
    /// The enemy's own record copy.
    SDataEnemy& getData() { return enemyData; }

private:
    SDataEnemy enemyData;
};

/// A field object.
class Obj : public Char {
public:
    /// The object's own record copy.
    SDataObj& getData() { return objData; }

private:
    SDataObj objData;
};

/// An item on the field.
class Item : public engine::Node {
public:
    /// Called with the item in every frame its position lies outside the design area.
    using OffscreenListener = std::function<void(Item*)>;
    /// Stores the off-screen callback.
    void setOffscreenListener(const OffscreenListener& l) { offscreenListener = l; }
    /// Faces left (3) or right (4).
    void setDirection(EDirection d) { setScaleX(d == EDirection::Left ? -1.0f : 1.0f); }
    /// The idle motion.
    void idle() {}
    void onEnter() override;
    void onExit() override;
    /// Runs the off-screen test.
    void update(float dt) override;

protected:
    OffscreenListener offscreenListener;
};

/// An option unit.
class Option : public Item {
public:
    /// An option unit (autoreleased); null when init fails.
    static Option* createOption(const SDataOption& data);
    /// Its option record.
    SDataOption& getData() { return optionData; }

private:
    SDataOption optionData;
};

/// An attack pattern.
class FixSkill : public engine::Node {
public:
    /// Starts the pattern.
    void setStart(bool on) { started = on; }
    /// Whether the pattern has finished.
    bool isFinish() const { return true; }

private:
    bool started = false;
};

/// The attack-pattern factory.
class MngFixSkill {
public:
    /// The factory.
    static MngFixSkill* getIns();
    /// Hero pattern no toward target, or null (none exist yet).
    FixSkill* crateFixSkill(uint32_t no, Hero* hero, const engine::Vec2& target);
};

}  // namespace zr

namespace zr::seam {
/// Stands in for the actors' CmUtil::getShotPos: the vertical aim from start to target, without jitter.
engine::Vec2 getShotPos(Hero* hero, const engine::Vec2& target, const engine::Vec2& start);
}  // namespace zr::seam
