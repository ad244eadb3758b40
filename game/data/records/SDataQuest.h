#pragma once
// The quest record: its planet on the stage map, the battle field, the enemies with their drops and
// events, the story scripts, the quests it opens and the resources it downloads.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "game/data/records/DataWords.h"
#include "game/data/records/SDataChar.h"

namespace zr {

/// A quest opened by this one, and the condition that opens it.
struct SDataQuestUnlock {
    uint32_t no = 0;
    EQuestUnlock open = EQuestUnlock::None;
};

/// A dotted route drawn on the stage map.
struct SDataQuestRouteLine {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t num = 0;
    float vecX = 0.0f;
    float vecY = 0.0f;
};

/// A weather change of the battle field.
struct SDataQuestEnvChange {
    float rate = 0.0f;
    EQuestEnv type = EQuestEnv::None;
};

/// A background picture of the battle field.
struct SDataQuestImage {
    std::string name;       ///< picture file name
    int32_t zo = 0;         ///< z order
    float x = 0.0f;
    float y = 0.0f;
};

/// One path that mobs walk.
struct SDataQuestMobLine {
    EQuestArea area = EQuestArea::None;
    int32_t zo = 0;
    float scale = 0.0f;
    float duration = 0.0f;  ///< seconds
    float tension = 0.0f;
    bool revers = false;
    float rate = 0.0f;
    bool wave = false;
    std::vector<engine::Vec2> vec2;  ///< the path's points
};

/// One placed field object.
struct SDataQuestObj {
    EQuestArea area = EQuestArea::None;
    uint32_t no = 0;        ///< field-object record number
    int32_t zo = 0;
    float scale = 0.0f;
    int32_t x = 0;
    int32_t y = 0;
    int32_t randX = 0;
    int32_t randY = 0;
    bool randR = false;
};

/// An enemy standing on the field when the quest begins.
struct SDataQuestStandby {
    uint32_t no = 0;        ///< enemy record number
    int32_t x = 0;
    int32_t y = 0;
    float scale = 0.0f;
};

/// An event an enemy entry raises.
struct SDataQuestEnemyEvent {
    EEventType type = EEventType::None;
    uint32_t no = 0;
};

/// One possible drop.
struct SDropItem {
    uint32_t no = 0;        ///< item number of the list's kind
    float rate = 0.0f;
    EMove move = EMove::None;
    int32_t height = 0;
};

/// The drop table of a quest enemy.
struct SDataEnemyItem {
    std::vector<SDropItem> option, weapon, armor, parts;
};

/// The bounds of a quest enemy entry.
struct SDataQuestEnemyLimit {
    uint32_t kill = 0, level = 0, boss = 0;
};

/// A transformation of an enemy entry into another enemy.
struct SDataQuestEnemyTrf {
    EQuestEnemyTrf type = EQuestEnemyTrf::None;
    uint32_t no = 0;
    uint32_t level = 0;
};

/// One enemy entry of a quest: ordinary (num, encount, nocount) or a boss (type, value).
struct SDataQuestEnemy {
    uint32_t no = 0;        ///< enemy record number
    uint32_t level = 0;
    uint32_t num = 0;
    float encount = 0.0f;
    EEnemyType type = EEnemyType::None;
    float value = 0.0f;
    SDataQuestEnemyLimit limit;
    SDataEnemyItem item;
    bool nocount = false;
    SDataQuestEnemyTrf trf;
    std::vector<SDataQuestEnemyEvent> event;
    int32_t opacity = 0;
};

/// The quest's own drop block.
struct SDataQuestItem {
    float cyc = 0.0f;
    std::vector<SDropItem> option;
};

/// How the quest's planet is shown on the stage map.
struct SDataQuestView {
    EQuestState state = EQuestState::None;
    int32_t x = 0;
    int32_t y = 0;
    float scale = 0.0f;
    float time = 0.0f;
    std::vector<SDataQuestRouteLine> lines;
    engine::Color3B color;  ///< black unless the file has a "view"
};

/// The battle field of the quest.
struct SDataQuestMap {
    bool useParent = false;
    uint32_t no = 0;
    uint32_t bgm = 0;       ///< music number
    uint32_t stamina = 0;   ///< the planet's stamina
    uint32_t limit = 0;
    float cyc = 0.0f;
    float damageCyc = 0.0f;
    float recoveryCyc = 0.0f;
    uint32_t recovery = 0;
    float objCyc = 0.0f;
    float objRate = 0.0f;
    uint32_t gold = 0;
    bool night = false;
    int32_t opacity = 0;
    std::vector<SDataQuestEnvChange> envchanges;
    std::vector<SDataQuestImage> images;
    std::vector<SDataQuestMobLine> lines;
    std::vector<SDataQuestObj> objects;
};

/// What a quest downloads.
struct SDataQuestDl {
    std::vector<std::string> files;   ///< package-relative paths
    std::vector<uint32_t> enemy;
    std::vector<uint32_t> skill;
};

/// The story scripts at the quest's start and end (0 none).
struct SDataQuestEvent {
    uint32_t start = 0;
    uint32_t end = 0;
};

/// A quest record.
struct SDataQuest : SDataCm {
    std::vector<uint32_t> sub;              ///< sub quest numbers
    std::vector<SDataQuestUnlock> unlock;
    SDataQuestView view;
    SDataQuestMap map;
    EQuestMode mode = EQuestMode::None;
    SDataQuestDl dl;
    SDataQuestEvent event;
    std::vector<SDataQuestStandby> standby;
    bool levelup = false;
    uint32_t level = 0;
    float cyc = 0.0f;
    float chain = 0.0f;
    bool bonus = false;
    float rate = 0.0f;
    bool bonusAlways = false;
    uint32_t time = 0;
    uint32_t charge = 0;
    std::vector<SDataQuestEnemy> enemies;
    SDataQuestItem item;
};

}  // namespace zr
