// The sequences of the loading kinds: application state (7), base package (3), battle downloads (1) and the
// battle preload (2), quest (4), shop (5) and reward (6) downloads. Each walks its `step`; the shared download
// chain (sign-in, versions, transfers) runs through stepDownloadChain.

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "game/actors/patterns/MngFixSkill.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Pool.h"
#include "game/common/Util.h"
#include "game/common/media/MngSpine.h"
#include "game/data/loading/LayerLoading.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"

namespace zr {
namespace {

constexpr const char* kLogTag = "LayerLoading";

// The result of the application-state node: maintenance, newest version and forced update.
ELayerLoadingResult decideState(const host::cloud::DataSnapshot* state) {
    // A null or absent node is logged, but the decision still goes on below.
    if (!state || !state->exists()) engine::logWarn(kLogTag, "the cloud has no application state; passing");
    const host::cloud::DataSnapshot none;
    // Both operands are const lvalues, so the reference binds without copying a snapshot. The
    // empty one takes the place of a null pointer, and the lookups below need no null checks of
    // their own.
    const host::cloud::DataSnapshot& s = state ? *state : none;
    const std::int64_t maintenance = s.child("maintenance").valueInt64();
    // Maintenance 1 is settled before the version is read, so it holds whatever version the app
    // has.
    if (maintenance == 1) return ELayerLoadingResultMaintenance;
    const std::string newest = s.child("version/new").valueText();
    const int compared = zrutil::Util::getIns()->checkAppVersion(zr_pif::Pif::getIns()->getAppVersion(), newest);
    // With maintenance 2 the version decides: comparison code 3 gets through with its own result,
    // and the other codes are turned away. Both branches return, so a forced update is not
    // reported while maintenance is 2.
    if (maintenance == 2) return compared == 3 ? ELayerLoadingResultDoneOldMaintenance : ELayerLoadingResultMaintenance;
    // Both conditions are needed for the update result. Comparison code 2 with a forced value of 0
    // still ends as done.
    if (compared == 2 && s.child("version/forced").valueInt64() != 0) return ELayerLoadingResultUpdate;
    return ELayerLoadingResultDone;
}

}  // namespace

// Runs one step per call and keeps its place in `step`: 0 and 1 prepare, 2 waits for the sign-in,
// 3 and 4 fetch the state node, 5 judges it. The setup calls start a request, and the matching rec
// calls are polled on later calls until they return true.
void LayerLoading::seqState(float dt) {
    switch (step) {
        case 0:
            zrutil::Util::getIns()->disableTouch(this);
            step = 1;
            break;
        case 1:
            setupAuth();
            step = 2;
            break;
        case 2:
            // While the answer is outstanding the step stays at 2, and endWhenWaitFails receives
            // the elapsed time on each of those calls.
            if (recAuth()) step = 3;
            else endWhenWaitFails(dt);
            break;
        case 3:
            setupDB("appstate_and");
            step = 4;
            break;
        case 4:
            if (recDB()) step = 5;
            else endWhenWaitFails(dt);
            break;
        case 5:
            // The step is set to -1 before the result is reported, so a further call lands in the
            // default case and cannot report a second time.
            step = -1;
            runDownloadEnd(decideState(cloud.dbSnapshot()));
            break;
        default:
            break;
    }
}

// Three passes share one download chain. Cases 0, 10 and 20 each fill the lists and set the step
// to 1, where stepDownloadChain takes over. The passes must stay in this order, because the later
// ones read records that the earlier ones downloaded.
void LayerLoading::seqPackage(float dt) {
    switch (step) {
        case 0:
            zrutil::Util::getIns()->disableTouch(this);
            buildPackagePass1();
            step = 1;
            return;
        case 10:
            buildPackagePass2();
            step = 1;
            return;
        case 20:
            buildPackagePass3();
            step = 1;
            return;
        case 100:
            // Step 100 can be reached twice. With the debug flag set it first branches to 200 for
            // the test files, and it ends the sequence once isTestDone has been set.
            if (Playdata::existIns() && Playdata::getIns()->getPdata().debugFlags[EDebugFlagTestFiles] &&
                !isTestDone) {
                step = 200;
            } else {
                step = -1;
                runDownloadEnd(ELayerLoadingResultDone);
            }
            return;
        case 200:
            setupDB("testfiles");
            step = 201;
            return;
        case 201:
            if (!recDB()) {
                endWhenWaitFails(dt);
                return;
            }
            getDBTestFiles(cloud.dbSnapshot());
            // The test list replaces dlFiles and starts again from index 0, because steps 202 and
            // 203 use the same index and list as the regular transfers.
            if (!testFiles.empty()) {
                dlIndex = 0;
                dlFiles = testFiles;
                setupDLStorage();
                setDLText("DL form TestServer...");
            }
            step = 202;
            return;
        case 202:
            // Steps 202 and 203 alternate, one file per round: 202 starts a transfer and 203 waits
            // for it. When dlIndex reaches the end of the list, the sequence goes back to step
            // 100.
            if (dlIndex < dlFiles.size()) {
                runDLStorage(true);
                step = 203;
            } else {
                // Without this flag step 100 would branch to 200 again and fetch the test files in
                // an endless loop.
                isTestDone = true;
                step = 100;
            }
            return;
        case 203:
            if (recDLStorage()) step = 202;
            else endWhenWaitFails(dt);
            return;
        default:
            break;
    }
    // Step numbers without a return above end up here, including the final -1, so
    // stepDownloadChain has to cope with that value as well. True means that the current pass has
    // finished.
    if (stepDownloadChain(dt)) {
        const int32_t passDone = dlPhase;
        dlPhase = passDone + 1;
        // The finished pass selects the next one: dlPhase 0 leads to step 10, 1 to step 20, and 2
        // to step 100.
        step = passDone == 0 ? 10 : passDone == 1 ? 20 : 100;
        clearDLInfo();
    }
}

// Has the same three-pass shape as seqPackage, but it shows the loading letters first, builds the
// lists from the quest in variables.num2 and has no test-file branch.
void LayerLoading::seqGameDL(float dt) {
    switch (step) {
        case 0:
            zrutil::Util::getIns()->disableTouch(this);
            viewLoading();
            buildGamePass1();
            step = 1;
            return;
        case 10:
            buildGamePass2();
            step = 1;
            return;
        case 20:
            buildGamePass3();
            step = 1;
            return;
        // The third pass comes out here and moves on to 100, so the result is reported one call
        // later than the end of the downloads.
        case 30:
            step = 100;
            return;
        case 100:
            step = -1;
            runDownloadEnd(ELayerLoadingResultDone);
            return;
        default:
            break;
    }
    if (stepDownloadChain(dt)) {
        // The total is written before clearDLInfo, while dlIndex and dlFiles still describe the
        // pass that has just finished.
        setDLTotal(dlIndex, static_cast<uint32_t>(dlFiles.size()));
        const int32_t passDone = dlPhase;
        dlPhase = passDone + 1;
        step = passDone == 0 ? 10 : passDone == 1 ? 20 : 30;
        clearDLInfo();
    }
}

// Downloads nothing. It waits for the letter animation, preloads and then reports. The elapsed
// time is not used, since the wait ends through isLoadingDone.
void LayerLoading::seqGameMain(float) {
    switch (step) {
        case 0:
            // The flag must be cleared before viewLoading, because the last letter's callback sets
            // it and step 1 waits for that change.
            isLoadingDone = false;
            zrutil::Util::getIns()->disableTouch(this);
            viewLoading();
            step = 1;
            break;
        case 1:
            if (isLoadingDone) step = 2;
            break;
        case 2:
            // Has a step to itself after the animation, so the long frame does not interrupt the
            // letters.
            preloadBattle();
            step = 3;
            break;
        case 3:
            step = -1;
            runDownloadEnd(ELayerLoadingResultDone);
            break;
        default:
            break;
    }
}

// The battle preload: the heroes', enemies' and options' skeleton data into the cache and the particle
// systems of the main weapon and of the enemies' attacks into the pool, all in this one frame. A file that is
// not there is logged and skipped; the battle then builds that body on first use.
void LayerLoading::preloadBattle() {
    CmUtil* data = CmUtil::getIns();
    const auto skeleton = [](const std::string& base) {
        if (!mng_spine::MngSpine::getIns()->getSpineSkeletonData(base + ".atlas", base + ".json")) {
            engine::logWarn("preload", "no skeleton data for " + base + ", skipped");
        }
    };
    const auto particles = [data](uint32_t skill, uint32_t count) {
        const SDataSkill* record = data->getDataSkill(skill);
        // Skills drawn in some other way have no particle file, so they return without a warning.
        if (!record || record->image != EImage::Ps) return;
        const std::string file = "ps_" + record->name + ".plist";
        Pool::getIns()->initParticleSystemQuad(file, count);
        if (Pool::getIns()->getCount(file) == 0) engine::logWarn("preload", "no particle system " + file + ", skipped");
    };

    for (uint32_t n = 1; n <= 4; ++n) {
        const SDataHero* hero = data->getDataHero(n);
        if (hero && hero->image == EImage::Spine) skeleton("hero_no" + std::to_string(n));
    }

    if (const SDataWeapon* record = data->getDataWeapon(Playdata::getIns()->getPdata().hero.weapon)) {
        // Works on a copy, which keeps the attack lists unchanged while particles() asks the same
        // CmUtil for skill records.
        const SDataWeapon weapon = *record;
        // The pool size depends on the position of the attack, and the third entry serves all
        // later positions. A weapon with four shots asks for 9, 3, 2 and 2 systems, and one with
        // four fight attacks for 3, 2, 1 and 1.
        const uint32_t shotCounts[] = {9, 3, 2};
        const uint32_t fightCounts[] = {3, 2, 1};
        for (size_t i = 0; i < weapon.shot.attack.size(); ++i) {
            const uint32_t skill = weapon.shot.attack[i].skill;
            // An empty slot is skipped but still counts as a position, so the attacks after it
            // keep their own pool size.
            if (skill != 0) particles(skill, shotCounts[std::min<size_t>(i, 2)]);
        }
        for (size_t i = 0; i < weapon.fight.attack.size(); ++i) {
            const uint32_t skill = weapon.fight.attack[i].skill;
            if (skill != 0) particles(skill, fightCounts[std::min<size_t>(i, 2)]);
        }
    }

    const uint32_t questNo = MngGame::getIns()->getGame().questNo;
    // Quest number 0 stops here, after the heroes and the weapon have been prepared.
    if (questNo == 0) return;
    const SDataQuest* questRecord = data->getDataQuest(questNo);
    if (!questRecord) return;
    const SDataQuest quest = *questRecord;
    zrutil::Util* util = zrutil::Util::getIns();
    zrutil::NumberList met;
    for (const SDataQuestEnemy& entry : quest.enemies) {
        if (util->isDuplexNo(met, entry.no)) continue;
        // Noted before the record lookup, so an enemy without a record is not looked up again when
        // the quest lists it a second time.
        met.push_back(entry.no);
        const SDataEnemy* enemyRecord = data->getDataEnemy(entry.no);
        if (!enemyRecord) continue;
        const SDataEnemy enemy = *enemyRecord;
        if (enemy.image == EImage::Spine) skeleton("enemy_no" + std::to_string(entry.no));
        // This list starts empty for each enemy. A skill is prepared once per enemy number, and
        // two enemies that share it each ask for it.
        zrutil::NumberList skills;
        const auto prepare = [&](uint32_t skill) {
            if (skill == 0 || util->isDuplexNo(skills, skill)) return;
            particles(skill, 3);
            skills.push_back(skill);
        };
        for (const SDataEnemyAttack& attack : enemy.attacks) {
            prepare(attack.skill);
            // The record a chosen-shot attack fires is named by the enemy's actions.
            for (uint32_t chosen : MngFixSkill::chosenSkills(enemy, attack)) prepare(chosen);
        }
    }

    // Enemy and option numbers share this list. Without the clear, option 5 would be skipped
    // whenever enemy 5 had been met.
    met.clear();
    for (const SDropItem& drop : quest.item.option) {
        if (util->isDuplexNo(met, drop.no)) continue;
        met.push_back(drop.no);
        data->getDataOption(drop.no);
        skeleton("option_no" + std::to_string(drop.no));
    }
}

// Step 0 lists the thumbnail and the sub-quest archives, stepSinglePass downloads them, and step
// 100 reads them to set the starting states.
void LayerLoading::seqQuest(float dt) {
    CmUtil* data = CmUtil::getIns();
    const uint32_t questNo = variables.num2;
    switch (step) {
        case 0: {
            zrutil::Util::getIns()->disableTouch(this);
            zrutil::Util* util = zrutil::Util::getIns();
            addDownloadFilepath("UI/Map/Thumbnail/thumb_map_no" + util->toString(int(questNo)) + ".png");
            if (const SDataQuest* quest = data->getDataQuest(questNo)) {
                for (uint32_t sub : quest->sub) addDownloadFilepath("Quest/quest_no" + util->toString(int(sub)) + ".atc");
            }
            step = 1;
            return;
        }
        case 100: {
            // The sub-quests' archives have just arrived: only now may their records be read.
            Playdata* playdata = Playdata::getIns();
            if (const SDataQuest* quest = data->getDataQuest(questNo)) {
                // The sub-quest numbers are copied because the loop fetches further quest records
                // while walking them.
                const std::vector<uint32_t> subs = quest->sub;
                for (uint32_t sub : subs) {
                    // A state other than 0 is kept, so running this again does not reset a
                    // sub-quest's progress. A sub-quest whose record cannot be read gets None.
                    if (playdata->getQuestState(sub) != 0) continue;
                    const SDataQuest* subQuest = data->getDataQuest(sub);
                    playdata->setQuestState(sub, subQuest ? subQuest->view.state : EQuestState::None);
                }
            }
            step = -1;
            runDownloadEnd(ELayerLoadingResultDone);
            return;
        }
        default:
            break;
    }
    stepSinglePass(dt);
}

// Lists one shop's files in a single pass. The enemy and gacha files come first and are requested
// even when the shop has no record.
void LayerLoading::seqShop(float dt) {
    switch (step) {
        case 0: {
            zrutil::Util::getIns()->disableTouch(this);
            zrutil::Util* util = zrutil::Util::getIns();
            const std::string enemy = "Character/Enemy/enemy_no" + util->toString(1030);
            for (const char* ext : {".atlas", ".json", ".png", ".atc"}) addDownloadFilepath(enemy + ext);
            addDownloadFilepath("UI/Gacha/ui_gacha.plist");
            addDownloadFilepath("UI/Gacha/ui_gacha.pvr.ccz");
            if (const SDataShop* shop = CmUtil::getIns()->getDataShop(variables.num2)) {
                const SDataShop copy = *shop;
                const auto addItems = [&](const std::vector<SDataShopItem>& items, const std::string& prefix) {
                    for (const SDataShopItem& item : items) {
                        // The condition is tested while the list is built, so an item that is
                        // still locked is left out of this download.
                        if (isDLCondition(item.condition)) {
                            addDownloadFilepath(prefix + util->toString(int(item.no)) + ".atc");
                        }
                    }
                };
                addItems(copy.weapons, "Item/Weapon/weapon_no");
                addItems(copy.armors, "Item/Armor/armor_no");
                addItems(copy.parts, "Item/Parts/parts_no");
                addItems(copy.tools, "Item/Tool/tool_no");
                // Gacha parts carry no condition here and are listed without a check.
                for (uint32_t parts : copy.gacha.parts) {
                    addDownloadFilepath("Item/Parts/parts_no" + util->toString(int(parts)) + ".atc");
                }
            }
            step = 1;
            return;
        }
        case 100:
            step = -1;
            runDownloadEnd(ELayerLoadingResultDone);
            return;
        default:
            break;
    }
    stepSinglePass(dt);
}

void LayerLoading::seqResult(float dt) {
    switch (step) {
        case 0: {
            zrutil::Util::getIns()->disableTouch(this);
            // Field num2 selects the item category. Other values give a null prefix, and the list
            // then stays empty while the chain still runs to its end.
            const char* prefix = variables.num2 == 1   ? "Item/Weapon/weapon_no"
                                 : variables.num2 == 2 ? "Item/Armor/armor_no"
                                 : variables.num2 == 3 ? "Item/Parts/parts_no"
                                                       : nullptr;
            if (prefix) {
                for (int no : variables.nums) addDownloadFilepath(prefix + zrutil::Util::getIns()->toString(no) + ".atc");
            }
            step = 1;
            return;
        }
        case 100:
            step = -1;
            runDownloadEnd(ELayerLoadingResultDone);
            return;
        default:
            break;
    }
    stepSinglePass(dt);
}

// Drives the chain for the quest, shop and reward sequences, which need one pass. When the chain
// finishes it sets step 100, so each caller must have a case 100 that reports the result.
void LayerLoading::stepSinglePass(float dt) {
    if (stepDownloadChain(dt)) {
        ++dlPhase;
        clearDLInfo();
        step = 100;
    }
}

}  // namespace zr
