#pragma once
// The battle manager's entry points that the loading layer, the battle scene and the battle actors reach.
// This is the least its callers need until the battle manager's own work lands: a singleton that keeps its
// copy of the set-up record, and the field's list of skills with the removal-mark rule.

#include <cstdint>

#include "engine/base/Vector.h"
#include "game/actors/items/Item.h"
#include "game/battle/SGame.h"

namespace zr {

class Char;
class Skill;

/// The battle's state; the developer menu forces Clear.
enum class EMngGameState : uint32_t { None = 0, Clear = 8 };

/// Battle-manager singleton (for now its set-up record and its skill list).
class MngGame {
public:
    /// The singleton, created with its defaults on first use; never null.
    static MngGame* getIns();
    /// Deletes the singleton.
    static void destroyIns();
    /// Whether the singleton exists.
    static bool existIns();

    /// Takes a copy of the battle scene's record.
    void init(const SGame& game);
    /// The manager's own record; never null.
    SGame* getGame() { return &game_; }

    /// Keeps a skill on the field's list (retained until removeSkill).
    void addSkill(Skill* skill);
    /// Takes a finished or off-screen skill off the field and the list. When it carries the removal mark and
    /// no other skill of the same owner remains on the list, the owner leaves the field too.
    void removeSkill(Skill* skill);
    /// The skills on the field, in the order they were added.
    const engine::Vector<Skill>& getSkills() const { return skills_; }

    // The developer menu's battle commands. Until the battle's own work lands there is no field, no hero and
    // no gauges: these do nothing beyond keeping the forced state, and getHero finds no hero.
    /// Sets the EN gauge without its sound (no gauge yet: nothing).
    void setEN(uint32_t n) { (void)n; }
    /// Sets the hero's HP, at most its maximum (no hero yet: nothing).
    void setHP(uint32_t n) { (void)n; }
    /// Sets the planet-stamina gauge without its sound (no gauge yet: nothing).
    void setStamina(uint32_t n) { (void)n; }
    /// Writes the battle state directly.
    void setMngGameState(EMngGameState state) { state_ = state; }
    /// The battle state last written.
    EMngGameState getMngGameState() const { return state_; }
    /// The hero on the field; null while there is none (always, for now).
    Char* getHero() { return nullptr; }
    // The battle's figures that the result screen reads (filled by the battle; tests fill them directly).
    /// The score.
    int32_t getScoreCnt() const { return scoreCnt; }
    /// The gold collected.
    uint32_t getGoldCnt() const { return goldCnt; }
    /// The kill target.
    uint32_t getEnemies() const { return enemies; }
    /// The longest kill chain.
    uint32_t getChainMaxCnt() const { return chainMaxCnt; }
    /// The planet-destruction rounds played.
    uint32_t getDestoryCnt() const { return destoryCnt; }
    /// The times the hero went wild.
    uint32_t getWildCnt() const { return wildCnt; }
    /// The enemies that left the field undefeated.
    uint32_t getMissedCnt() const { return missedCnt; }
    /// The planet's stamina at the hand-over.
    uint32_t getLastStamina() const { return lastStamina; }
    /// The hero's lowest HP against its HP at the clear.
    float getHpMinRate() const { return hpMinRate; }
    /// Wall-clock start of play (ms).
    uint64_t getStartTime() const { return startTime; }
    /// Wall-clock end of play (ms).
    uint64_t getEndTime() const { return endTime; }
    /// Time spent paused or in the background (ms).
    uint64_t getTotalStopTime() const { return totalStopTime; }
    /// The equipment items picked up, in pick-up order (a copy).
    engine::Vector<Item> getGotItemList() const { return gotItemList; }
    /// Whether the battle ended in game over.
    bool getGameOver() const { return gameOver; }

    int32_t scoreCnt = 0;            ///< score, never below 0
    uint32_t goldCnt = 0;            ///< gold collected
    uint32_t enemies = 0;            ///< kill target
    uint32_t chainMaxCnt = 0;        ///< longest kill chain
    uint32_t destoryCnt = 0;         ///< planet-destruction rounds
    uint32_t wildCnt = 0;            ///< wild-form entries
    uint32_t missedCnt = 0;          ///< enemies let through
    uint32_t lastStamina = 0;        ///< planet stamina at the hand-over
    float hpMinRate = 0.0f;          ///< lowest HP over HP at the clear
    uint64_t startTime = 0;          ///< start of play (ms)
    uint64_t endTime = 0;            ///< end of play (ms)
    uint64_t totalStopTime = 0;      ///< paused time (ms)
    engine::Vector<Item> gotItemList;  ///< picked-up equipment (retained)
    bool gameOver = false;           ///< ended in game over

private:
    MngGame() = default;
    SGame game_;
    engine::Vector<Skill> skills_;
    EMngGameState state_ = EMngGameState::None;
};

}  // namespace zr
