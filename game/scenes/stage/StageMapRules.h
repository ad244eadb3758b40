#pragma once
// The stage map's and its quest windows' arithmetic, kept apart from the nodes so that every rule can be
// checked on its own: the drag bounds, the stage number of a quest to start, the prices and the texts
// built from quest records, and where a chooser puts its buttons.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/data/records/SDataQuest.h"

namespace zr::stagemap {

/// The scroll limit's marker for "this limit does not apply".
inline constexpr int kNoScrollLimit = -1;
/// Horizontal parallax ratio and offset of the map's background (it drifts at 7 % of the map's speed).
inline constexpr float kBackgroundRatio = 0.07f;
inline constexpr float kBackgroundOffset = 128.0f;
/// The design width the scroll limit is measured against.
inline constexpr float kScreenWidth = 1136.0f;

/// How far left the map may be dragged: at the first quest of the stage list that was never cleared, its
/// view x minus the screen width plus ten times its view scale; kNoScrollLimit when every quest was
/// cleared. A planet inside the first screen gives 0 (no drag to the left), never a negative value: a
/// negative limit would push the map to the right of its start.
int scrollLimit(const std::vector<uint32_t>& stageQuests, const std::function<uint32_t(uint32_t)>& clearCount,
                const std::function<const SDataQuest*(uint32_t)>& record);

/// Where a drag to newX leaves the map whose x is now currentX: never right of 0, never left of -limit
/// (unless limit is kNoScrollLimit), never so far that the background's left edge passes the screen's.
float clampScroll(float currentX, float newX, int limit);

/// The planet a quest is played on: n itself for a planet (n <= questMax), else the first planet 1..questMax
/// whose sub list holds n, else 1.
uint32_t stageNoOf(uint32_t n, uint32_t questMax, const std::function<const SDataQuest*(uint32_t)>& record);

/// The price of a full stamina refill: a quarter of the revival price, at least 100 gold.
uint32_t recoveryPrice(uint32_t revivalPrice);

/// Whether gold pays price (a negative balance never does).
bool canPay(uint32_t price, int32_t gold);

/// The range of the non-zero enemy levels: "lo 〜 hi", or one number when they agree. The lowest starts at
/// 99, so levels above 99 still show 99 as the lowest. A list without levels shows "-".
std::string enemyLevelRange(const std::vector<SDataQuestEnemy>& enemies);

/// Quest buttons on one page of the quest chooser, and to one column.
inline constexpr int kQuestsPerPage = 18;
inline constexpr int kQuestsPerColumn = 3;
/// Pages the chooser needs for count quests (one, empty, for none).
int questPageCount(int count);

/// Where the chooser puts the index-th quest.
struct QuestSlot {
    int page = 0;
    int column = 0;
    int row = 0;
};
/// The slot of the index-th shown quest.
QuestSlot questSlot(int index);

}  // namespace zr::stagemap

namespace zr::stagemap {

/// The text of a price question: the localised question, the target's name, the price and the player's
/// gold, each caption on its own line and the parts a blank line apart.
std::string priceQuestion(const char* questionKey, const std::string& targetName, uint32_t price, int32_t gold);

}  // namespace zr::stagemap
