#pragma once
// One attack or effect on the battle field (a shot, a blast, a beam, a falling rock, a flash), built from
// a skill record for one owner character.
//
// The skill never decides hits itself: the battle manager and the attack patterns place it, give it a
// vector or run actions on it, and each frame test it against characters through getHitBox, isHitEnable,
// hitSkill, damage and isFinish. Its own machine runs each frame: a first frame that builds the hit box, a
// standby that moves it (points per frame, not scaled by the frame time) and watches its end conditions,
// and a finish that calls the finish listener exactly once. A finished skill stays in the tree until whoever
// holds it removes it.
//
// The owner is held through a weak handle: it may be removed from the field first, and every use of it
// tests that it still exists, still has a parent and is not dead.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/actors/base/ElementJudg.h"
#include "game/data/records/SDataItem.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

namespace zr {

class Char;

/// Current status of a skill; hp is its durability.
struct SSkillStatus {
    int32_t hp = 0;
    int32_t atk = 0;
    int32_t def = 0;
    int32_t en = 0;
};

/// One attack or effect on the field.
class Skill : public engine::Node {
public:
    /// The skill machine's states.
    enum SkillSeq : int { kSkillSeqInit = 0, kSkillSeqStandby = 1, kSkillSeqFinish = 2 };

    static constexpr int kTagHitBox = 47002;       ///< the hit-box child (z 2)
    static constexpr int kTagPatternSkill = 48002; ///< the one skill an attack pattern watches (set by the pattern)

    /// A callback taking the skill.
    using Listener = std::function<void(Skill*)>;

    /// A skill of record for owner; with bindOwner it ends as soon as its owner is gone or dead. Null when
    /// there is no owner.
    static Skill* createSkill(const SDataSkill& data, Char* owner, bool bindOwner);
    using engine::Node::init;  // the base's own init stays in reach beside this one
    /// Copies the record with the owner's attack and defence added, builds the body and the hit box and
    /// starts the start and wait delays. False without an owner.
    bool init(const SDataSkill& data, Char* owner, bool bindOwner);
    /// Gives a pooled particle body back to the pool with its angle and start colour restored.
    ~Skill() override;

    // ---- Virtual accessors -------------------------------------------------------------------------

    /// The depth area the skill belongs to (1, main, at creation).
    virtual EQuestArea getArea() const { return area; }
    /// Moves the skill to another depth area.
    virtual void setArea(EQuestArea a) { area = a; }
    /// Whether the skill may hit now (false during its start and wait delays).
    virtual bool getEnable() const { return enable; }
    /// Lets the skill hit, or not.
    virtual void setEnable(bool on) { enable = on; }
    /// The body's size: a particle body's texture size, else the sprite's content size.
    virtual engine::Size getContentSize() const;

    // ---- Record, owner and removal mark ------------------------------------------------------------

    /// The skill's own copy of its record (owner's attack and defence added).
    SDataSkill* getData() { return &data; }
    /// The owner, or null once it no longer exists.
    Char* getMySelf() const { return owner.get(); }
    /// Asks the battle manager to remove the owner too once this skill ends and no other skill of the same
    /// owner remains; the skill itself is not removed by the mark.
    void removeMySelf() { removeMark = true; }
    /// Whether the removal mark is set.
    bool isRemoveMySelf() const { return removeMark; }

    // ---- Hits and damage ---------------------------------------------------------------------------

    /// The hit-box child.
    engine::Node* getHitBox() const {
        engine::Node* box = hitBoxNode.get();
        return box && box->getParent() == this ? box : getChildByTag(kTagHitBox);
    }
    /// Whether target may be hit now: enabled, below the hit limit and not hit before (true for null).
    bool isHitEnable(engine::Node* target) const;
    /// Records a hit on target worth count hits; nothing for null.
    void hitSkill(engine::Node* target, uint32_t count);
    /// The sum of the counts hitSkill recorded.
    int getHitTotal() const { return hitTotal; }
    /// Lowers the durability by amount less the defence (unless pierce), not below 0; whether any was lost.
    bool damage(uint32_t amount, bool pierce);
    /// Current status; hp is the durability.
    SSkillStatus* getStatusNow() { return &statusNow; }
    /// The status block of the record copy.
    SDataSkillStatus* getStatusMax() { return &data.status; }
    /// The attack elements (owner's weapon and its parts).
    ElementMap getElementsAtk() const { return elementsAtk; }
    /// The defence elements (owner's armour and its parts).
    ElementMap getElementsDef() const { return elementsDef; }

    // ---- Movement, look and end ---------------------------------------------------------------------

    /// Movement added to the position every standby frame once started.
    void setVector(const engine::Vec2& v) { vector = v; }
    /// The movement per standby frame.
    const engine::Vec2& getVector() const { return vector; }
    /// Mirrors the body; the next frame rebuilds the hit box with the mirrored offset.
    void setFlipY(bool flip);
    /// A particle body removes itself when it has emitted; the skill then finishes.
    void setAutoRelease(bool on);
    /// Whether the finish step has run.
    bool isFinish() const { return finish; }
    /// Sends the skill to its finish.
    void forceFinish() { setSkillSeq(kSkillSeqFinish); }
    /// A particle body's particle life plus its variance; 0 otherwise.
    float getDuration() const;
    /// Whether the start delay is over.
    bool isStarted() const { return started; }
    /// The particle body, or null.
    engine::ParticleSystem* getParticle() const { return particle; }
    /// The sprite body, or null.
    engine::Sprite* getSprite() const { return sprite; }

    // ---- Listeners -----------------------------------------------------------------------------------

    /// Called in every frame the skill stands outside the field.
    void setOffscreenListener(const Listener& l) { offscreenListener = l; }
    /// Empties the off-screen callback.
    void delOffscreenListener() { offscreenListener = nullptr; }
    /// Called once when the skill finishes.
    void setFinishListener(const Listener& l) { finishListener = l; }
    /// Called when a particle body's emission time has run out.
    void setEffectEndListener(const Listener& l) { effectEndListener = l; }

    // ---- Machines ------------------------------------------------------------------------------------

    /// General sequence: seq with step and count 0 (the skill's own frame does not read it).
    void setSeq(int n);
    /// General sequence: step with count 0.
    void setStep(int n);
    /// The skill's own machine: state with step and count 0.
    void setSkillSeq(int n);
    /// The skill's own machine: step with count 0.
    void setSkillStep(int n);
    /// The skill machine's state (SkillSeq).
    int getSkillSeq() const { return skillSeq; }

    // ---- Node ----------------------------------------------------------------------------------------

    /// Entering the running scene schedules the per-frame update.
    void onEnter() override;
    /// Leaving it cancels the update.
    void onExit() override;
    /// The skill's machine and the off-screen test.
    void update(float dt) override;
    /// The skill's anchor, then the same on the body.
    void setAnchorPoint(const engine::Vec2& anchor) override;

private:
    engine::WeakRef<engine::Node> hitBoxNode;  // the hit-box child last added, kept at hand for the hit tests

    void makeHitBox();
    void setDuration();
    void seqSkillInit(float dt);
    void seqSkillStandby(float dt);
    void seqSkillFinish(float dt);
    void startStep();
    void waitStep();
    bool ownerOnField() const;
    engine::Node* body() const;

    EQuestArea area = EQuestArea::Main;
    bool enable = true;
    int seq = 0, step = 0, count = 0;
    SDataSkill data;
    engine::ParticleSystem* particle = nullptr;
    engine::Sprite* sprite = nullptr;
    int skillSeq = 0, skillStep = 0, skillCount = 0;
    int hitTotal = 0;
    engine::Vec2 vector;
    Listener offscreenListener;
    Listener finishListener;
    Listener effectEndListener;
    engine::WeakRef<Char> owner;
    std::vector<engine::WeakRef<engine::Node>> hitList;  ///< weak: a struck node may be freed and its address reused
    std::vector<const engine::Node*> hitAddresses;       ///< hitList's addresses, searched first: most tests miss
    bool hasHit(const engine::Node* target) const;      // whether target, alive, is in hitList
    size_t hitSweepAt = 16;  // hitList size at which the entries of freed nodes are next swept out
    float savedAngle = 0.0f;
    engine::Color4F savedStartColor;
    bool autoRelease = false;
    bool finish = false;
    bool flipY = false;
    unsigned seId = 0;
    bool started = false;
    bool bindOwner = false;
    bool removeMark = false;
    SSkillStatus statusNow;
    ElementMap elementsAtk;
    ElementMap elementsDef;
};

}  // namespace zr
