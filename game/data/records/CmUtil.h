#pragma once
// The game's shared-utility singleton. Its member families belong to several parts of the game;
// each family has its own section below and its own source files (CmUtil*.cpp):
//  - search paths and package-relative resource paths            CmUtil.cpp
//  - game-data records: cached access and readers                CmUtil.cpp, CmUtilData*.cpp
//  - data words                                                  CmUtilWords.cpp
//  - download manifests                                          CmUtilDLSetup.cpp
//  - menu column, flick test and debug button                    CmUtilUi.cpp
//  - coin throw and effect routines                              CmUtilEffect.cpp
//  - the banner rule                                              CmUtilBanner.cpp
//  - battle formulas: status, experience, element table           actors/base/CmUtilBattle.cpp
//  - element judgement and enemy attack timing                    actors/base/CmUtilElementJudg.cpp
//
// Game data: one record per file, found by kind and number, read once from the XML document in entry 0
// of an encrypted archive and cached for the rest of the run (records are asked for every frame).
// Records handed out stay owned here and never change; callers copy what they keep.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "game/actors/base/ElementJudg.h"
#include "game/common/Direction.h"
#include "game/common/GoldUnit.h"
#include "game/common/media/Sound.h"
#include "game/data/loading/SCmUtilDLSetup.h"
#include "game/data/records/DataWords.h"
#include "game/data/records/SDataChar.h"
#include "game/data/records/SDataItem.h"
#include "game/data/records/SDataQuest.h"
#include "game/data/records/SDataTables.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace engine {
class Layer;
class Node;
class Sprite;
}  // namespace engine

namespace zr {

class Char;
class Enemy;
class Hero;
class Skill;
enum class EStatus : uint32_t;
enum class EStatusAssist : uint32_t;

/// An enemy's attack timing as drawn around its record's values.
struct SEnemyAttackTiming {
    float attackCyc = 0.0f;      ///< seconds between attacks, never negative
    float bossAttackCyc = 0.0f;  ///< seconds between attacks as a boss, never negative
    float attackRange = 0.0f;    ///< attack range; at least 1 once drawn, else the record's range
};

/// What the search-path list depends on, taken from the device and the save data when it is built.
struct SCmUtilPathEnv {
    std::string appStoragePath;  ///< the app-storage folder, joined to the package entries as is
    bool japanese = false;       ///< device language
    bool android = false;        ///< platform kind
    bool ownSounds = false;      ///< developer switch 6 (the app's own sound folders), when the save data exists
};

/// Shared utilities of the game (singleton).
class CmUtil {
public:
    using Element = tinyxml2::XMLElement;

    /// The singleton, created with empty caches on first use.
    static CmUtil* getIns();
    /// Destroys the singleton when it exists.
    static void destroyIns();
    /// Frees every cached record, manifest and document.
    ~CmUtil();
    CmUtil(const CmUtil&) = delete;
    CmUtil& operator=(const CmUtil&) = delete;

    // ---- Search paths -------------------------------------------------------------------------

    /// Sets the engine's complete search-path list: the app's own folders, then the downloaded packages.
    void setSearchPath();
    /// Sets the short list of the application's own folders only.
    void setSearchPathLocal();
    /// Appends the relative package folder list to paths (the developer menus' list); the engine's list is untouched.
    void addSearchPathPackage(std::vector<std::string>& paths);
    /// The list setSearchPath sets, for the given device and save-data state.
    static std::vector<std::string> buildSearchPath(const SCmUtilPathEnv& env);
    /// The list setSearchPathLocal sets.
    static std::vector<std::string> buildSearchPathLocal(bool android);
    /// The device and save-data state setSearchPath builds from.
    static SCmUtilPathEnv currentPathEnv();

    // ---- Package-relative resource paths ------------------------------------------------------

    /// "Item/Weapon/weapon_no" + no + ".atc".
    std::string getPathWeapon(uint32_t no);
    /// "Skill/skill_no" + no + ".atc".
    std::string getPathSkill(uint32_t no);
    /// "Particle/" + name.
    std::string getPathParticle(const std::string& name);
    /// "Sprite/" + name.
    std::string getPathSprite(const std::string& name);

    // ---- Game data: cached access (null for number 0; read once, then a map hit) --------------

    /// Setting record no ("setting_no" + no).
    const SDataSetting* getDataSetting(uint32_t no);
    /// Hero record no.
    const SDataHero* getDataHero(uint32_t no);
    /// Enemy record no.
    const SDataEnemy* getDataEnemy(uint32_t no);
    /// Skill record no.
    const SDataSkill* getDataSkill(uint32_t no);
    /// Quest record no.
    const SDataQuest* getDataQuest(uint32_t no);
    /// Weapon record no.
    const SDataWeapon* getDataWeapon(uint32_t no);
    /// Armour record no.
    const SDataArmor* getDataArmor(uint32_t no);
    /// Parts record no.
    const SDataParts* getDataParts(uint32_t no);
    /// Option record no.
    const SDataOption* getDataOption(uint32_t no);
    /// Field-object record no.
    const SDataObj* getDataObj(uint32_t no);
    /// Shop record no.
    const SDataShop* getDataShop(uint32_t no);
    /// Level table no.
    const SDataLevelup* getDataLevelup(uint32_t no);
    /// Element table no.
    const SDataElement* getDataElement(uint32_t no);
    /// Stage record no.
    const SDataStage* getDataStage(uint32_t no);
    /// Tool record no.
    const SDataTool* getDataTool(uint32_t no);

    // ---- Game data: readers (fill a record from its file; a missing or bad file leaves defaults) ----
    // (Pass the number as uint32_t: a bare literal 0 would also match the element overloads.)

    /// Fills rec from "setting_no" + no.
    void getDataSetting(uint32_t no, SDataSetting& rec);
    /// Fills rec from "hero_no" + no.
    void getDataHero(uint32_t no, SDataHero& rec);
    /// Fills rec from "enemy_no" + no.
    void getDataEnemy(uint32_t no, SDataEnemy& rec);
    /// Fills rec from "skill_no" + no.
    void getDataSkill(uint32_t no, SDataSkill& rec);
    /// Fills rec from "quest_no" + no.
    void getDataQuest(uint32_t no, SDataQuest& rec);
    /// Fills rec from "weapon_no" + no.
    void getDataWeapon(uint32_t no, SDataWeapon& rec);
    /// Fills rec from "armor_no" + no.
    void getDataArmor(uint32_t no, SDataArmor& rec);
    /// Fills rec from "parts_no" + no.
    void getDataParts(uint32_t no, SDataParts& rec);
    /// Fills rec from "option_no" + no.
    void getDataOption(uint32_t no, SDataOption& rec);
    /// Fills rec from "obj_no" + no.
    void getDataObj(uint32_t no, SDataObj& rec);
    /// Fills rec from "shop_no" + no.
    void getDataShop(uint32_t no, SDataShop& rec);
    /// Fills rec from "levelup_no" + no.
    void getDataLevelup(uint32_t no, SDataLevelup& rec);
    /// Fills rec from "element_no" + no.
    void getDataElement(uint32_t no, SDataElement& rec);
    /// Fills rec from "stage_no" + no.
    void getDataStage(uint32_t no, SDataStage& rec);
    /// Fills rec from "tool_no" + no.
    void getDataTool(uint32_t no, SDataTool& rec);

    /// The "root" element of the data document name (kind word + number, no extension) whose "no" is
    /// wanted (0 takes any); null when the archive is missing, cannot be opened or holds no such root.
    /// Valid until the next call for another name.
    const Element* getDataRoot(const std::string& name, uint32_t wanted);
    /// Empties the fifteen record caches; the next request reads the file again.
    void clearData();

    // ---- Game data: filling a record from a found root (what each reader does after getDataRoot) ----

    /// Setting record from a root.
    static void fillDataSetting(const Element* root, SDataSetting& rec);
    /// Hero record from a root.
    static void fillDataHero(const Element* root, SDataHero& rec);
    /// Enemy record from a root.
    static void fillDataEnemy(const Element* root, SDataEnemy& rec);
    /// Field-object record from a root.
    static void fillDataObj(const Element* root, SDataObj& rec);
    /// Skill record from a root (head and "skill").
    static void fillDataSkill(const Element* root, SDataSkill& rec);
    /// Weapon record from a root.
    static void fillDataWeapon(const Element* root, SDataWeapon& rec);
    /// Armour record from a root.
    static void fillDataArmor(const Element* root, SDataArmor& rec);
    /// Parts record from a root.
    static void fillDataParts(const Element* root, SDataParts& rec);
    /// Option record from a root.
    static void fillDataOption(const Element* root, SDataOption& rec);
    /// Tool record from a root.
    static void fillDataTool(const Element* root, SDataTool& rec);
    /// Quest record from a root.
    static void fillDataQuest(const Element* root, SDataQuest& rec);
    /// Shop record from a root.
    static void fillDataShop(const Element* root, SDataShop& rec);
    /// Level table from a root.
    static void fillDataLevelup(const Element* root, SDataLevelup& rec);
    /// Element table from a root.
    static void fillDataElement(const Element* root, SDataElement& rec);
    /// Stage record from a root.
    static void fillDataStage(const Element* root, SDataStage& rec);

    // ---- Game data: sub-readers of the shared blocks and lists (any element may be null) ------

    /// Head: number from the root, name and summary from "cm".
    static void getDataCm(const Element* root, SDataCm& cm);
    /// Hit box from parent's "hitbox" (-1, -1, 1.0, 0, 0 without it).
    static void getDataHitbox(const Element* parent, SDataHitbox& hitbox);
    /// Motions from parent's "motions" (zero without it).
    static void getDataMotions(const Element* parent, SDataMotions& motions);
    /// Character block from the root's "char".
    static void getDataChar(const Element* root, SDataChar& chr);
    /// Appends the "action" children of actions that carry a "type".
    static void getDataEnemyAction(const Element* actions, std::vector<SDataEnemyAction>& list);
    /// Item block from the root's "item".
    static void getDataItem(const Element* root, SDataItem& item);
    /// Status assist from kind's "status" (zero first).
    static void getDataStatusAssist(const Element* kind, SStatusAssist& assist);
    /// Rate assist from kind's "rate" (1.0 first).
    static void getDataRateAssist(const Element* kind, SRateAssist& assist);
    /// Appends the "assist" words of parts that carry a "type".
    static void getDataItemAssist(const Element* parts, std::vector<EItemAssist>& list);
    /// Appends one entry per "attack" child of a "shot" or "fight" element.
    static void getDataWeaponAttack(const Element* group, std::vector<SDataWeaponAttack>& list);
    /// Skill body from the root's "skill" (the head is read by getDataCm).
    static void getDataSkill(const Element* root, SDataSkill& skill);
    /// Replaces points with the "vec2" children of a "line" element.
    static void getDataVec2(const Element* line, std::vector<engine::Vec2>& points);
    /// Appends the "event" children of a quest enemy element.
    static void getDataQuestEnemyEvent(const Element* enemy, std::vector<SDataQuestEnemyEvent>& list);
    /// Drop table from a quest enemy element's "item".
    static void getDataEnemyItem(const Element* enemy, SDataEnemyItem& item);
    /// One drop from a drop element (all four fields zero first).
    static void getDataDropItem(const Element* drop, SDropItem& item);
    /// The quest's own drop block from the "quest" element's "item".
    static void getDataQuestItem(const Element* quest, SDataQuestItem& item);
    /// Appends one offer per "item" child of a shop list element.
    static void getDataShopItem(const Element* list, std::vector<SDataShopItem>& items);

    // ---- Data words: a word of its list stores its value, any other word 0 -----------------

    /// "spine", "sprite", "ps".
    static void chgDataStr(EImage& value, std::string_view word);
    /// "blowoff", "sucked", "freeze", "flyaway".
    static void chgDataStr(ESkillReaction& value, std::string_view word);
    /// "shot", "fight".
    static void chgDataStr(ESkillKind& value, std::string_view word);
    /// "attack", "idle", "walk", "run", "jump", "guard", "bodyblow", "floating", "sp".
    static void chgDataStr(EEnemyAction& value, std::string_view word);
    /// "pop", "kill".
    static void chgDataStr(EEventType& value, std::string_view word);
    /// "straight".
    static void chgDataStr(EMove& value, std::string_view word);
    /// "gold", "charge".
    static void chgDataStr(EMoneyKind& value, std::string_view word);
    /// "collect", "analysis", "element".
    static void chgDataStr(EItemAssist& value, std::string_view word);
    /// "up", "down", "inside", "outside".
    static void chgDataStr(EDoubleFlick& value, std::string_view word);
    /// "shot", "launch", "call".
    static void chgDataStr(EActing& value, std::string_view word);
    /// "HaloBeam", "MeteoriteGravity", "BlackBomb", "WarpMissile".
    static void chgDataStr(ESpSkill& value, std::string_view word);
    /// "walk", "fly".
    static void chgDataStr(EEnemyCategory& value, std::string_view word);
    /// "wave", "sharp", "circle".
    static void chgDataStr(EEnemyOrbit& value, std::string_view word);
    /// "quick", "fight", "assault".
    static void chgDataStr(EEnemyAttack& value, std::string_view word);
    /// "main", "near", "middle", "far".
    static void chgDataStr(EQuestArea& value, std::string_view word);
    /// "kill", "survival", "time".
    static void chgDataStr(EQuestMode& value, std::string_view word);
    /// "clear".
    static void chgDataStr(EQuestUnlock& value, std::string_view word);
    /// "enable", "disable", "destroy".
    static void chgDataStr(EQuestState& value, std::string_view word);
    /// "cloud", "raincloud", "thunderstorm", "firerain".
    static void chgDataStr(EQuestEnv& value, std::string_view word);
    /// "kill", "time", "last".
    static void chgDataStr(EEnemyType& value, std::string_view word);
    /// "kill".
    static void chgDataStr(EQuestEnemyTrf& value, std::string_view word);
    /// "tree", "grass", "figurine", "building".
    static void chgDataStr(EObjCategory& value, std::string_view word);

    // ---- Download manifests ("dl_setup_no" + number + ".xml", plain XML) ----------------------

    /// The cached manifest no, read on the first request; null for number 0.
    const SCmUtilDLSetup* getDLSetup(uint32_t no);
    /// Appends what manifest file no holds to rec's lists; a missing or rejected file adds nothing.
    void getDLSetup(uint32_t no, SCmUtilDLSetup& rec);
    /// Fills rec's lists from a found manifest root.
    static void fillDLSetup(const Element* root, SCmUtilDLSetup& rec);
    /// The "root" element of manifest document name (no extension) whose "no" is wanted (0 takes any);
    /// null when missing or rejected. Valid until the next call for another name.
    const Element* getDLRoot(const std::string& name, uint32_t wanted);
    /// Empties the manifest cache; the manifest document is kept.
    void clearDownload();

    // ---- Menu column, flick test and debug button (CmUtilUi.cpp) -------------------------------

    /// Builds min(count, 5) menu buttons (tags 43001..43005) under parent, sliding in from the left one
    /// after another; a press locks the column for 0.5 s and answers the button's index (0 for the top).
    void runMenu(engine::Node* parent, const std::function<void(int)>& callback, int count);
    /// Disables the menu buttons 43001..43005 that node holds; nothing for null.
    void lockMenuBtn(engine::Node* node);
    /// Enables the menu buttons 43001..43005 that node holds; nothing for null.
    void freeMenuBtn(engine::Node* node);
    /// Whether direction is one of 1..4 and a key of the flick map (the stored flag is not looked at).
    bool isFlick(const std::map<EDirection, bool>& flicks, EDirection direction);
    /// Puts the blinking red "DEBUG" button at the top left of layer: open adds the developer menu
    /// (tag 51001) to layer, otherwise the press removes layer and saves the save data; nothing for null.
    void makeDebugBtn(engine::Layer* layer, bool open);

    // ---- Coin throw and effect routines (CmUtilEffect.cpp) -------------------------------------

    /// A coin sprite of unit playing its four frames endlessly, frameTime seconds each (not added anywhere);
    /// null for a unit outside 1..4.
    engine::Sprite* makeGold(EGoldUnit unit, float frameTime, bool flipped);
    /// Throws the coins of amount from `from` (parent space), landing dropY below; returns them (ones, tens,
    /// hundreds, thousands); empty for a null parent.
    engine::Vector<engine::Sprite> runGold(engine::Node* parent, const engine::Vec2& from, uint32_t amount, int dropY);
    /// Rains the coins of amount from above the screen onto random points of parent; empty for a null parent.
    engine::Vector<engine::Sprite> runGold(engine::Node* parent, uint32_t amount);
    /// The death effect: blood, then the body fades out; done 2.25 s after the start. Nothing for null.
    void runDeath(Char* character, const std::function<void()>& done);
    /// A hit particle on the character, at half height or (random) at a random point of its body.
    void runEffect(Char* character, const std::string& particleFile, ESoundSe sound, bool random, float duration);
    /// count blinking route dots from start, step apart; nothing for a null parent or a count below 1.
    void runRouteLine(engine::Node* parent, const engine::Vec2& start, int count, const engine::Vec2& step);
    /// Does nothing (nothing in the game calls it).
    void runMove(engine::Node* node, EMove move);
    /// Does nothing (nothing in the game calls it).
    void editGold();

    // ---- Battle formulas (actors/base/CmUtilBattle.cpp) ----------------------------------------

    /// The maximum status of kind for a character: level, growth and base of c, with the status and rates of
    /// c's weapon, armour and the non-zero parts; 0 for a kind outside hp..en or a negative result.
    uint32_t getMax(EStatus kind, const SDataChar& c, const std::vector<uint32_t>& parts);
    /// The sum of the enemy counts of a quest's enemy list.
    uint32_t getMax(const std::vector<SDataQuestEnemy>& enemies);
    /// An assist parameter's maximum for a hero and parts: always 0, since the parameters come from the
    /// equipment's assist blocks instead (nothing calls it).
    uint32_t getMax(EStatusAssist kind, uint32_t n, const SDataHero& hero, const std::vector<uint32_t>& parts);
    /// The player's total experience from hero 1's level table and the saved level and experience still
    /// needed (0 before the save data exists).
    uint32_t getTotalExp();
    /// The name and colour of element no ("NONE" and black outside 1..12).
    void getElement(uint32_t no, engine::Color3B& colour, std::string& name);
    /// The colour of element no as floats, alpha 1.
    engine::Color4F getElementColor4F(uint32_t no);
    /// The hero animation of an acting ("acting_shot", "acting_launch", "acting_call"; empty otherwise).
    std::string getName(EActing acting);
    /// The display name of a special skill (empty for none and for the black bomb).
    std::string getName(ESpSkill skill);

    // ---- Hero equipment parameters (actors/heroes/CmUtilHeroParam.cpp) ---------------------------

    /// Aim steadiness 0..1 of the hero's main (or sub) weapon set; 0 for a null hero.
    float getReticle(Hero* hero, bool sub);
    /// Rapid factor of the weapon set (no upper limit); 0 for a null hero.
    float getRapid(Hero* hero, bool sub);
    /// Charge-speed factor of the weapon set (no upper limit); 0 for a null hero.
    float getCharge(Hero* hero, bool sub);
    /// Accuracy 0..1 of the weapon set; 0 for a null hero.
    float getAccuracy(Hero* hero, bool sub);
    /// Heal value of the armour set; 0 for a null hero.
    uint32_t getHeal(Hero* hero, bool sub);
    /// Share of damage the guard keeps away, 0..1, of the armour set; 0 for a null hero.
    float getBarier(Hero* hero, bool sub);
    /// Dash factor of the armour set (at least 0); 0 for a null hero.
    float getDash(Hero* hero, bool sub);
    /// Pickup-collect factor of the armour set (at least 0); 0 for a null hero.
    float getCollect(Hero* hero, bool sub);
    /// A vertical aim scatter drawn within the hero's unsteadiness (0 for a steady aim or a null hero).
    float getReticlePosY(Hero* hero);
    /// A spread factor around 1.0 drawn from the hero's reticle and bias (1.0 for a null hero).
    float getReticleRand(Hero* hero, float bias);
    /// The vertical aim of a shot from b toward a, with the scatter (x is always 0).
    engine::Vec2 getShotPos(Hero* hero, const engine::Vec2& a, const engine::Vec2& b);
    /// Fits the saved parts lists of the chosen sets to the hero (status is not recomputed).
    void updateParts(Hero* hero, bool weaponSub, bool armorSub);

    // ---- Element judgement and enemy attack timing (actors/base/CmUtilElementJudg.cpp) -----------

    /// The power of skill against target after the element forces and the skill's attack rate (defence is
    /// the target's own business); judg tells which pairings were strong or weak. 0, judg cleared, when
    /// either is missing or the target is off the field.
    uint32_t getElementAtk(Skill* skill, Char* target, SCmUtilElementJudg& judg);
    /// The same judgement from a skill record fired by hero: the record's atk plus the hero's, the hero's
    /// main attack elements and the record's, against target's armour element. 0 unless both are on the field.
    uint32_t getElementAtk(const SDataSkill& skill, Hero* hero, Char* target, SCmUtilElementJudg& judg);
    /// The judgement of a record fired by enemy at the hero: the enemy's weapon element and the record's
    /// against the hero's main defence elements, with the factors of the defence elements' force lists and
    /// the flags naming the defence element. 0 unless the enemy is on the field.
    uint32_t getElementAtk(const SDataSkill& skill, Enemy* enemy, SCmUtilElementJudg& judg);
    /// The judgement of a record fired by one enemy at another: the attacker's weapon element and the
    /// record's against the target's armour element. 0 unless both are on the field.
    uint32_t getElementAtk(const SDataSkill& skill, Enemy* attacker, Enemy* target, SCmUtilElementJudg& judg);
    /// The attack elements of the hero's main (or sub) weapon and its parts, from the save data.
    ElementMap getHeroElementsAtk(bool sub);
    /// The defence elements of the hero's main (or sub) armour and its parts, from the save data.
    ElementMap getHeroElementsDef(bool sub);
    /// Shows the strong and the weak hit effect of a judgement on target; nothing for null.
    void runElmentEffect(Char* target, const SCmUtilElementJudg& judg);
    /// Draws an enemy's attack cycle, boss attack cycle and range around its record's values.
    SEnemyAttackTiming getEnemyAttack(const SDataEnemy& data);
    /// Gives an enemy its drawn attack timing (getEnemyAttack) through its setters; nothing for null.
    /// Defined beside the enemy class, which owns those setters.
    void setEnemyAttack(Enemy* enemy);
    /// Removes every skill of list with tag from its parent and from list; the others keep their order.
    void removeFromParent(std::vector<Skill*>& list, int tag);

    // ---- Banner rule (CmUtilBanner.cpp) ---------------------------------------------------------

    /// Shows the banner once the player has cleared quest 3; nothing before (or before the save data exists).
    void showAdBanner();
    /// Hides the banner under the same condition as showAdBanner.
    void hideAdBanner();

private:
    CmUtil();

    template <class Record>
    using Cache = std::map<uint32_t, std::unique_ptr<Record>>;

    Cache<SDataSetting> settingCache_;
    Cache<SDataSkill> skillCache_;
    Cache<SDataHero> heroCache_;
    Cache<SDataEnemy> enemyCache_;
    Cache<SDataQuest> questCache_;
    Cache<SDataWeapon> weaponCache_;
    Cache<SDataArmor> armorCache_;
    Cache<SDataParts> partsCache_;
    Cache<SDataOption> optionCache_;
    Cache<SDataObj> objCache_;
    Cache<SDataShop> shopCache_;
    Cache<SDataLevelup> levelupCache_;
    Cache<SDataElement> elementCache_;
    Cache<SDataStage> stageCache_;
    Cache<SDataTool> toolCache_;
    Cache<SCmUtilDLSetup> manifestCache_;
    std::unique_ptr<tinyxml2::XMLDocument> dataDocument_;
    std::string dataDocumentName_;  ///< non-empty only while dataDocument_ was accepted for it
    std::unique_ptr<tinyxml2::XMLDocument> manifestDocument_;
    std::string manifestDocumentName_;

    static CmUtil* instance_;
};

}  // namespace zr
