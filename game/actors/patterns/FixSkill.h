#pragma once
// A scripted attack: one node that spawns several skills over time for one character (a lobbed bomb that
// bursts, a spread of shots, beams across the field). The skills are the pattern's children; the pattern
// stands at (0, 0) in the battle's skill layer, so child positions are field positions.
//
// A pattern never removes itself. It runs launch (seq 0), running (seq 1) and finish (seq 2); once it has
// finished, whoever placed it (the battle manager) removes it together with the skills still on it.

#include <cstdint>

#include "engine/base/Vector.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/actors/skills/Skill.h"

namespace zr {

class Char;

/// Base of every attack pattern.
class FixSkill : public engine::Node {
public:
    static constexpr int kTagPattern = 48001;  ///< every pattern node
    static constexpr int kTagWatched = 48002;  ///< the one skill a pattern watches (a bomb in flight)
    static constexpr float kGroundY = 150.0f;  ///< the ground line a thrown skill bursts on
    static constexpr float kLeftEdge = -568.0f; ///< a skill left of this is gone for good

    /// Releases the spawned skills and the owner and cuts the skills' callbacks, which point back here.
    ~FixSkill() override;
    /// The node's own init, kept in sight beside the one below.
    using engine::Node::init;
    /// Keeps the owner (held until the pattern goes, so its callbacks never read a freed owner) and the point
    /// and places the pattern at (0, 0); false without an owner.
    bool init(Char* owner, const engine::Vec2& point);

    /// Whether the pattern may begin.
    virtual bool getStart() const { return start; }
    /// Lets the pattern begin (the battle manager does so right after placing it).
    virtual void setStart(bool on) { start = on; }

    /// The owner (hero or enemy).
    Char* getMySelf() const { return mySelf; }
    /// Asks the battle manager to remove the owner too once this pattern ends as its last one.
    void removeMySelf() { removeMark = true; }
    /// Whether the removal mark is set.
    bool isRemoveMySelf() const { return removeMark; }
    /// The spawned skills the battle manager tests against the characters.
    const engine::Vector<Skill>& getSkillList() const { return skillList; }
    /// Whether the pattern has ended.
    bool isFinish() const { return finish; }
    /// Sequence n with step and count 0.
    void setSeq(int n);
    /// Step n with count 0.
    void setStep(int n);
    /// The sequence: 0 launch, 1 running, 2 finish.
    int getSeq() const { return seq; }
    /// The step: 0 work to do, 1 waiting for the start, -1 done.
    int getStep() const { return step; }
    /// Spawned skills or pending volleys still counted.
    int getLiveCount() const { return liveCount; }
    /// The pattern's point: the touch point, or the hero's position when an enemy pattern began.
    const engine::Vec2& getPoint() const { return position; }

    /// Schedules the per-frame update.
    void onEnter() override;
    /// Cancels it.
    void onExit() override;

protected:
    // Launch at step 0 only arms the pattern, so nothing spawns in the frame it was made; at step 1 it
    // waits for the start. True when the launch work is to run now.
    bool launchReady();
    // The finish step: ends the pattern once.
    void seqSkillFinish();
    // The count watch of the running sequence.
    void countWatch();
    // A copy of skill record n (an empty record when the archive is missing).
    static SDataSkill skillRecord(uint32_t n);
    // Adds a spawned skill as a child and to the list; counted ones add one to liveCount.
    void keep(Skill* skill, bool counted);
    // Takes a skill out of the scene and the list; counted ones take one from liveCount.
    void drop(Skill* skill, bool counted);
    // The usual finish callback: drop, counted or not.
    void dropOnFinish(Skill* skill, bool counted);
    // The off-screen callback: drop (counted) only once the skill is far out on the left.
    void dropOnLeftExit(Skill* skill);
    // The watched skill, or null once it is gone.
    Skill* watched() const;

    bool start = false;
    int seq = 0, step = 0, count = 0;
    Char* mySelf = nullptr;
    engine::Vec2 position;
    engine::Vector<Skill> skillList;
    bool finish = false;
    int liveCount = 0;
    float actionValue = 0.0f;
    bool removeMark = false;
};

}  // namespace zr
