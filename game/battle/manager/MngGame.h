#pragma once
// The battle manager: one battle's state, counters, timers, the lists of everything on the field and the
// six battle layers it draws into. A plain singleton, not a node: the battle scene creates it and drives
// it every frame, and it outlives the scene so that the result screen can read its counters; the stage
// map destroys it.
//
// Its members live in the sources of their concern: manager/ (lifetime, accessors, time, lookups),
// setup/ (building the field), play/ (the play frame, stamina and weather), input/ (touches), hero/
// (the hero's shots, strikes, equipment changes and forms), spawn/, hits/, field/, rewards/, score/,
// boss/, special/, flow/, destroy/ and pause/.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/scene/sprites/Sprite.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/heroes/MyHero.h"
#include "game/actors/items/Item.h"
#include "game/actors/items/Option.h"
#include "game/actors/objects/Obj.h"
#include "game/actors/patterns/FixSkill.h"
#include "game/actors/patterns/MngFixSkill.h"
#include "game/battle/SGame.h"
#include "game/battle/hits/HitGrid.h"
#include "game/battle/input/STouchInfo.h"
#include "game/battle/manager/EMngGameState.h"
#include "game/data/records/SDataItem.h"
#include "game/data/records/SDataQuest.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace zr {

class Boss;
class Char;
class LayerGauge;
class LayerShadow;
class Skill;

/// A path of points (a mob line) kept in a node vector.
class PointArray : public engine::Ref {
public:
    /// An empty array (autoreleased).
    static PointArray* create();
    std::vector<engine::Vec2> points;  ///< the points in order
};

/// The battle-manager singleton.
class MngGame {
public:
    // ---- Lifetime (manager/MngGame.cpp) --------------------------------------------------------
    /// The singleton, created on first use; never null.
    static MngGame* getIns();
    /// Deletes the singleton when it exists.
    static void destroyIns();
    /// Whether the singleton exists.
    static bool existIns();
    /// Releases the node lists; removes nothing from the scene graph.
    virtual ~MngGame();

    // ---- The result screen's accessors, in their fixed order (each reads or sets its field) -----------
    virtual EMngGameState getMngGameState() const { return mngGameState; }
    virtual int32_t getScoreCnt() const { return scoreCnt; }
    virtual uint32_t getGoldCnt() const { return goldCnt; }
    virtual int32_t getKillCnt() const { return killCnt; }
    virtual uint32_t getEnemies() const { return enemies; }
    virtual uint32_t getChainMaxCnt() const { return chainMaxCnt; }
    virtual uint32_t getDestoryCnt() const { return destoryCnt; }
    virtual uint32_t getWildCnt() const { return wildCnt; }
    virtual uint32_t getMissedCnt() const { return missedCnt; }
    virtual uint32_t getDeadBossCnt() const { return deadBossCnt; }
    virtual uint32_t getLastStamina() const { return lastStamina; }
    virtual float getHpMinRate() const { return hpMinRate; }
    virtual uint64_t getStartTime() const { return startTime; }
    virtual uint64_t getEndTime() const { return endTime; }
    virtual uint64_t getTotalStopTime() const { return totalStopTime; }
    virtual uint64_t getShotStartTime() const { return shotStartTime; }
    virtual engine::Vector<Item> getGotItemList() const { return gotItemList; }
    virtual bool getGameOver() const { return gameOver; }
    virtual bool getGiveUp() const { return giveUp; }
    virtual void setGiveUp(bool on) { giveUp = on; }
    virtual bool getAtkBoost() const { return atkBoost; }
    virtual void setAtkBoost(bool on) { atkBoost = on; }
    virtual bool getDefBoost() const { return defBoost; }
    virtual void setDefBoost(bool on) { defBoost = on; }
    virtual bool getAllBoost() const { return allBoost; }
    virtual void setAllBoost(bool on) { allBoost = on; }

    // ---- Time accounting (manager/MngGameTime.cpp) ----------------------------------------------
    /// The battle scene left the running scene (a page or the pause pushed over it): a stop begins.
    void onExit();
    /// The battle scene is running again: the stop's span is added to the stop time.
    void onEnter();
    /// The application went to the background: a stop begins.
    void appDidEnterBg();
    /// Back from the background: the stop's span is added.
    void appWillEnterFg();
    /// Engine-clock milliseconds of play: now less the start and every stop; never wraps below 0.
    uint64_t getPlayTime() const;

    // ---- Lookups (manager/MngGameLookup.cpp) ---------------------------------------------------------
    /// The battle's set-up record.
    SGame& getGame() { return game; }
    /// The hero node of the current form (tag 42016, 42017 or 42019 in layer 1), or null.
    Hero* getHero() const;
    /// The bonus character (42021), or null.
    Enemy* getBonus() const;
    /// The support character (42022), or null.
    Char* getSupport() const;
    /// The planet-stamina gauge's value; 0 without the gauge.
    uint32_t getStamina() const;
    /// A bonus character was asked for by a tool.
    void setBonus(uint32_t tool);
    /// Whether a bonus character is on the field or asked for.
    bool existBonus() const;
    /// A support character was asked for by a tool.
    void setSupport(uint32_t tool);
    /// Whether a support character is on the field or asked for.
    bool existSupport() const;
    /// The extended mob-line paths.
    engine::Vector<PointArray>& getMobLine() { return mobPathList; }
    /// Developer menu: the EN gauge without animation.
    void setEN(uint32_t value);
    /// Developer menu: the hero's HP.
    void setHP(uint32_t value);
    /// Developer menu: the planet-stamina gauge.
    void setStamina(uint32_t value);
    /// Developer menu: the state.
    void setMngGameState(EMngGameState state) { mngGameState = state; }
    /// Nothing calls it; kept for the developer menu.
    void reset() {}
    /// A child of battle layer n by tag, or null (also without layers).
    engine::Node* layerChild(int n, int tag) const;
    /// Adds the particle system of file to parent as the child tag; when the file cannot be loaded an empty
    /// node takes its place, so that marks made once per hold (charge, gold hole, E up and down) are not
    /// tried again, with their sound, in every frame.
    engine::Node* attachMark(engine::Node* parent, const char* file, const engine::Vec2& at, int z, int tag);
    /// A gauge of battle layer 4 by tag, or null.
    LayerGauge* gauge(int tag) const;

private:
    /// A child of battle layer 1 by tag, kept at hand in held while it stays there under that tag: the hit
    /// tests ask for the hero on every strike, and layer 1 holds every character of the field.
    engine::Node* heldLayerChild(int tag, engine::WeakRef<engine::Node>& held) const;
    mutable engine::WeakRef<engine::Node> heldHero, heldBonus, heldSupport;

public:
    // ---- Set-up (setup/MngGameSetup.cpp, setup/MngGameDisplay.cpp) -------------------------------
    /// Builds the battle's field from the quest records.
    void init(const SGame& game);
    /// The one-frame-later step: the mob-line paths and the release of the probe enemies.
    void initMobPaths();
    /// The display of layer 4: gauges, letters, labels, buttons and the kill slider.
    void initDisplay(Hero* hero);
    /// E-up pressed: the counter and the hold start.
    void pressEup();
    /// E-up released: a last step when it still counts, then the hold ends.
    void releaseEup();
    /// E-down pressed.
    void pressEdown();
    /// E-down released.
    void releaseEdown();
    /// The pause button was released.
    void pushPause();
    /// The played quest's record (Q).
    const SDataQuest& questQ() const { return quest; }
    /// The map source's record (S).
    const SDataQuest& questS() const { return map; }

    // ---- Play frame (play/MngGamePlay.cpp, play/MngGameWeather.cpp) ---------------------------------
    /// One frame of play: field updates in order, then the four spawn timers.
    void updatePlay();
    /// Display, end tests, stamina, weather, E holds and SP gauges.
    void updateUI();
    /// Weather and tint, at most once a second.
    void updateEnvchanges();
    /// The field tint from the shown planet stamina (or the night).
    engine::Color3B getEnvColor();
    /// One frame after a clear: the field stays alive without spawns or input.
    void updateClear();
    /// Colours the bars of the SP gauges that exist.
    void setColorSpGauge(const engine::Color3B& colour);
    /// Red for a full SP gauge, blue otherwise.
    void enableSpGauge();
    /// The banner gift: an option unit flying across the field.
    void sendGift();
    /// Whether a spawn timer with this interval is due against its last play time.
    bool isDue(float intervalSeconds, uint64_t last) const;

    // ---- Touch input (input/MngGameTouch.cpp) ---------------------------------------------------------
    /// The active touches of this frame: flicks, holds, shots, charges and double flicks.
    void touch(const std::map<int, STouchInfo>& touches);
    /// A touch ended: the short flicks of the left half.
    void touchEnd(const STouchInfo& info);
    /// Whether touches are handled at all now.
    bool touchGate() const;
    /// One right-half touch: the normal shot when reloaded, then the charge levels by the touch's age.
    void touchShot(Hero* hero, const STouchInfo& info, uint64_t age, uint64_t now);
    /// The single flicks of the left half (up, right, left, down: the first present).
    void touchLeftFlick(Hero* hero, const std::set<EDirection>& left, int rightCount, uint64_t now);
    /// No right-half touch this frame: a waiting charge is fired.
    void releaseCharge(Hero* hero);
    /// After a jump: the landing impact when the hero still jumps.
    void scheduleLanding(Hero* hero, float seconds);
    /// The strike that rides along a dash.
    void runDashStrike(Hero* hero);

    // ---- Hero actions (hero/MngGameHeroShot.cpp, hero/MngGameHeroEquip.cpp) -------------------------
    /// Fires the shot of a charge level toward a point.
    void runShot(const engine::Vec2& target, int level);
    /// Fires one step of the melee combo.
    void runFight(int combo);
    /// The flash of a reached charge level.
    void runChargeFlash();
    /// Ends an E-up hold.
    void stopEup();
    /// Ends an E-down hold.
    void stopEdown();
    /// Ends shooting and charging of the current hero.
    void stopChargeShot();
    /// Ends shooting and charging of a hero; nothing for null.
    void stopChargeShot(Hero* hero);
    /// The listeners that end a shot or strike, and its place in the hero's skill list.
    void watchSkill(Skill* skill, const SDataWeaponAttack& entry);
    /// Puts a shot or strike on the hero (it moves along) or in the skill layer at the hero plus the offset.
    void placeSkill(Hero* hero, Skill* skill, const SDataWeaponAttack& entry, float ox, float oy);
    /// Switches between the main and the sub weapon.
    void chgWeapon();
    /// Switches between the main and the sub armour.
    void chgArmor();

    // ---- Spawning (spawn/) -----------------------------------------------------------------------
    /// Whether a quest-enemy entry's limits (hero level, kills, bosses) are met.
    bool checkEnemyLimit(const SDataQuestEnemy& entry);
    /// One enemy spawn tick by the quest's rules (bonus character and mobs turned field enemies among them).
    void addEnemy();
    /// A ground enemy from enemy record enemyNo for quest-enemy entry index (-1 for none); null when none is
    /// made. deadCnt: its death counts toward the kill target; start: it walks in; count: it is counted on
    /// the field; parent: where it goes (null: battle layer 1).
    Enemy* addGEnemy(int index, uint32_t enemyNo, uint32_t level, bool deadCnt, bool start, int tag, bool count,
                     engine::Node* parent);
    /// At most one mob walks the given path of its line.
    void addMob(PointArray* path, const SDataQuestMobLine& line);
    /// One item spawn tick of the quest's drop list.
    void addItem();
    /// Places one field object: immediate at set-up, grown again when the play frame refills trees.
    void addObj(const SDataQuestObj& entry, bool immediate);
    // (spawning's own helpers and fields go here)
    /// The ground-shadow layer of the field (tag 29001 in battle layer 1), or null.
    LayerShadow* getShadowLayer() const;
    /// Registers a character with the field's ground shadows; nothing without the layer or for null.
    void addShadow(Char* chr);
    /// One spawn weight per quest-enemy entry: its encount while the running sum stays within 100, its limits
    /// are met and its count has room; with an area, only entries whose enemy may stand in it.
    std::vector<float> getSpawnWeights(const SDataQuest& record, const EQuestArea* area);
    /// A mob reached the end of its path: its count is freed and it leaves the field, once; nothing when it
    /// already left its line (joined the fight or was taken off by the field update).
    void finishMob(Enemy* mob, int index);
    /// A mob leaves its line and, half a second later, joins the fight as a field enemy of its entry.
    void joinMob(Enemy* mob);

    // ---- Skill resolution and damage (hits/) ------------------------------------------------------
    /// Hero skills and their hits, in the fixed order of clashes and strikes.
    void updateSkill();
    /// Clashes between a list of hero skills and a list of enemy skills.
    void procSkill(engine::Vector<Skill>& heroSkills, engine::Vector<Skill>& enemySkills);
    /// Hero skills against the enemies on the field.
    void procHeroSkill(engine::Vector<Skill>& skills);
    /// Enemy skills against one friendly character (null: nothing); support or bonus character.
    void procTargetSkill(engine::Vector<Skill>& skills, Char* target, bool support);
    /// Enemy skills against the hero.
    void procEnemySkill(engine::Vector<Skill>& skills);
    /// Whether a skill is its owner's last one (the owner may go with it).
    bool isLastSkill(Skill* skill);
    /// Whether a pattern is its owner's last one.
    bool isLastFixSkill(FixSkill* pattern);
    // (skill resolution's own helpers and fields go here)
private:
    /// A finished skill of the visited list leaves its parent and the list (an enemy skill with the removal
    /// rule first); whether it was finished.
    bool dropFinishedSkill(engine::Vector<Skill>& list, size_t index);
    /// The removal rule of a skill: marked for removal and its owner's last one, the owner leaves its parent.
    void removeOwnerWithLast(Skill* skill);
    /// The removal rule of an enemy pattern.
    void removeOwnerWithLast(FixSkill* pattern);
    /// A snapped skill glances off toward jumpX and leaves the field 0.2 s later.
    void bounceSkill(Skill* skill, float jumpX);
    /// The enemy patterns' step of the hit order: finished ones leave, the others strike.
    void updateEnemyPatterns(Char* support, Char* bonus);
    /// Takes the hero skills' own rectangles into heroRects (see below).
    void fileHeroRects();
    /// Keeps heroRects to the skills still listed, after a step that only dropped some.
    void keepHeroRectsOfListed();
    /// The hero skills' own rectangles, taken once per hit order for the strikes and the clashes with every
    /// enemy pattern; an entry counts only while the same skill still stands at its place in the list.
    std::vector<const Skill*> heroRectSkills;
    std::vector<engine::Rect> heroRects;
    std::vector<char> heroRectPlaced;
    bool heroRectsValid = false;
    /// The broad phase over the enemies, filed once per hit order (see hitGridsHeld) for as long as the
    /// enemy list stays the same.
    HitGrid& enemyHitGrid();
    /// The broad phase over a list of enemy skills; the frame's own list is filed once per hit order.
    HitGrid& enemySkillHitGrid(engine::Vector<Skill>& enemySkills);
    bool hitGridsHeld = false;  ///< within updateSkill: the grids filed by its first tests serve the rest
    bool enemyGridFiled = false, enemySkillGridFiled = false;  ///< filed in this hit order
    HitGrid enemyGrid, enemySkillGrid, patternSkillGrid;
    std::vector<const Enemy*> enemyGridList;      ///< the enemy list enemyGrid was filed from
    std::vector<const Skill*> enemySkillGridList; ///< the enemy skill list enemySkillGrid was filed from
    // Scratch of the hit tests, kept so that a frame's tests allocate nothing once they have grown.
    std::vector<engine::Rect> gridRects;
    std::vector<char> gridPlaced;
    std::vector<uint32_t> hitCandidates;
    std::vector<uint32_t> clashOrder;         ///< the hero skills one clash test visits, last to first
    HitGrid heroRectGrid;                      ///< the hero skills' rectangles of heroRects, filed
    bool heroRectGridUsable = false;           ///< heroRectGrid may stand for a visit of the whole hero list
    std::vector<engine::RefPtr<Enemy>> touchedEnemies;
    std::vector<engine::RefPtr<Skill>> touchedSkills;
    engine::Vector<FixSkill> patternsVisited;  ///< the pattern list of one step of the hit order
    engine::Vector<Skill> patternSkillsVisited; ///< one pattern's skills while they are tested

public:

    // ---- Hero update, forms and companions (hero/) -------------------------------------------------
    /// The hero's death, forms, regeneration and companions.
    void updateHero();
    /// Automatic gold collection after a clear.
    void runHeroAutoCollect();
    /// The flash of a form change; nothing for null.
    void runTrfFlash(Hero* hero);
    // (the hero update's own helpers and fields go here)
    /// The normal hero turns super (EN has reached the super line).
    void enterSuperForm(Hero* hero);
    /// The super hero returns to the normal form (EN fell below the line).
    void returnNormalForm(Hero* hero);
    /// The EN gauge has filled: the wild form with its timeline.
    void enterWildForm(Hero* hero);
    /// The wild form's burst after its rise: dark blasts and black holes.
    void runWildBurst(Hero* wild);
    /// The wild form's collapse, then the normal hero's return at home.
    void runWildCollapse(Hero* wild);
    /// The new form node takes over the old one's shadow, level, experience still needed and HP.
    void takeOverHero(Hero* from, Hero* to);
    /// Hides a form node that is left, with its aura and the aura's skills.
    void leaveForm(Hero* from);
    /// The field music: music 12 while the support character stands, else the quest's own.
    void playFieldMusic();
    /// The bonus character joins the hero when their hit boxes meet.
    void updateBonusJoin(Hero* hero);
    /// The support character's arrival on request and its departure once it is beaten.
    void updateSupport(Hero* hero);

    // ---- Special attacks (special/) -----------------------------------------------------------------
    /// The special attack of a double flick.
    void runSpSkill(EDoubleFlick flick);
    /// The special attacks under way.
    void updateSp();
    /// The camera zoom of a special attack.
    void runFollow(EActing acting);
    /// The halo beam.
    void runHaloBeam();
    /// The meteorite gravity.
    void runMeteoriteGravity();
    /// The black bomb.
    void runBlackBomb();
    /// The warp missile.
    void runWarpMissile();
    /// The debris crash (nothing calls it).
    void runDebrisCrash();
    // (the special attacks' own helpers and fields go here)
    /// A hit skill of a special attack for the current hero: the record with the attack's fields replaced;
    /// null without a hero or record.
    Skill* makeSpHitSkill(const SDataSkill& base, uint32_t image, uint32_t reaction, float duration, float rateAtk,
                          int width, int height, uint32_t element);
    /// A hit skill in layer n at a place and area, entering spSkillList at once.
    Skill* addSpHitSkill(Skill* skill, int layer, const engine::Vec2& at, uint32_t area, int z);
    /// Takes a hit skill out of spSkillList and off the field.
    void dropSpSkill(Skill* skill);
    /// The finish callback that removes a hit skill and erases it from spSkillList.
    void dropSpSkillOnFinish(Skill* skill);
    /// Lowers the planet stamina by the cost of a special attack (animated, with its sound).
    void chargeSpStamina();

    // ---- Field update (field/) ----------------------------------------------------------------------
    /// Enemies on the field: movement, attacks, deaths and leaving.
    void updateEnemy();
    /// Mobs on their lines.
    void updateMob();
    /// Field objects.
    void updateObj();
    /// Items on the field.
    void updateItem();
    /// Gold coins, with the pull.
    void updateGold();
    // (the field update's own helpers and fields go here)
    /// The standby of one enemy: the range test (a boss's own rule instead), the action check and the action.
    void runEnemyStandby(Enemy* enemy, Hero* hero);
    /// Runs one drawn action of an enemy's action list, then draws its next cycle and range.
    void runEnemyAction(Enemy* enemy, Hero* hero, const SDataEnemyAction& action);
    /// The attack of action number no: an attack pattern, or one skill with its motions.
    void runEnemyAttack(Enemy* enemy, Hero* hero, uint32_t no, float value);
    /// The body blow: the enemy rushes at the hero with a contact skill of its hit box's size.
    void runEnemyBodyBlow(Enemy* enemy, Hero* hero, float value);
    /// The end callbacks of a launched enemy skill (effect end, finish or off screen, or its timed removal).
    void watchEnemySkill(Skill* skill, const SDataEnemyAttack& attack);
    /// Takes an enemy skill out of its list after the removal rule (its marked owner may go with it).
    void releaseEnemySkill(Skill* skill);
    /// A death seen for the first time: barrier release, reward and the counted death.
    void runEnemyDeath(Enemy* enemy);
    /// A death played out: the per-entry bookkeeping once, then the removal (hidden while its skills fly).
    void runEnemyDeadEnd(Enemy* enemy);
    /// The off-screen callback spawning installs on an enemy: past the left edge (x below -(half its width
    /// + 200)) it leaves the field; count books it as missed. Whether it left.
    bool runEnemyOffscreen(Enemy* enemy, bool count);
    /// A mob struck to 0 HP by a skill with a reaction starts that reaction; whether its visit ends here.
    bool runMobReaction(Enemy* mob);
    /// One entry of a per-quest-enemy map lowered by 1, never below 0.
    static void lowerEntry(std::map<uint32_t, uint32_t>& entries, uint32_t index);
    /// Enemies whose dead end has been booked (a last boss stays listed after it).
    engine::Vector<Enemy> bookedEnemyList;

    // ---- Enemy special actions (field/) -------------------------------------------------------------
    /// An enemy's special action of kind 1 to 5 (0 or a null enemy: nothing); target is the hero.
    void runSpAction(uint32_t kind, Enemy* enemy, Char* target, float value);
    /// The hero's special action: empty, nothing calls it.
    void runSpAction(uint32_t kind, Hero* hero, Char* target);
    /// Kind 1: the barrier.
    void runSpActionEnemy1(Enemy* enemy, Char* target, float value);
    /// Kind 2: the gust.
    void runSpActionEnemy2(Enemy* enemy, Char* target, float value);
    /// Kind 3: the gravity field.
    void runSpActionEnemy3(Enemy* enemy, Char* target, float value);
    /// Kind 4: the black hole.
    void runSpActionEnemy4(Enemy* enemy, Char* target, float value);
    /// Kind 5: the hologram.
    void runSpActionEnemy5(Enemy* enemy, Char* target, float value);
    /// The hero's special action 1: empty, nothing calls it.
    void runSpActionHero1(Hero* hero, Char* target);
    // (the special actions' own helpers and fields go here)
    /// The enemy record of a barrier's keeper: the action's value when it is 1 or more, else the default keeper.
    static uint32_t spBarrierKeeperNo(float value);
    /// Readies a summoned keeper of bearer's barrier: placed between x 400 and the bearer, held in place.
    void spActionKeeper(Enemy* keeper, Enemy* bearer);
    /// A self-removing effect of a special action lasting seconds under tag in parent; when its file cannot
    /// be loaded an empty node stands in for the same time, so that the action still blocks its repeats.
    engine::Node* spActionEffect(engine::Node* parent, const char* file, const engine::Vec2& at, float seconds,
                                 int tag);
    static constexpr uint32_t kSpBarrierKeeper = 240, kSpBarrierSkill = 6002;

    // ---- Rewards and drops (rewards/) ---------------------------------------------------------------
    /// Pays the kill reward of an enemy (a mob's coins come down from above); nothing for null.
    void setGetEnemyReward(Enemy* enemy, bool mob);
    /// The flight of an equipment item won at a position; the node leaves the field at its end.
    void runGotDropItem(Item* item, const engine::Vec2& position);
    /// A defeated boss's drops (called by the field update after its reward and counted death).
    void runBossDrop(Boss* boss);
    // (the rewards' own helpers and fields go here)
    /// One option of a boss's drop table enters the field at a point (a boss's place at its defeat).
    void dropBossOption(const SDropItem& drop, const engine::Vec2& at);

    // ---- Score, kill chain, level-up caption and boss gauge (score/) --------------------------------
    /// Adds to the score (never below 0) while the score label exists.
    void addScoreCnt(int32_t n);
    /// Adds to the kill count and the chain.
    void addKillCnt(int32_t n);
    /// The "LEVEL UP" caption.
    void showLevelup();
    /// Creates the boss gauge for a boss; nothing for null or when it exists.
    void showBossGauge(Boss* boss);
    /// The boss gauge follows the boss; nothing when either is null.
    void updateBossGauge(engine::Node* gauge, Boss* boss);
    /// The first living boss on the field, or null.
    Boss* isExistBoss() const;
    // (the score's own helpers and fields go here)
    /// The text of the chain caption for k chained kills after the first: k, the chain word, and one "!"
    /// for each decimal digit of k past the first.
    static std::string chainText(uint32_t k, const std::string& word);

    // ---- Bosses (boss/) -----------------------------------------------------------------------------
    /// Enters the boss of quest-enemy entry index (which must exist).
    void addBoss(uint32_t index);
    /// Replaces a boss by one from enemy record enemyNo (level 0: the old boss's); nothing for null.
    void chgBoss(Boss* boss, uint32_t enemyNo, uint32_t level, bool hide);
    /// The boss trigger, the first step of every enemy spawn tick; true when the tick ends here (a banner).
    bool runBossTrigger();
    /// A boss's standby in the field update, in place of the range test: false when its visit ends; else
    /// cycle is its attack cycle (halved in the pinch).
    bool runBossStandby(Boss* boss, float& cycle);
    /// A boss's death in the field update, after the death flag and the barrier release: true when it
    /// transforms (not defeated: no reward, count or drops); false when it is defeated (lying down or idle).
    bool runBossDeath(Boss* boss);
    /// A boss's dead end in the field update, before the per-entry bookkeeping: true when it stays on the
    /// field (a last boss); false when the bookkeeping and removal go on as for every enemy.
    bool runBossDeadEnd(Boss* boss);
    // (the bosses' own helpers and fields go here)
    /// The boss status factors on a record copy: HP x10, attack x2, defence x1.5, EN x1, experience and gold x5.
    static void setBossStatus(SDataEnemy& data);
    /// A boss's own scale: the record's boss scale, 1 when the record has none.
    static float bossScale(const SDataEnemy& data);
    /// The entrance of the boss of an entry, one frame after addBoss placed it off the field.
    void enterBoss(Boss* boss, uint32_t index);
    /// The field music by the hero's form, after a boss with music of its own has ended.
    void restoreFieldMusic();
    /// Bosses whose end has been booked: a last boss stays listed and meets its dead end in every frame.
    engine::Vector<Enemy> bookedBossList;

    // ---- Battle flow, story hand-offs and hand-over (flow/) -----------------------------------------
    /// A story scene that is due (start or end), or straight on.
    void showEvent();
    /// The start scene, or the start caption when none is due.
    void startEvent();
    /// The end scene, or the hand-over when none.
    void endEvent();
    /// A mid-battle story scene (0: nothing).
    void routeEvent(uint32_t script);
    /// Layer 4, the hero, the standby enemies and the bonus character become visible.
    void viewEvent();
    /// Shows or hides the characters on the field.
    void viewChar(bool visible);
    /// Shows or hides the items and coins on the field.
    void viewItem(bool visible);
    /// The black band of story scenes, with the quest name when asked.
    void showTitle(bool name);
    /// Start caption: the equipment panel, the EN line and the first weather, then play.
    void showStart();
    /// The start caption's end: play begins, its clock restarts and the buttons come on.
    void startPlay();
    /// The first play frame: the music.
    void showPlay();
    /// The game-over banner.
    void showGameOver();
    /// The clear caption.
    void showClear();
    /// The fade to the result screen.
    void toResult();
    // (the flow's own helpers and fields go here)
    /// Whether a story script of Q's event block plays: it is set, and the quest was never cleared or the
    /// player keeps story scenes on.
    bool isEventDue(uint32_t script) const;
    /// The start scene's end: the field restored (behind a black when skipped), then the start caption.
    void endStartEvent(bool skipped);
    /// The scene layer and the band back, the objects faded in, the field shown, state Start.
    void restoreStartEvent();
    /// A mid-battle scene's end: display and input back, state Play.
    void endRouteEvent();
    /// Objects in front of the characters (layer 3) become see-through for a story scene.
    void dimFrontObjects();
    /// Every object fades back in after a story scene.
    void fadeInObjects();
    /// The clear caption's touch: the end scene when Q has one, else the result screen.
    void leaveClear();

    // ---- Planet destruction screen and pause (destroy/, pause/) -------------------------------------
    /// The planet-destruction screen; true when it was opened, false when it cannot open yet.
    bool showDestory();
    // pushPause (the pause button's release) is declared with the set-up and built with the pause.
    // (the destruction screen's and the pause's own helpers and fields go here)
    /// The destruction screen's answer: a revival gives stamina back and returns to play, a loss ends it.
    void answerDestory(bool revived);

    // ---- The record ---------------------------------------------------------------------------------
    EMngGameState mngGameState = EMngGameState::None;
    int32_t scoreCnt = 0;
    uint32_t goldCnt = 0;
    int32_t killCnt = 0;
    uint32_t enemies = 0;        ///< kill target
    uint32_t chainMaxCnt = 0;
    uint32_t destoryCnt = 0;
    uint32_t wildCnt = 0;
    uint32_t missedCnt = 0;
    uint32_t deadBossCnt = 0;
    uint32_t lastStamina = 0;
    float hpMinRate = 0.0f;
    uint64_t startTime = 0;      ///< engine-clock start of play
    uint64_t endTime = 0;
    uint64_t totalStopTime = 0;
    uint64_t shotStartTime = 0;  ///< began time of the touch that fired the last normal shot
    engine::Vector<Item> gotItemList;
    bool gameOver = false;
    bool giveUp = false;
    bool atkBoost = false, defBoost = false, allBoost = false;
    SGame game;
    engine::Vector<Enemy> probeEnemyList;
    engine::Vector<Skill> heroSkillList;
    engine::Vector<Skill> enemySkillList;
    engine::Vector<FixSkill> heroFixSkillList;
    engine::Vector<FixSkill> enemyFixSkillList;
    engine::Vector<Enemy> enemyList;
    engine::Vector<Skill> spSkillList;
    engine::Vector<Enemy> mobList;
    engine::Vector<Obj> objList;
    engine::Vector<Item> itemList;
    engine::Vector<engine::Sprite> goldList;
    std::map<uint32_t, uint32_t> enemyFieldMap;
    std::map<uint32_t, uint32_t> enemyKillMap;
    std::map<uint32_t, uint32_t> enemyOutMap;
    std::vector<float> dropRateList;
    int32_t eDirCnt = 0;         ///< E-up (positive) and E-down (negative) press counter
    uint64_t eUpTime = 0;
    uint64_t eDownTime = 0;
    int32_t heroForm = 1;        ///< 1 normal, 2 super, 3 wild
    bool touchEnable = true;
    bool dashEnable = true;
    bool jumpEnable = true;
    bool formEnable = true;
    bool chargeEnable = true;
    bool autoCollect = false;
    bool useSubWeapon = false, useSubArmor = false;
    engine::Vec2 shotTarget;
    engine::Vec2 goldPull;
    std::vector<uint32_t> bossEntryList;
    std::deque<uint32_t> bossQueue;
    bool bossTitle = false;
    engine::Vector<PointArray> mobPathList;     ///< one per mob line of S, empty for lines of fewer than two points
    engine::Vector<PointArray> mobPathRevList;
    uint64_t killTime = 0;
    uint64_t enemyTime = 0, mobTime = 0, itemTime = 0, objTime = 0;
    uint64_t healTime = 0;
    uint64_t goldHoleTime = 0;
    uint64_t recoveryTime = 0, damageTime = 0;
    uint64_t envTime = 0;
    uint64_t stopStart = 0;
    uint64_t weaponChangeTime = 0, armorChangeTime = 0;
    int32_t envType = 0;
    std::vector<int32_t> envTagList;
    uint32_t chainCnt = 0;
    uint32_t deadEnemyCnt = 0;
    bool lastBoss = false;
    bool lastBossDead = false;
    bool bonusAlways = false;
    bool bonusRequest = false;
    uint32_t bonusTool = 0;
    bool supportRequest = false;
    uint32_t supportTool = 0;
    float enBorderline = 0.0f;
    int32_t minZOrder = 0, maxZOrder = 0;
    int32_t envColor = 255;
    std::vector<int32_t> treeEntryList;
    std::array<int32_t, 4> spFill{};  ///< per-frame rise of the SP gauges of double flicks 1 to 4
    engine::Vector<engine::Node> spareList;

    SDataQuest quest;  ///< Q, the played quest
    SDataQuest stage;  ///< P, the planet's stage quest
    SDataQuest map;    ///< S, the map source (P or Q)

    // ---- Node tags ------------------------------------------------------------------------------------
    static constexpr int kTagEUp = 42002, kTagEDown = 42003, kTagPause = 42004;
    static constexpr int kTagEnGauge = 42005, kTagHpGauge = 42006;
    static constexpr int kTagSpGauge1 = 42007, kTagSpGauge2 = 42008, kTagSpGauge4 = 42010;
    static constexpr int kTagBanner = 42011;
    static constexpr int kTagScore = 42012, kTagGold = 42013, kTagChain = 42014, kTagTime = 42015;
    static constexpr int kTagHero = 42016, kTagSuperHero = 42017, kTagSpPerformer = 42018, kTagWildHero = 42019;
    static constexpr int kTagBonus = 42021, kTagSupport = 42022;
    static constexpr int kTagKillSlider = 42024, kTagStamina = 42025, kTagBossGauge = 42026;
    static constexpr int kTagCharge = 42031, kTagWeatherBack = 42032, kTagWeatherFront = 42033;
    static constexpr int kTagCloud = 42034, kTagRain = 42035, kTagThunder = 42036, kTagFireRain = 42037;
    static constexpr int kTagGoldHole = 42039, kTagEUpParticle = 42040, kTagEDownParticle = 42041;
    static constexpr int kTagLanding = 42043, kTagDashStrike = 42045;
    static constexpr int kTagRedEye = 42020, kTagSupportBarrier = 42023, kTagBossBlink = 42027;
    static constexpr int kTagFollow = 42029;  ///< the camera-follow action on the battle scene node
    static constexpr int kTagSuperAura = 42030, kTagChainFade = 42038, kTagLevelup = 42042;
    static constexpr int kTagBonusTwinkle = 42044, kTagStoryBand = 42046, kTagStartCaption = 42047;
    static constexpr int kTagMobWave = 42048;  ///< a mob's wave action
    static constexpr int kTagSpBarrier = 42049, kTagSpGust = 42050, kTagSpGravity = 42051;
    static constexpr int kTagSpBlackHole = 42052, kTagSpHologram = 42053;
    static constexpr int kTagBattleInfo = 41001;

    /// A token that expires with this manager: delayed actions and listeners on nodes that may outlive the
    /// battle check it before they touch the manager.
    std::weak_ptr<int> lifeToken() const { return life; }

protected:
    MngGame();

private:
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

}  // namespace zr
