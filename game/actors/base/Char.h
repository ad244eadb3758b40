#pragma once
// The base of every character that stands on the battle field: heroes, enemies and field objects.
//
// A character owns one body (a skeleton node when its record's image is a skeleton, else a sprite), its
// own copy of its record, current and maximum status, a queue of pending damage, an invisible hit-box
// child and the parts lists of its weapon and armour. Two state machines run every frame: the base
// machine here (init, standby, death, dead end) first, then the subclass's own seq/step machine.
//
// Damage never changes HP at once: damage() queues an amount and the standby applies the queue one entry
// a frame, each more than 50 ms (engine clock) after the one before, so hits read as separate numbers.
// The battle manager reads getSeqChar(), handles a death whose getDeathFlag() is still false, and removes a
// character that has reached dead end; a character never calls the battle manager.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/actors/base/CharStatus.h"
#include "game/actors/base/ElementJudg.h"
#include "game/common/Direction.h"
#include "game/common/media/Sound.h"
#include "game/data/records/DataWords.h"
#include "game/data/records/SDataChar.h"

namespace engine {
class ParticleSystem;
class SkeletonNode;
class Sprite;
class TrackEntry;
}  // namespace engine

namespace zr {

/// Base of every character on the battle field.
class Char : public engine::Node {
public:
    /// The base machine's states (getSeqChar).
    enum CharSeq : int { kCharSeqInit = 0, kCharSeqStandby = 1, kCharSeqDeath = 2, kCharSeqDeadEnd = 3 };

    static constexpr int kTagHitBox = 44002;    ///< the hit-box child (z 3)
    static constexpr int kTagBodyBlow = 44004;  ///< the body-blow particle an enemy places; removed at death
    static constexpr int kTagBarrier = 44005;   ///< the barrier an enemy places; removed by removeBarrier
    static constexpr uint64_t kDamageIntervalMs = 50;  ///< queued amounts are applied more than this apart
    static constexpr int kActionHitBox = 44902;  ///< the action tag of the delayed hit-box rebuild

    /// Called with the character in every frame it stands outside the screen.
    using OffscreenListener = std::function<void(Char*)>;

    /// A character from its record, the body's resource base name and the parts fitted to its weapon and
    /// armour (autoreleased); null when init fails. The subclasses' factories call init themselves.
    static Char* createChar(const SDataChar& data, const std::string& file, const std::vector<uint32_t>& partsWeapon,
                            const std::vector<uint32_t>& partsArmor);
    using engine::Node::init;  // the base's own init stays in reach beside this one
    /// Copies the record, computes the status and builds the body and the hit-box placeholder. An empty
    /// file gives a character without a body. False only when the node cannot be initialised.
    bool init(const SDataChar& data, const std::string& file, const std::vector<uint32_t>& partsWeapon,
              const std::vector<uint32_t>& partsArmor);
    /// Releases the shared skeleton data of the body.
    ~Char() override;

    // ---- Properties ----------------------------------------------------------------------------

    /// The lowest HP seen since init (starts at the maximum).
    virtual uint32_t getHpMin() const { return hpMin; }
    /// While set, damage with effects is ignored and knockback is refused.
    virtual bool getInvincible() const { return invincible; }
    virtual void setInvincible(bool on) { invincible = on; }
    /// Whether death plays the shared death effect before dead end.
    virtual bool getRunDeath() const { return runDeath; }
    virtual void setRunDeath(bool on) { runDeath = on; }
    /// Without the death effect: seconds before dead end; negative: never by itself.
    virtual float getWaitDeath() const { return waitDeath; }
    virtual void setWaitDeath(float seconds) { waitDeath = seconds; }
    /// Whether knockback is allowed.
    virtual bool getKnockbackEnable() const { return knockbackEnable; }
    virtual void setKnockbackEnable(bool on) { knockbackEnable = on; }
    /// The field depth area; decides where damage numbers are drawn.
    virtual EQuestArea getArea() const { return area; }
    virtual void setArea(EQuestArea a) { area = a; }
    /// Whether damage numbers are shown.
    virtual bool getViewHpEnable() const { return viewHpEnable; }
    virtual void setViewHpEnable(bool on) { viewHpEnable = on; }
    /// The size of the body's bounding box; the node's own content size without a body.
    virtual engine::Size getContentSize() const;

    // ---- Motions: a named skeleton animation on track 0; whether the runtime took it --------------

    /// "idle", looping; not restarted while playing. True without a skeleton.
    virtual bool idle(bool second);
    /// "walk", looping; not restarted while playing.
    virtual bool walk();
    /// "run", looping.
    virtual bool run();
    /// "dash", once.
    virtual bool dash(bool shortDash);
    /// "guard", once.
    virtual bool guard();
    /// "jump", once.
    virtual bool jump(float height);
    /// "knockback", once; refused while invincible or knockback is off, left alone during an attack.
    /// True without a skeleton.
    virtual bool knockback(uint32_t amount, bool force, engine::Vec2 vector);
    /// "fight", looping.
    virtual bool fight();
    /// "backstep", once.
    virtual bool backstep(bool far);
    /// "attack" (no 0) or "attack_" + no, once, only in standby while attackReady; the entry goes to out.
    virtual bool attack(uint32_t no, engine::TrackEntry** out, float start);
    /// Queues damage: direct as it is, else cut by the barrier and less the defence. False when nothing
    /// is queued.
    virtual bool damage(uint32_t amount, bool direct);
    /// Changes HP within 0..maximum (nothing once at 0); with effect a heal particle or a damage number,
    /// and invincibility cancels damage. Whether HP was changed.
    virtual bool addHP(int amount, bool effect);
    /// Sets HP, at most the maximum.
    virtual void setHP(uint32_t hp);
    /// "down", looping.
    virtual bool down();
    /// "bodyblow", once.
    virtual bool bodyblow(float time, const engine::Vec2& target);
    /// "floating", looping.
    virtual bool floating(float height);

    // ---- Machines --------------------------------------------------------------------------------

    /// Base machine: sets the state with step and count 0.
    void setCharSeq(int seq);
    /// Base machine: sets the step with count 0.
    void setCharStep(int step);
    /// The base machine's state (CharSeq).
    int getSeqChar() const { return charSeq; }
    /// Subclass machine: sets seq with step and count 0.
    void setSeq(int n);
    /// Subclass machine: sets step with count 0.
    void setStep(int n);

    // ---- Bodies, record and parts ---------------------------------------------------------------

    /// The skeleton body, or null.
    engine::SkeletonNode* getSpineBody() const { return spineBody; }
    /// The sprite body, or null.
    engine::Sprite* getSpriteBody() const { return spriteBody; }
    /// The hit-box child; kept at hand, since every hit test of the frame asks for it.
    engine::Node* getHitBox() const {
        engine::Node* box = hitBoxNode.get();
        return box && box->getParent() == this ? box : getChildByTag(kTagHitBox);
    }
    /// The character's own copy of its record.
    SDataChar& getData() { return data; }
    /// The record copy, read only.
    const SDataChar& getData() const { return data; }
    /// The body's resource base name.
    std::string getFileName() const { return fileName; }
    /// The parts fitted to the weapon (0 an empty slot).
    std::vector<uint32_t> getPartsWeapon() const { return partsWeapon; }
    /// The parts fitted to the armour (0 an empty slot).
    std::vector<uint32_t> getPartsArmor() const { return partsArmor; }
    /// Replaces the weapon's parts (status is not recomputed: see updateStatus).
    void setPartsWeapon(const std::vector<uint32_t>& parts);
    /// Replaces the armour's parts.
    void setPartsArmor(const std::vector<uint32_t>& parts);
    /// Every non-zero part of the weapon, then of the armour.
    std::vector<uint32_t> getPartsAll() const;

    // ---- Status and elements ---------------------------------------------------------------------

    /// Current status.
    SCharStatus& getStatusNow() { return statusNow; }
    /// Maximum status.
    SCharStatus& getStatusMax() { return statusMax; }
    /// Recomputes the maximum status for level (0: the record's); fillHp fills HP, keepHpEn keeps the maximum
    /// HP and EN. Nothing when level is the record's level already.
    void updateStatus(uint32_t level, bool fillHp, bool keepHpEn);
    /// Recomputes the maximum status at the record's level; current HP and EN stay.
    void updateStatus(bool keepHpEn);
    /// The elements of the weapon and its parts.
    ElementMap getElementsAtk() const;
    /// The elements of the armour and its parts.
    ElementMap getElementsDef() const;

    // ---- Damage and HP ---------------------------------------------------------------------------

    /// Drops every queued amount.
    void clearDamage() { damageQueue.clear(); }
    /// The amounts waiting, oldest first.
    const std::deque<uint32_t>& getDamageQueue() const { return damageQueue; }
    /// HP 0 and death at once.
    void forceDeath();
    /// Back to standby with full HP and an empty queue; clears the death mark.
    void forceRevival();
    /// The battle manager's mark that it has handled this death.
    void setDeathFlag(bool on) { deathFlag = on; }
    /// Whether the battle manager has marked this death as handled.
    bool getDeathFlag() const { return deathFlag; }
    /// Share of non-direct damage cut away (used clamped to 0..1).
    void setBarrierRate(float rate) { barrierRate = rate; }
    /// The barrier rate as set.
    float getBarrierRate() const { return barrierRate; }
    /// Ends the barrier: rate 0 and its child removed.
    void removeBarrier();
    /// Whether the base attack may play (the subclasses clear it while an attack runs).
    void setAttackReady(bool on) { attackReady = on; }
    /// Whether the base attack may play.
    bool getAttackReady() const { return attackReady; }

    // ---- Look ------------------------------------------------------------------------------------

    /// Faces left (3, mirrored skeleton) or right (4); the hit box follows a frame later.
    void setDirection(EDirection d);
    /// 3 for a mirrored skeleton, 4 for an unmirrored one, 0 without a skeleton.
    EDirection getDirection() const;
    /// Rebuilds the hit box from the body's bounds and the record's hit box for facing d.
    void makeHitBox(EDirection d);
    /// Shows weapon no in pose 1 or 2 (slot "l_weapon").
    void setWeapon(uint32_t no, uint32_t pose);
    /// Shows armour no (slot "r_shield").
    void setArmor(uint32_t no);
    /// A particle effect on the character (z 2), with sound se; at half height or at position; a duration
    /// of 0 or more emits that long and removes itself. Null for an empty file.
    engine::ParticleSystem* setEffect(const std::string& particleFile, ESoundSe se, bool atHalfHeight,
                                      engine::Vec2 position, float duration);
    /// Shows or hides the skeleton body, at once or fading over time seconds.
    void setCharVisible(bool visible, bool animate, float time);
    /// Colours the body only.
    void setColor(const engine::Color3B& colour) override;
    /// The character's opacity, then the body's.
    void setOpacity(uint8_t opacity) override;
    /// Stores the off-screen callback (a copy).
    void setOffscreenListener(const OffscreenListener& listener) { offscreenListener = listener; }
    /// The name of the skeleton animation started last.
    const std::string& getAnimationName() const { return animationName; }

    // ---- Node ------------------------------------------------------------------------------------

    /// Entering the running scene schedules the per-frame update.
    void onEnter() override;
    /// Leaving it cancels the update.
    void onExit() override;
    /// The base machine and the off-screen test; every subclass's update calls it first.
    void update(float dt) override;

protected:
    /// Plays name on track 0; whether the runtime returned an entry (false without a skeleton).
    bool playMotion(const std::string& name, bool loop, engine::TrackEntry** out = nullptr);

    uint32_t hpMin = 0;                      ///< lowest HP seen since init
    bool invincible = false;                 ///< damage with effects ignored, knockback refused
    bool runDeath = true;                    ///< death plays the shared death effect
    float waitDeath = 0.0f;                  ///< without the effect: seconds to dead end; negative: never
    bool knockbackEnable = true;             ///< knockback allowed
    EQuestArea area = EQuestArea::None;      ///< field depth area
    bool viewHpEnable = true;                ///< damage numbers shown
    int seq = 0, step = 0, count = 0;        ///< the subclass's own machine (step 0 work, -1 waiting)
    SDataChar data;                          ///< the character's own record copy
    engine::SkeletonNode* spineBody = nullptr;  ///< the body when the record's image is a skeleton (a child)
    engine::Sprite* spriteBody = nullptr;    ///< the body otherwise (a child)
    bool attackReady = true;                 ///< the base attack may play
    SCharStatus statusNow;                   ///< current status
    SCharStatus statusMax;                   ///< maximum status
    EDirection hitBoxDirection = EDirection::None;  ///< the facing the hit box was last scheduled for
    std::string animationName;               ///< the skeleton animation started last
    float barrierRate = 0.0f;                ///< share of non-direct damage cut away (clamped to 0..1 in use)
    int charSeq = 0, charStep = 0, charCount = 0;  ///< the base machine
    OffscreenListener offscreenListener;     ///< called every frame off screen
    std::deque<uint32_t> damageQueue;        ///< pending amounts, oldest first, each at most INT32_MAX
    uint64_t damageTime = 0;                 ///< engine-clock ms of the last applied amount
    bool deathFlag = false;                  ///< the battle manager's mark
    std::vector<uint32_t> partsWeapon;       ///< parts of the weapon (0 empty slot)
    std::vector<uint32_t> partsArmor;        ///< parts of the armour (0 empty slot)
    std::string fileName;                    ///< the body's resource base name

private:
    static constexpr int kActionVisible = 44903; ///< a fade of setCharVisible

    void seqCharInit();     // empties the animation name, then standby
    void seqCharStandby();  // the damage queue, the HP minimum and the death test
    void seqCharDeath();    // clean-up, then the death effect or the wait
    void seqCharDeadEnd();  // waits for the battle manager
    void installSkeletonListeners();
    void showDamageNumber(uint32_t amount);
    void recomputeMax(bool keepHpEn);  // the maximum status from getMax (HP and EN unless kept)
    ElementMap elementsOf(uint32_t itemElement, const std::vector<uint32_t>& parts) const;

    engine::WeakRef<engine::Node> hitBoxNode;  ///< the hit-box child last added
    bool hitBoxDue = false;    ///< a rebuild is scheduled; done in the update if its action was stopped
    bool ownsSkeletonData = false;  ///< the body holds one use of the shared skeleton data
};

}  // namespace zr
