#pragma once
// The character records (heroes, enemies, field objects) and the blocks every record shares.
// Records are plain values: created all zero, filled once by CmUtil's readers, then only copied.
// The head and the character block are base structures, so a record's own first fields are theirs.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/data/records/DataWords.h"

namespace zr {

/// The head of every game-data record but the setting record.
struct SDataCm {
    uint32_t no = 0;        ///< record number, from the root's "no"
    std::string name;       ///< localisation key of the name
    std::string summary;    ///< localisation key of the description
};

/// A collision box relative to its owner.
struct SDataHitbox {
    int32_t width = 0;
    int32_t height = 0;
    float rate = 0.0f;      ///< scale factor of the box
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

/// A movement attached to an attack.
struct SDataMotions {
    float duration = 0.0f;  ///< seconds
    uint32_t offsetX = 0;
    uint32_t offsetY = 0;
    float vectorX = 0.0f;
    float vectorY = 0.0f;
    float angle = 0.0f;
};

/// Base status of a character, in the order hp, atk, def, en.
struct SDataCharStatus {
    uint32_t hp = 0, atk = 0, def = 0, en = 0;
};

/// Growth of the status per level.
struct SDataCharGrowth {
    float hp = 0.0f, atk = 0.0f, def = 0.0f, en = 0.0f;
};

/// The guard block of a character.
struct SDataCharGuard {
    float rate = 0.0f;      ///< damage factor while guarding
};

/// Points on a character named after what is placed there.
struct SDataCharPos {
    engine::Vec2 weapon, armor, hand, barrier, guard, bodyblow;
};

/// The character block shared by heroes, enemies and field objects.
struct SDataChar : SDataCm {
    EImage image = EImage::None;    ///< body kind
    uint32_t level = 0;
    uint32_t element = 0;           ///< element number 1..12, 0 none
    SDataCharStatus status;
    SDataCharGrowth growth;
    uint32_t weapon = 0;            ///< weapon record number
    uint32_t armor = 0;             ///< armour record number
    SDataHitbox hitbox;
    SDataCharGuard guard;
    SDataCharPos pos;
};

/// One special skill of a hero.
struct SDataSpSkill {
    EDoubleFlick flick = EDoubleFlick::None;  ///< the flick that fires it (the element's own name)
    EActing acting = EActing::None;
    ESpSkill name = ESpSkill::None;
    int32_t en = 0;                           ///< energy it costs
    uint32_t time = 0;                        ///< its time value, as the special attack uses it
};

/// A hero record.
struct SDataHero : SDataChar {
    uint32_t levelup = 0;                 ///< number of the hero's level table
    std::vector<SDataSpSkill> spskill;
};

/// One weighted choice of an enemy's action cycle.
struct SDataEnemyAction {
    EEnemyAction type = EEnemyAction::None;
    uint32_t no = 0;
    float rate = 0.0f;
    float value = 0.0f;
};

/// A size variant of an enemy.
struct SDataEnemyScale {
    float rate = 0.0f, min = 0.0f, max = 0.0f, power = 0.0f;
};

/// One attack of an enemy.
struct SDataEnemyAttack {
    uint32_t no = 0;
    uint32_t anime = 0;
    EEnemyAttack type = EEnemyAttack::None;
    float start = 0.0f;     ///< seconds
    float wait = 0.0f;      ///< seconds
    bool addSelf = false;
    uint32_t fixSkill = 0;  ///< scripted attack pattern number
    uint32_t skill = 0;     ///< skill record number
    uint32_t element = 0;
    SDataMotions motions;
};

/// The flight path of a flying enemy.
struct SDataEnemyOrbit {
    EEnemyOrbit type = EEnemyOrbit::None;
    float time = 0.0f;
    int32_t height = 0;
};

/// What applies when the enemy is a boss.
struct SDataEnemyBoss {
    uint32_t bgm = 0;       ///< music number
    uint32_t posX = 0;
    uint32_t posY = 0;
    float cyc = 0.0f;       ///< action cycle, from "boss"/"actions"
    float cycRand = 0.0f;
    float scale = 0.0f;     ///< display scale
    std::vector<SDataEnemyAction> actions;
};

/// An enemy record.
struct SDataEnemy : SDataChar {
    uint32_t exp = 0;
    uint32_t gold = 0;
    EEnemyCategory category = EEnemyCategory::None;
    int32_t heightMax = 0;
    int32_t heightMin = 0;
    SDataEnemyOrbit orbit;
    SDataEnemyBoss boss;
    float cyc = 0.0f;
    float cycRand = 0.0f;
    int32_t range = 0;
    int32_t rangeRand = 0;
    float speed = 0.0f;
    float speedRand = 0.0f;
    std::vector<EQuestArea> areas;        ///< depth areas the enemy may stand in
    std::vector<SDataEnemyScale> scales;
    std::vector<SDataEnemyAttack> attacks;
    std::vector<SDataEnemyAction> actions;
};

/// A field-object record.
struct SDataObj : SDataChar {
    EObjCategory category = EObjCategory::None;  ///< selects the field-object class
};

}  // namespace zr
