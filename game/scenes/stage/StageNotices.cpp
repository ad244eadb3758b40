/*
 * Chooses the one-time notice the stage map owes the player by testing saved progress against
 * event flags in a fixed order. dueNotice only reads the flags, so it returns the same notice
 * until its flag is set or its condition ends. The pointers it returns refer to constants that
 * live for the whole run.
 */
#include "game/scenes/stage/StageNotices.h"

namespace zr::stagemap {
namespace {

bool flag(int32_t n) { return Playdata::getEventFlag(static_cast<EEventFlag>(n)); }

bool anyDestroyed(Playdata& playdata) {
    for (const auto& [no, quest] : playdata.getPdata().quests) {
        if (quest.state == static_cast<uint32_t>(EQuestState::Destroy)) return true;
    }
    return false;
}

// Quest 0 is the opening story: no battle clears it, so its notice greets every new save.
constexpr Notice kStart{"text_1st_stage_start", 24, false};
constexpr Notice kQuest1{"text_quest1_start", 19, false};
constexpr Notice kQuest2{"text_quest2_start", 20, false};
constexpr Notice kQuest3{"text_quest3_clear", 21, false};
constexpr Notice kQuest7{"text_quest7_clear", 22, false};
constexpr Notice kStageClear{"text_1st_stage_clear", 23, false};
constexpr Notice kReview{"text_please_review", 26, true};
constexpr Notice kDestroyed{"text_planet_destory", 18, false};

}  // namespace

const Notice* dueNotice(Playdata& playdata) {
    const auto cleared = [&](uint32_t q) { return playdata.getQuestClear(q) > 0; };
    if (playdata.getQuestClear(0) == 0 && !flag(kStart.flag)) return &kStart;
    // Flag 1 marks the opening story as seen, so this hint waits for the story and not for a
    // battle.
    if (flag(1) && !flag(kQuest1.flag)) return &kQuest1;
    if (cleared(1) && !flag(kQuest2.flag)) return &kQuest2;
    if (cleared(3) && !flag(kQuest3.flag)) return &kQuest3;
    if (cleared(7) && !flag(kQuest7.flag)) return &kQuest7;
    if (cleared(10) && !flag(kStageClear.flag)) return &kStageClear;
    if (cleared(103) && !flag(kReview.flag)) return &kReview;
    // The flag comes first to spare the walk through the saved quests once this notice has been
    // closed.
    if (!flag(kDestroyed.flag) && anyDestroyed(playdata)) return &kDestroyed;
    return nullptr;
}

}  // namespace zr::stagemap
