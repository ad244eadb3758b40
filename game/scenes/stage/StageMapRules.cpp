/*
 * Works out the numbers and texts behind the stage map and its quest windows. Records and clear
 * counts come in through callbacks, so the rules run without a scene; priceQuestion alone fetches
 * localised texts. A limit from scrollLimit fits clampScroll, which knows the same marker for no
 * limit.
 */
#include "game/scenes/stage/StageMapRules.h"

#include <algorithm>

namespace zr::stagemap {

int scrollLimit(const std::vector<uint32_t>& stageQuests, const std::function<uint32_t(uint32_t)>& clearCount,
                const std::function<const SDataQuest*(uint32_t)>& record) {
    for (uint32_t no : stageQuests) {
        if (clearCount(no) != 0) continue;
        const SDataQuest* quest = record(no);
        if (!quest) return 0;  // an unreadable record: keep the map where it starts
        // With view x 1500 and scale 2 this gives 1500 - 1136 + 20 = 384.
        const float limit = (static_cast<float>(quest->view.x) - kScreenWidth) + quest->view.scale * 10.0f;
        // The floor of 0 also keeps a result of -1 from being read as kNoScrollLimit.
        return std::max(0, static_cast<int>(limit));
    }
    return kNoScrollLimit;
}

float clampScroll(float currentX, float newX, int limit) {
    if (limit != kNoScrollLimit && newX + static_cast<float>(limit) < 0.0f) return -static_cast<float>(limit);
    // This bound follows the current position: at currentX -100 it is 128 - 7 + 100 = 221, so a
    // newX of -250 that passed the limit check becomes -221.
    const float background = kBackgroundOffset + kBackgroundRatio * currentX - currentX;
    if (background + newX < 0.0f) return -background;
    return newX < 0.0f ? newX : 0.0f;
}

uint32_t stageNoOf(uint32_t n, uint32_t questMax, const std::function<const SDataQuest*(uint32_t)>& record) {
    if (n <= questMax) return n;
    for (uint32_t planet = 1; planet <= questMax; ++planet) {
        const SDataQuest* quest = record(planet);
        // Planets without a record are skipped, and the lowest number wins if several list the
        // quest.
        if (quest && std::find(quest->sub.begin(), quest->sub.end(), n) != quest->sub.end()) return planet;
    }
    return 1;
}

// Integer division: 500 gives 125, while 399 gives 99 and is raised to 100.
uint32_t recoveryPrice(uint32_t revivalPrice) { return std::max<uint32_t>(100, revivalPrice / 4); }

// The sign is tested first because a negative balance cast to unsigned would look like a huge
// fortune.
bool canPay(uint32_t price, int32_t gold) { return gold >= 0 && price <= static_cast<uint32_t>(gold); }

std::string enemyLevelRange(const std::vector<SDataQuestEnemy>& enemies) {
    uint32_t lowest = 99;
    uint32_t highest = 0;
    for (const SDataQuestEnemy& enemy : enemies) {
        if (enemy.level == 0) continue;
        lowest = std::min(lowest, enemy.level);
        highest = std::max(highest, enemy.level);
    }
    // No level was counted, so lowest still holds its starting 99 and must not be shown.
    if (highest == 0) return "-";
    if (lowest == highest) return std::to_string(lowest);
    return std::to_string(lowest) + " \xE3\x80\x9C " + std::to_string(highest);
}

int questPageCount(int count) {
    if (count < kQuestsPerPage) return 1;
    // Rounds up: 18 quests give 35 / 18 = 1 page, 19 give 36 / 18 = 2.
    return (count + kQuestsPerPage - 1) / kQuestsPerPage;
}

// Slots fill down a column first: index 22 is page 1, fourth after the page's first, so column 1,
// row 1.
QuestSlot questSlot(int index) {
    const int onPage = index % kQuestsPerPage;
    return QuestSlot{index / kQuestsPerPage, onPage / kQuestsPerColumn, onPage % kQuestsPerColumn};
}

}  // namespace zr::stagemap

#include "game/common/Util.h"

namespace zr::stagemap {

std::string priceQuestion(const char* questionKey, const std::string& targetName, uint32_t price, int32_t gold) {
    zrutil::Util* util = zrutil::Util::getIns();
    const std::string unit = util->getLocalized("unit_gold");
    return util->getLocalized(questionKey) + "\n\n" + util->getLocalized("word_target") + "\n" + targetName + "\n\n" +
           util->getLocalized("word_gold_to_pay") + "\n" + std::to_string(price) + " " + unit + "\n\n" +
           util->getLocalized("text_gold_now") + "\n" + std::to_string(gold) + " " + unit;
}

}  // namespace zr::stagemap
