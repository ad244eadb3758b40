#pragma once
// The item records (weapons, armours, parts, options, tools) and the skill record.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/records/DataWords.h"
#include "game/data/records/SDataChar.h"

namespace zr {

/// Status bonuses of an item; sta is read alongside the four status values.
struct SDataItemStatus {
    int32_t hp = 0, atk = 0, def = 0, en = 0, sta = 0;
};

/// Status factors of an item (1.0 leaves a value unchanged).
struct SDataItemRate {
    float hp = 0.0f, atk = 0.0f, def = 0.0f, en = 0.0f, sta = 0.0f;
};

/// The item block shared by the five item kinds.
struct SDataItem : SDataCm {
    uint32_t rare = 0;      ///< rarity
    SDataItemStatus status;
    SDataItemRate rate;
    SDataHitbox hitbox;
};

/// Shot and defence bonuses an item adds to the hero's parameters.
struct SStatusAssist {
    int32_t reticle = 0, rapid = 0, charge = 0, accuracy = 0, heal = 0;
    int32_t barier = 0, dash = 0, collect = 0, uSpeed = 0, dSpeed = 0;
};

/// Shot and defence factors an item applies to the hero's parameters.
struct SRateAssist {
    float reticle = 0.0f, rapid = 0.0f, charge = 0.0f, accuracy = 0.0f, heal = 0.0f;
    float barier = 0.0f, dash = 0.0f, collect = 0.0f, uSpeed = 0.0f, dSpeed = 0.0f;
};

/// One step of a weapon's attack list.
struct SDataWeaponAttack {
    uint32_t fixSkill = 0;  ///< hero attack pattern number
    uint32_t skill = 0;     ///< skill record number
    float start = 0.0f;     ///< seconds
    float wait = 0.0f;      ///< seconds
    bool addSelf = false;
    uint32_t element = 0;
    int32_t jumpX = 0;
    int32_t jumpY = 0;
    SDataMotions motions;
};

/// The shots of a weapon.
struct SDataWeaponShot {
    std::vector<SDataWeaponAttack> attack;
    float reload = 0.0f;
    uint32_t rapid = 0;
    float interval = 0.0f;
    uint32_t charge1 = 0;
    uint32_t charge2 = 0;
};

/// The melee strikes of a weapon.
struct SDataWeaponFight {
    std::vector<SDataWeaponAttack> attack;
};

/// A weapon record.
struct SDataWeapon : SDataItem {
    SStatusAssist statusAssist;
    SRateAssist rateAssist;
    uint32_t element = 0;
    uint32_t parts = 0;     ///< number of parts slots
    SDataWeaponShot shot;
    SDataWeaponFight fight;
};

/// An armour record.
struct SDataArmor : SDataItem {
    SStatusAssist statusAssist;
    SRateAssist rateAssist;
    uint32_t element = 0;
    uint32_t parts = 0;       ///< number of parts slots
    uint32_t boostSkill = 0;  ///< skill number of "boost"/"skill"
};

/// A parts record (fitted into the slots of a weapon or armour).
struct SDataParts : SDataItem {
    uint32_t element = 0;
    SStatusAssist statusAssist;
    SRateAssist rateAssist;
    std::vector<EItemAssist> assist;  ///< the part's special effects
};

/// What an option does when it is picked up.
struct SDataOptionReaction {
    uint32_t se = 0;        ///< sound-effect number
    uint32_t skill = 0;     ///< skill number
};

/// An option record (a battle pickup).
struct SDataOption : SDataItem {
    float duration = 0.0f;  ///< seconds
    SDataOptionReaction reaction;
};

/// A tool record (a consumable used from the pause scene).
struct SDataTool : SDataItem {
    float duration = 0.0f;  ///< seconds
    uint32_t whistle = 0;   ///< whistle number
};

/// Status of a skill, in the order hp, atk, def, en.
struct SDataSkillStatus {
    uint32_t hp = 0, atk = 0, def = 0, en = 0;
};

/// Status factors of a skill.
struct SDataSkillRate {
    float hp = 0.0f, atk = 0.0f, def = 0.0f, en = 0.0f;
};

/// A skill record: one attack or effect any character fires.
struct SDataSkill : SDataCm {
    EImage image = EImage::None;
    /// Base name of the body resource ("ps_" + name + ".plist"); it hides the head's name, which
    /// stays reachable as SDataCm::name.
    std::string name;
    bool relative = false;
    float start = 0.0f;     ///< seconds
    float wait = 0.0f;      ///< seconds
    float duration = 0.0f;  ///< seconds; -1.0 when the file gives none
    int32_t hit = 0;
    bool direct = false;
    bool seEnd = false;
    uint32_t se = 0;        ///< sound-effect number
    ESkillReaction reaction = ESkillReaction::None;
    SDataSkillStatus status;
    SDataSkillRate rate;
    SDataHitbox hitbox;
    bool snap = false;
    ESkillKind kind = ESkillKind::None;
    uint32_t element = 0;
    bool color = false;
};

}  // namespace zr
