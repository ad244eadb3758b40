#pragma once
// The hero's six shot patterns in two families: the lobbed bomb that bursts on landing (1 to 3) and the
// three-shot spread (4 to 6). The members of a family differ only in the numbers of their row.

#include "game/actors/patterns/FixSkillHero.h"

namespace zr {

/// What a bomb pattern's member sets.
struct SHeroBombShape {
    int bombHit;      ///< hit limit of the bomb (-1 none)
    float flight;     ///< seconds in the air
    float burstTime;  ///< duration of the burst
    int burstHit;     ///< hit limit of the burst (-1 none)
};

/// What a spread pattern's member sets.
struct SHeroSpreadShape {
    float spread;     ///< vertical speed of the side shots
    float atkRate;    ///< attack rate of the shot record (0 keeps the record's)
    int hit;          ///< hit limit of the shot record (0 keeps the record's)
    float heightOff;  ///< added to the launch height
    float centre;     ///< the middle shot's scatter factor
    float bias;       ///< reticle bias
    float life;       ///< seconds a shot lives (0 none)
};

/// Lobbed bomb: one bomb toward the touch point that bursts when it lands.
class FixSkillHero_1 : public FixSkillHero {
public:
    /// A started-later bomb pattern of the hero toward point; null without a hero.
    static FixSkillHero_1* createFixSkill(Hero* hero, const engine::Vec2& point);
    /// Bomb watch, launch and finish.
    void update(float dt) override;
    /// Turns the bomb into its burst at point.
    void runBom(const engine::Vec2& point);

    /// A member's numbers (pattern 1's by default).
    explicit FixSkillHero_1(const SHeroBombShape& s = {1, 1.0f, 0.1f, 1}) : shape(s) {}

protected:
    void seqSkillInit();
    void seqSkillRun();
    void landing();
    void burstWatched(Skill* bomb);
    SHeroBombShape shape;
};

/// Bomb of two hits, a longer burst.
class FixSkillHero_2 : public FixSkillHero_1 {
public:
    /// As pattern 1 with its own numbers.
    static FixSkillHero_2* createFixSkill(Hero* hero, const engine::Vec2& point);
    /// Pattern 2's numbers.
    FixSkillHero_2() : FixSkillHero_1({2, 0.8f, 0.3f, 3}) {}
};

/// Bomb without hit limits, the shortest flight.
class FixSkillHero_3 : public FixSkillHero_1 {
public:
    /// As pattern 1 with its own numbers.
    static FixSkillHero_3* createFixSkill(Hero* hero, const engine::Vec2& point);
    /// Pattern 3's numbers.
    FixSkillHero_3() : FixSkillHero_1({-1, 0.5f, 0.5f, -1}) {}
};

/// Three-shot spread; only the middle shot sounds.
class FixSkillHero_4 : public FixSkillHero {
public:
    /// A spread pattern of the hero; null without a hero.
    static FixSkillHero_4* createFixSkill(Hero* hero, const engine::Vec2& point);
    /// Launch, count watch and finish.
    void update(float dt) override;
    /// The hero's y + 125; while jumping + 80, or + 85 for a support hero.
    float getPosY() const override;

    /// A member's numbers (pattern 4's by default).
    explicit FixSkillHero_4(const SHeroSpreadShape& s = {15, 0, 0, 0, 5, 0.0f, 0.4f}) : shape(s) {}

protected:
    void makeSkill(float dirY, bool centre);
    SHeroSpreadShape shape;
};

/// Narrower spread of stronger shots.
class FixSkillHero_5 : public FixSkillHero_4 {
public:
    /// As pattern 4 with its own numbers.
    static FixSkillHero_5* createFixSkill(Hero* hero, const engine::Vec2& point);
    /// Pattern 5's numbers.
    FixSkillHero_5() : FixSkillHero_4({8, 1.2f, 2, -5, 3, 0.2f, 0.6f}) {}
};

/// Tight spread of the strongest shots, without a life time.
class FixSkillHero_6 : public FixSkillHero_4 {
public:
    /// As pattern 4 with its own numbers.
    static FixSkillHero_6* createFixSkill(Hero* hero, const engine::Vec2& point);
    /// Pattern 6's numbers.
    FixSkillHero_6() : FixSkillHero_4({3, 1.5f, 3, -5, 2, 0.5f, 0.0f}) {}
};

}  // namespace zr
