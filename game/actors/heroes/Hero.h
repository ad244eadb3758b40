#pragma once
// The hero the player fights with: a character with an action state that gates every command, shot and
// defence parameters taken from the equipped sets, a melee combo, experience and level, and the timed
// motions between its three standing places on the ground line (x 300 stand, 550 forward stand, 800
// fight stance, all on y 150).
//
// The hero never calls the battle manager: it answers through the results of its commands and through the
// callback of acting. Its copy of the save block changes only through the experience and equipment-set
// setters; writing it back to the save data is the caller's business.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "game/actors/base/Char.h"
#include "game/data/records/SDataChar.h"
#include "game/data/save/PlaydataBody.h"

namespace zr {

/// The hero's action state (plain numbers 1..10).
enum class EHeroState : int32_t {
    None = 0,
    Stand = 1,         ///< home at x 300
    JumpStand = 2,     ///< jump from stand or guard
    Guard = 3,
    Dash = 4,
    Forward = 5,       ///< forward stand at x 550
    JumpForward = 6,
    Fight = 7,         ///< fight stance at x 800
    JumpFight = 8,
    Backstep = 9,
    Acting = 10,
};

/// The player's hero (base of the controlled hero and of the support hero).
class Hero : public Char {
public:
    static constexpr float kGroundY = 150.0f;   ///< the ground line
    static constexpr float kStandX = 300.0f;    ///< state 1
    static constexpr float kForwardX = 550.0f;  ///< state 5
    static constexpr float kFightX = 800.0f;    ///< state 7
    static constexpr int kActionJump = 45002;   ///< the jump action
    static constexpr int kActionCombo = 45003;  ///< the combo window
    static constexpr int kActionDive = 45004;   ///< the dive from a jump
    static constexpr int kTagGuard = 45005;     ///< the guard particle (child)
    static constexpr int kTagDefeat = 45006;    ///< the defeat particle (child of the parent)
    static constexpr int kActionReload = 45901; ///< the wait until the next shot or strike
    /// The rapid factor a weapon set without a positive one reloads with (a rapid sum of 1 in 100).
    static constexpr float kMinRapid = 0.01f;

    /// Called with the acting's kind when the acting fires.
    using ActingCallback = std::function<void(EActing)>;

    /// A plain hero (autoreleased); null when init fails.
    static Hero* createHero(const SDataHero& data, const SPlaydataHero& save);
    /// Copies the record and the save block, builds the body and computes the parameters of the main sets.
    bool init(const SDataHero& data, const SPlaydataHero& save);

    // ---- Parameters and flags (read by the battle manager and the shot patterns) ------------------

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
    virtual float getReticle() const { return reticle; }
    virtual void setReticle(float v) { reticle = v; }
    virtual float getCharge() const { return charge; }
    virtual void setCharge(float v) { charge = v; }
    virtual float getAccuracy() const { return accuracy; }
    virtual void setAccuracy(float v) { accuracy = v; }
    /// Seconds between shots.
    virtual float getShotReload() const { return shotReload; }
    virtual uint32_t getHeal() const { return heal; }
    virtual void setHeal(uint32_t v) { heal = v; }
    virtual float getBarier() const { return barier; }
    virtual void setBarier(float v) { barier = v; }
    virtual float getDash() const { return dash_; }
    virtual void setDash(float v) { dash_ = v; }
    virtual float getCollect() const { return collect; }
    virtual void setCollect(float v) { collect = v; }
    /// Plays the acting's animation on track 1 (stand only, skeleton only); the callback fires a frame later.
    virtual bool acting(EActing kind, const ActingCallback& fn);

    // ---- Record, save block and state ------------------------------------------------------------

    /// The hero's own record copy (level, weapon and armour from the save block).
    SDataHero& getData() { return heroData; }
    /// The hero's copy of its save block (valid after init).
    SPlaydataHero& getPlaydata() { return playdata.front(); }
    EHeroState getState() const { return state; }
    void setState(EHeroState s) { state = s; }

    /// Adds experience; whether a level was gained (then HP is full at the new level's status).
    bool addExp(uint32_t gain);
    /// Stores the experience still needed.
    void setExp(uint32_t e);
    /// Sets the level (0 ignored) and recomputes the status.
    void setLevel(uint32_t level);

    // ---- Equipment sets ---------------------------------------------------------------------------

    /// Replaces the save copy's weapons and their parts (nothing when main equals sub).
    void setPlaydataWeapon(uint32_t main, uint32_t sub, const std::vector<uint32_t>& partsMain,
                           const std::vector<uint32_t>& partsSub);
    /// Replaces the save copy's armours and their parts (nothing when main equals sub).
    void setPlaydataArmor(uint32_t main, uint32_t sub, const std::vector<uint32_t>& partsMain,
                          const std::vector<uint32_t>& partsSub);
    /// Switches to the sub (or main) weapon when it differs from the current one.
    void chgWeapon(bool sub);
    /// Switches to the sub (or main) armour when it differs from the current one.
    void chgArmor(bool sub);
    /// Recomputes the parameters, parts and status of the chosen sets; HP is refilled.
    void updateParameter(bool weaponSub, bool armorSub, bool keepHpEn);

    // ---- Shot timing -----------------------------------------------------------------------------

    /// Shots in a burst of the current weapon.
    uint32_t getShotRapidNum();
    /// Seconds between the shots of a burst.
    float getShotRapidInterval();
    /// Charge time of level 1 or 2 (10000 for others), divided by the charge factor, truncated.
    int32_t getChargeTime(uint32_t level);
    /// The two parts of the combo window in seconds.
    void setFightComboTime(float t1, float t2);

    // ---- Motions (true when started) ---------------------------------------------------------------

    bool idle(bool forward) override;
    bool walk() override;
    bool dash(bool back) override;
    bool guard() override;
    bool jump(float power) override;
    bool knockback(uint32_t amount, bool push, engine::Vec2 vector) override;
    bool backstep(bool far) override;
    bool attack(uint32_t no, engine::TrackEntry** out, float x) override;
    bool damage(uint32_t amount, bool direct) override;

    void onEnter() override;
    void onExit() override;
    /// The character's machines, then stand watch, acting and defeat follow.
    void update(float dt) override;

protected:
    /// Removes the guard particle and stops its sound (leaving the guard).
    void endGuard();
    /// Moves to the place over time and then, when HP is not 0, runs arrive.
    void dashTo(float x, float time, const std::function<void()>& arrive);

    int chargeShot = 0;
    int fightCombo = 0;
    bool normalShot = false;
    bool standChargeShot = false;
    uint64_t normalShotTime = 0;
    float reticle = 0.0f;
    float charge = 1.0f;
    float accuracy = 0.0f;
    float shotReload = 3.0f;
    uint32_t heal = 0;
    float barier = 0.0f;
    float dash_ = 1.0f;
    float collect = 1.0f;
    SDataHero heroData;
    std::vector<SPlaydataHero> playdata;
    EHeroState state = EHeroState::Stand;
    EActing actingKind = EActing::None;
    ActingCallback actingCallback;
    float fightComboTime1 = 0.1f;
    float fightComboTime2 = 0.3f;
    engine::Color4F guardColor;

private:
    void seqStand();
    void seqActing();
    void seqDeath();
    void recolourGuard();
    void strikeEnd(int next);
    void computeParameters(bool weaponSub, bool armorSub);
};

/// The parts list of a save block as the character keeps it.
std::vector<uint32_t> partsList(const std::array<uint32_t, 4>& slots);

}  // namespace zr
