#pragma once
// The player's save data as plain values: the user block, the hero, the stage map, per-quest progress, the
// inventory, the story flags, and the developer switches (held here, never saved).

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/math/Vec2.h"

namespace zr {

/// The kinds of item; the parts operations take weapon (1) or armour (2). Kept with the save data until a
/// shared home for it exists.
enum class EItemKind : uint32_t { None = 0, Weapon = 1, Armor = 2, Parts = 3, Tool = 4 };

/// Story progress, one-time notices and tutorials already shown: flags 1..32 of the save data.
enum EEventFlag : int32_t {};

/// Developer switches 1..7, held in the save-data object and never saved.
enum EDebugFlag : int32_t {
    EDebugFlagFrameStats = 1,      ///< the engine's frame-statistics display
    EDebugFlagHitBoxes = 4,        ///< hit boxes drawn instead of invisible
    EDebugFlagForcedStart = 5,     ///< the boot scene starts the battle of developer value 1
    EDebugFlagLocalResources = 6,  ///< the app's own resources: loading layers report done at once
    EDebugFlagTestFiles = 7,       ///< the base package check also fetches the cloud's test files
};

/// Developer values 1..2, held in the save-data object and never saved.
enum EDebugValue : int32_t {
    EDebugValueForcedStartQuest = 1,  ///< quest number of the forced start
    EDebugValueMenuScroll = 2,        ///< the developer menu's scroll position
};

/// The hero's level, experience and equipment; the battle's hero keeps a copy.
struct SPlaydataHero {
    uint32_t level = 0;                         ///< the hero's level
    uint32_t exp = 0;                           ///< experience still needed to reach the next level
    uint32_t weapon = 0;                        ///< main weapon
    uint32_t armor = 0;                         ///< main armour
    std::array<uint32_t, 4> partsWeapon{};      ///< parts in the main weapon's slots (0 = empty)
    std::array<uint32_t, 4> partsArmor{};       ///< parts in the main armour's slots
    uint32_t weaponSub = 0;                     ///< sub weapon (0 = none)
    uint32_t armorSub = 0;                      ///< sub armour (0 = none)
    std::array<uint32_t, 4> partsWeaponSub{};   ///< parts in the sub weapon's slots
    std::array<uint32_t, 4> partsArmorSub{};    ///< parts in the sub armour's slots
};

/// One quest's progress; a quest without a record reads as all zeros.
struct SPlaydataQuest {
    uint32_t state = 0;    ///< EQuestState of the quest's planet (1 enable, 2 disable, 3 destroy)
    uint32_t score = 0;    ///< best score
    uint32_t chain = 0;    ///< best chain
    uint32_t clear = 0;    ///< number of clears
    uint32_t entry = 0;    ///< number of starts
    uint32_t stamina = 0;  ///< the planet's stamina, at most the quest record's maximum
};

/// The whole save data. Fields are read directly; changes go through zr::Playdata's operations.
struct SPlaydataBody {
    int32_t gold = 0;                          ///< game currency, 0..999,999,999
    int32_t charge = 0;                        ///< second currency, 0..999,999,999
    int32_t volBgm = 0;                        ///< music volume in percent, 0..100
    int32_t volSe = 0;                         ///< effect volume in percent, 0..100
    bool skipEvent = false;                    ///< skip story scenes already seen
    bool replaceEbtn = false;                  ///< swap the left-hand equipment buttons
    SPlaydataHero hero;                        ///< the hero block
    uint32_t stageMapNo = 0;                   ///< the stage record the stage map shows
    engine::Vec2 stageScroll;                  ///< the stage map's scroll position
    std::map<uint32_t, SPlaydataQuest> quests; ///< quest number to progress
    std::vector<uint32_t> weapons;             ///< owned weapons in order of acquisition, no duplicates
    std::vector<uint32_t> armors;              ///< owned armours, no duplicates
    std::map<uint32_t, uint32_t> parts;        ///< part number to owned copies
    std::map<uint32_t, uint32_t> tools;        ///< tool number to owned copies, 0..3
    std::map<uint32_t, uint32_t> weaponSlots;  ///< weapon number to open parts slots, at most 4
    std::map<uint32_t, uint32_t> armorSlots;   ///< armour number to open parts slots, at most 4
    std::array<bool, 33> eventFlags{};         ///< EEventFlag n is entry n (1..32)
    std::array<bool, 8> debugFlags{};          ///< EDebugFlag n is entry n (1..7); never saved
    std::array<int32_t, 3> debugValues{};      ///< EDebugValue n is entry n (1..2); never saved
};

}  // namespace zr
