/*
 * Drives a small state machine on `seq` and `step`: every update goes to at most one handler,
 * sequence 0 passes on to 2, and sequence 2 builds the following scene and swaps it in. The shared
 * sheet is requested in the constructor, before init or any update runs. Developer settings are
 * read only from save data that already exists, so without it the run goes to the title with the
 * statistics off.
 */
#include "game/app/SceneBoot.h"

#include <algorithm>

#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/battle/scene/SceneGame.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/title/SceneTitle.h"

namespace zr {

SceneBoot::SceneBoot() {
    // A missing sheet is the loader's to report; the dialogs then draw without their frames.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist, kSheetTexture);
}

engine::Scene* SceneBoot::createScene() { return createSceneOf<SceneBoot>(); }

bool SceneBoot::init() {
    if (!SceneBase::init()) return false;
    // existIns is tested first, so the flag is read only when there is save data to hold it;
    // otherwise the statistics are switched off.
    const bool stats = Playdata::existIns() && Playdata::getIns()->getPdata().debugFlags[EDebugFlagFrameStats];
    engine::Director::getInstance()->setDisplayStats(stats);
    return true;
}

void SceneBoot::update(float dt) {
    SceneBase::update(dt);
    switch (seq) {
        case 0: seqInit(dt); break;
        case 2: seqNext(dt); break;
        default: break;
    }
}

void SceneBoot::seqInit(float) {
    if (step == 0) setSeq(2);
}

// With 30 quests, quest 7 gives quest 7 on stage 7. Quest 105, listed in the sub-quests of quest
// 12, gives quest 105 on stage 12, and if several quests list it the lowest number wins. Quest 0
// passes the first test as well and leaves both numbers 0.
SGame SceneBoot::forcedStartGame(uint32_t forcedQuest, uint32_t maxQuest, const QuestLookup& quest) {
    SGame game;
    game.questNo = forcedQuest;
    if (forcedQuest <= maxQuest) {
        game.stageNo = forcedQuest;
        return game;
    }
    game.stageNo = 1;
    for (uint32_t no = 1; no <= maxQuest; ++no) {
        // An empty lookup or a missing record counts as no match, so the search goes on and stage
        // 1 stands if nothing is found.
        const SDataQuest* record = quest ? quest(no) : nullptr;
        if (record && std::find(record->sub.begin(), record->sub.end(), forcedQuest) != record->sub.end()) {
            game.stageNo = no;
            break;
        }
    }
    return game;
}

void SceneBoot::seqNext(float) {
    if (step != 0) return;
    engine::Scene* next = nullptr;
    // The save data exists here only when something created it earlier in the run (the developer menus):
    // at the first launch the title always follows.
    if (Playdata::existIns() && Playdata::getIns()->getPdata().debugFlags[EDebugFlagForcedStart]) {
        const SPlaydataBody& pdata = Playdata::getIns()->getPdata();
        const auto forced = static_cast<uint32_t>(pdata.debugValues[EDebugValueForcedStartQuest]);
        CmUtil* util = CmUtil::getIns();
        // Without the setting record the quest count is 0, so a non-zero forced quest skips the
        // search and starts on stage 1.
        const SDataSetting* setting = util->getDataSetting(1);
        SGame game = forcedStartGame(forced, setting ? setting->quest : 0,
                                     [util](uint32_t no) { return util->getDataQuest(no); });
        next = SceneGame::createScene(game);
    } else {
        next = SceneTitle::createScene();
    }
    engine::Director::getInstance()->replaceScene(next);
    // Closes the guard at the top, so another update of this scene cannot build and hand over a
    // second one.
    step = -1;
}

}  // namespace zr
