#pragma once
// The words the game-data files use for kinds, modes and reactions, as numbered values.
// Every enumeration keeps 0 for "none", which is also what a word outside its list turns into;
// the words count up from 1 in the order the data files were written against, so the values are
// fixed and the rest of the game compares with them. CmUtil::chgDataStr turns a word into its value.

#include <cstdint>

namespace zr {

/// Body kind of a character or skill: "spine", "sprite", "ps".
enum class EImage : uint32_t { None = 0, Spine = 1, Sprite = 2, Ps = 3 };

/// How mobs and field objects react to a special skill: "blowoff", "sucked", "freeze", "flyaway".
enum class ESkillReaction : uint32_t { None = 0, Blowoff = 1, Sucked = 2, Freeze = 3, Flyaway = 4 };

/// Whether a skill belongs to shots or melee strikes: "shot", "fight".
enum class ESkillKind : uint32_t { None = 0, Shot = 1, Fight = 2 };

/// The actions of an enemy's action cycle: "attack", "idle", "walk", "run", "jump", "guard",
/// "bodyblow", "floating", "sp".
enum class EEnemyAction : uint32_t {
    None = 0, Attack = 1, Idle = 2, Walk = 3, Run = 4, Jump = 5, Guard = 6, Bodyblow = 7, Floating = 8, Sp = 9
};

/// A quest enemy entry's event, on appearing or on being beaten: "pop", "kill".
enum class EEventType : uint32_t { None = 0, Pop = 1, Kill = 2 };

/// How a dropped item moves: "straight".
enum class EMove : uint32_t { None = 0, Straight = 1 };

/// The currency of a price: "gold", "charge".
enum class EMoneyKind : uint32_t { None = 0, Gold = 1, Charge = 2 };

/// A part's special effect: "collect", "analysis", "element".
enum class EItemAssist : uint32_t { None = 0, Collect = 1, Analysis = 2, Element = 3 };

/// The two-thumb flick that fires a special skill: "up", "down", "inside", "outside".
enum class EDoubleFlick : uint32_t { None = 0, Up = 1, Down = 2, Inside = 3, Outside = 4 };

/// How the hero acts a special skill out: "shot", "launch", "call".
enum class EActing : uint32_t { None = 0, Shot = 1, Launch = 2, Call = 3 };

/// The four special skills: "HaloBeam", "MeteoriteGravity", "BlackBomb", "WarpMissile".
enum class ESpSkill : uint32_t { None = 0, HaloBeam = 1, MeteoriteGravity = 2, BlackBomb = 3, WarpMissile = 4 };

/// Whether an enemy walks or flies: "walk", "fly".
enum class EEnemyCategory : uint32_t { None = 0, Walk = 1, Fly = 2 };

/// A flying enemy's path: "wave", "sharp", "circle".
enum class EEnemyOrbit : uint32_t { None = 0, Wave = 1, Sharp = 2, Circle = 3 };

/// The kind of an enemy attack: "quick", "fight", "assault".
enum class EEnemyAttack : uint32_t { None = 0, Quick = 1, Fight = 2, Assault = 3 };

/// The depth areas of the battle field: "main", "near", "middle", "far".
enum class EQuestArea : uint32_t { None = 0, Main = 1, Near = 2, Middle = 3, Far = 4 };

/// A quest's goal: "kill", "survival", "time".
enum class EQuestMode : uint32_t { None = 0, Kill = 1, Survival = 2, Time = 3 };

/// The condition that opens a following quest: "clear".
enum class EQuestUnlock : uint32_t { None = 0, Clear = 1 };

/// A quest's state on the stage map and in the save data: "enable", "disable", "destroy" (planet destroyed).
enum class EQuestState : uint32_t { None = 0, Enable = 1, Disable = 2, Destroy = 3 };

/// The weather of the battle field: "cloud", "raincloud", "thunderstorm", "firerain".
enum class EQuestEnv : uint32_t { None = 0, Cloud = 1, Raincloud = 2, Thunderstorm = 3, Firerain = 4 };

/// The condition under which a quest's boss entry comes on: "kill", "time", "last".
enum class EEnemyType : uint32_t { None = 0, Kill = 1, Time = 2, Last = 3 };

/// The condition of an enemy's transformation: "kill".
enum class EQuestEnemyTrf : uint32_t { None = 0, Kill = 1 };

/// The class of a field object: "tree", "grass", "figurine", "building".
enum class EObjCategory : uint32_t { None = 0, Tree = 1, Grass = 2, Figurine = 3, Building = 4 };

}  // namespace zr
