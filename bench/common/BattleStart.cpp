#include "bench/common/BattleStart.h"

#include <cstdio>

#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace benchsupport {

zr::MngGame* startQuestOneBattle(SampleContent& content, engine::Harness& harness) {
    // The package laid out as the game installs it, under the built cloud folder standing for app storage,
    // and found through the game's own search-path list.
    zr::SCmUtilPathEnv env;
    env.appStoragePath = (content.build() / "cloud").string() + "/";
    env.japanese = zrutil::Util::isDeviceJapanese();
    content.useGamePaths(zr::CmUtil::buildSearchPath(env));
    zr::Playdata* playdata = zr::Playdata::getIns();
    for (int flag : {14, 27, 28, 29}) playdata->setEventFlag(static_cast<zr::EEventFlag>(flag), true);
    // Quest 1 cleared before, with seen scenes skipped: its start scene does not hold up the play.
    playdata->setQuestClear(1, 1);
    playdata->setEventSkip(true);

    zr::SGame game{1, 1, nullptr, {}};
    engine::Scene* engineScene = zr::SceneGame::createScene(game);
    auto* battle = dynamic_cast<zr::SceneGame*>(engineScene->getChildren().at(1));
    battle->setSeq(99);  // the sample content is local: no downloads
    harness.run(engineScene);
    zr::MngGame* mng = zr::MngGame::getIns();
    mng->init(battle->getGame());
    mng->setStamina(100);  // a full planet, whatever the scratch save holds: the frame stays in play
    battle->setSeq(2);
    for (int i = 0; i < 600 && mng->getMngGameState() != zr::EMngGameState::Play; ++i) harness.step();
    if (mng->getMngGameState() != zr::EMngGameState::Play) {
        std::fprintf(stderr, "the battle did not reach play (state %d)\n", static_cast<int>(mng->getMngGameState()));
        return nullptr;
    }
    return mng;
}

void keepInPlay(zr::MngGame* mng) {
    if (zr::Hero* hero = mng->getHero()) {
        hero->clearDamage();
        // A level-up resets the maximum: it is raised again in every frame.
        hero->getStatusMax().hp = 1000000000;
        hero->setHP(hero->getStatusMax().hp);
    }
    mng->setStamina(100);
}

zr::SDataEnemy sampleEnemyRecord() {
    if (const zr::SDataEnemy* data = zr::CmUtil::getIns()->getDataEnemy(1)) return *data;
    zr::SDataEnemy data;
    data.no = 1;
    data.image = zr::EImage::Spine;
    data.level = 1;
    return data;
}

size_t liveEnemies(zr::MngGame* mng) {
    size_t live = 0;
    for (zr::Enemy* e : mng->enemyList) live += e->getStatusNow().hp > 0 && !e->getDeathFlag();
    return live;
}

}  // namespace benchsupport
