// Bosses: when the entries trigger (defeats, play time without pauses, the kill target), the banner that
// waits for the boss before it, the entrance, the pinch, the transformation and the end booked once.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/battle/banners/LayerGameTitle.h"
#include "game/events/LayerEvent.h"
#include "host/DefaultSecrets.h"
#include "tests/game/battle/flow/BattleBossSupport.h"

namespace {

using bosstest::BossFixture;
using zr::Boss;
using zr::EEnemyType;
using zr::EMngGameState;
using zr::MngGame;

// Calls the battle manager's boss steps by hand and checks what each one returns and leaves
// behind. playWith() builds a battle from quest XML, runBossTrigger() moves due entries into
// bossEntryList and bossQueue and puts up the banner, and the banner's callback adds the boss.
// runBossStandby(), runBossDeath() and runBossDeadEnd() then take that boss through its fight to
// its end, which frees the queue for the next one. Both lists hold an entry's index in the quest,
// counted from 0, not the enemy's number. MngGame is a singleton, so a second battle within a test
// needs the first one destroyed.
class BossFlow : public BossFixture {};

TEST_F(BossFlow, EachKindTriggersOnItsOwnCountAndTheQueueKeepsTheOrder) {
    // Entry 0 has no type and is the ordinary enemy; its num of 3 is the kill target read back
    // from mng->enemies. Entries 1 to 3 share enemy number 1, so the lists below can tell them
    // apart by index alone.
    MngGame* mng = playWith(R"(<enemy no="1" num="3"/><enemy no="1" type="kill" value="10"/>
        <enemy no="1" type="time" value="60"/><enemy no="1" type="last" value="0"/>)");
    ASSERT_EQ(mng->enemies, 3u);
    EXPECT_FALSE(mng->runBossTrigger());

    // The kill entry reads enemyOutMap, while the last boss waits for enemyKillMap, so ten defeats
    // here do not also meet the target of 3.
    mng->enemyOutMap[0] = 9;
    EXPECT_FALSE(mng->runBossTrigger()) << "nine defeats";
    mng->enemyOutMap[0] = 10;
    zr::Sound::getIns()->play(static_cast<zr::ESoundBgm>(4), true);
    EXPECT_TRUE(mng->runBossTrigger()) << "ten defeats of any kind: the banner ends the tick";
    EXPECT_TRUE(mng->bossTitle);
    ASSERT_NE(mng->layerChild(4, zr::LayerGameTitle::kTagLayer), nullptr);
    EXPECT_EQ(music(), zr::ESoundBgmNone) << "the banner stops the music";

    // 59 s before the pause and 1 s after it make the 60 s of the time entry. Were the 30 s
    // between onExit() and onEnter() counted, the clock would stand at 89 s and the entry would be
    // in the list too early.
    engine::Clock::advanceMs(59000);
    mng->onExit();  // half a minute in the pause does not count
    engine::Clock::advanceMs(30000);
    mng->onEnter();
    EXPECT_FALSE(mng->runBossTrigger());
    EXPECT_EQ(mng->bossEntryList.size(), 1u) << "59 s of play";
    engine::Clock::advanceMs(1000);
    // False means that no new banner went up, not that nothing triggered: entry 2 is due now and
    // waits in the queue.
    EXPECT_FALSE(mng->runBossTrigger()) << "queued behind the first boss: no second banner";

    mng->enemyKillMap[0] = 3;
    EXPECT_FALSE(mng->runBossTrigger());
    EXPECT_EQ(mng->bossEntryList, (std::vector<uint32_t>{1, 2, 3})) << "the last boss comes once the target is met";
    EXPECT_EQ(mng->bossQueue, (std::deque<uint32_t>{1, 2, 3}));
    EXPECT_FALSE(mng->runBossTrigger());
    EXPECT_EQ(mng->bossEntryList.size(), 3u) << "an entry triggers once";
}

// A value of 0 makes both entries due at once, so it is the queue alone that holds the second boss
// back.
TEST_F(BossFlow, TheSecondBossIsAnnouncedOnlyAfterTheFirstOnesEnd) {
    MngGame* mng = playWith(R"(<enemy no="1" type="kill" value="0"/><enemy no="2" type="kill" value="0"/>)");
    EXPECT_TRUE(mng->runBossTrigger());
    EXPECT_FALSE(mng->runBossTrigger());
    seconds(1.6f);  // the banner calls back
    ASSERT_EQ(mng->enemyList.size(), 1u);
    auto* first = dynamic_cast<Boss*>(mng->enemyList.at(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getData().no, 1u);
    EXPECT_FALSE(mng->runBossTrigger()) << "the first boss is under way";
    seconds(0.5f);  // the banner slides away at 2 s
    EXPECT_EQ(mng->layerChild(4, zr::LayerGameTitle::kTagLayer), nullptr);

    // Books the end of a boss that was not killed. This takes its entry off the queue and raises
    // the dead count but leaves it in enemyList, hence the two enemies expected further down.
    EXPECT_FALSE(mng->runBossDeadEnd(first)) << "not a last boss: removed as every enemy";
    EXPECT_EQ(mng->bossQueue, (std::deque<uint32_t>{1}));
    EXPECT_EQ(mng->getDeadBossCnt(), 1u);
    EXPECT_TRUE(mng->runBossTrigger()) << "the next boss is announced";
    seconds(1.6f);
    ASSERT_EQ(mng->enemyList.size(), 2u);
    EXPECT_EQ(mng->enemyList.at(1)->getData().no, 2u);
}

TEST_F(BossFlow, ABossWalksInInvincibleAndStartsThreeSecondsLater) {
    MngGame* mng = playWith(R"(<enemy no="1" type="kill" value="0" level="5"/><enemy no="1" type="time" value="0"/>)");
    // addBoss() takes the entry's index and skips the trigger and the banner.
    mng->addBoss(0);
    mng->addBoss(1);
    harness->step(2);
    ASSERT_EQ(mng->enemyList.size(), 2u);
    auto* boss = dynamic_cast<Boss*>(mng->enemyList.at(0));
    ASSERT_NE(boss, nullptr);
    const zr::SDataEnemy& data = boss->getData();
    EXPECT_EQ(data.level, 5u);
    EXPECT_EQ(mng->enemyList.at(1)->getData().level, 1u) << "level 0: the hero's";
    EXPECT_EQ(data.status.hp, 400u);
    EXPECT_EQ(data.status.atk, 12u);
    EXPECT_EQ(data.status.def, 6u);
    EXPECT_EQ(data.exp, 100u);
    EXPECT_EQ(data.gold, 35u);
    EXPECT_EQ(boss->getEnemyType(), EEnemyType::Kill);
    EXPECT_EQ(mng->enemyFieldMap[0], 1u);
    EXPECT_TRUE(boss->getInvincible());
    EXPECT_FALSE(boss->getStart());
    EXPECT_GT(boss->getPositionX(), 1336.0f) << "it walks in from the right";
    EXPECT_EQ(music(), static_cast<zr::ESoundBgm>(8)) << "its own music in play";
    // runBossStandby() hands the attack interval back through cycle, and returns false until the
    // boss has started and stands at its post.
    float cycle = 0;
    EXPECT_FALSE(mng->runBossStandby(boss, cycle)) << "not started, not at its post";

    seconds(2.9f);
    EXPECT_FALSE(boss->getStart());
    seconds(0.3f);
    EXPECT_TRUE(boss->getStart());
    EXPECT_FALSE(boss->getInvincible());
    EXPECT_NE(boss->getActionTime(), 0u);
    EXPECT_FLOAT_EQ(boss->getPositionX(), 850.0f);
}

// The pinch is judged from the gauge; the boss's own hp is left alone here. The limit is strict:
// 30 of 100 keeps the interval of 4, 29 halves it to 2.
TEST_F(BossFlow, BelowThirtyPercentOfItsGaugeABossActsTwiceAsOftenToThePinchMusic) {
    MngGame* mng = playWith(R"(<enemy no="1" type="kill" value="0"/>)");
    Boss* boss = enterBoss(mng, 0);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(boss->getStart());
    boss->setBossAttackCyc(4.0f);
    struct Case {
        uint32_t value;
        float cycle;
        zr::ESoundBgm music;
        size_t started;  // music started by this visit
    };
    zr::LayerGauge* gauge = addBossGauge(mng, 30, 100);
    ASSERT_NE(gauge, nullptr);
    for (const Case& k : {Case{30, 4.0f, static_cast<zr::ESoundBgm>(8), 0}, Case{29, 2.0f, static_cast<zr::ESoundBgm>(14), 1},
                          Case{29, 2.0f, static_cast<zr::ESoundBgm>(14), 0}}) {
        gauge->setGauge(k.value, false, false);
        // Emptying the journal before the visit makes getPlayedMusic() count just what this visit
        // starts, so the second round at 29 must give 0.
        engine::AudioEngine::getInstance()->clearJournal();
        float cycle = 0;
        ASSERT_TRUE(mng->runBossStandby(boss, cycle));
        EXPECT_FLOAT_EQ(cycle, k.cycle) << k.value;
        EXPECT_EQ(music(), k.music) << k.value;
        EXPECT_EQ(engine::AudioEngine::getInstance()->getPlayedMusic().size(), k.started) << "started once, not restarted";
    }
    boss->setPositionX(851);
    float cycle = 0;
    EXPECT_FALSE(mng->runBossStandby(boss, cycle)) << "off its post";
}

// Follows one entry through two bodies. The first death swaps the body and counts nothing; the
// second is the real end. Type, drop table, position and field count pass to the second body, so
// the entry counts as one boss.
TEST_F(BossFlow, ATransformingBossIsRevivedAndReplacedAfterItsKillSceneAndItsEndIsBookedOnce) {
    MngGame* mng = playWith(R"(<enemy no="1" type="last" value="0"><event type="kill" no="32"/>
        <trf type="kill" no="2" level="3"/><item><weapon no="3" rate="100"/></item></enemy>)");
    // The trigger is skipped, so its traces are set by hand: the last boss's end has to clear
    // both.
    mng->bossQueue.push_back(0);
    mng->bossTitle = true;
    Boss* boss = enterBoss(mng, 0);
    ASSERT_NE(boss, nullptr);
    // A weak reference shows when the gauge dies without keeping it alive; a raw pointer would
    // dangle after the fade.
    engine::WeakRef<zr::LayerGauge> oldGauge(addBossGauge(mng, 0, 400));
    ASSERT_NE(oldGauge.get(), nullptr);
    boss->forceDeath();
    harness->step(1);

    EXPECT_TRUE(mng->runBossDeath(boss)) << "it transforms: no reward, count or drops";
    EXPECT_EQ(boss->getSeqChar(), zr::Char::kCharSeqStandby) << "revived";
    EXPECT_EQ(boss->getStatusNow().hp, boss->getStatusMax().hp);
    EXPECT_EQ(mng->gauge(MngGame::kTagBossGauge), nullptr) << "the old gauge fades out untagged, making way for a new one";
    ASSERT_NE(oldGauge.get(), nullptr);
    EXPECT_EQ(oldGauge->getGauge(), 0u);
    seconds(0.9f);
    EXPECT_TRUE(mng->enemyList.contains(boss)) << "the kill scene plays first";
    seconds(0.3f);
    EXPECT_EQ(oldGauge.get(), nullptr) << "gone once its frame has faded";
    ASSERT_EQ(mng->enemyList.size(), 1u);
    auto* next = dynamic_cast<Boss*>(mng->enemyList.at(0));
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, boss);
    EXPECT_EQ(next->getData().no, 2u);
    EXPECT_EQ(next->getData().level, 3u);
    EXPECT_EQ(next->getParentEnemy(), boss);
    EXPECT_EQ(next->getEnemyType(), EEnemyType::Last);
    EXPECT_EQ(next->getBossDropItem().weapon.size(), 1u) << "it takes over the drop table";
    EXPECT_FALSE(next->isVisible()) << "hidden until a story scene shows the field again";
    EXPECT_EQ(boss->getParent(), nullptr);
    EXPECT_FLOAT_EQ(next->getPositionX(), 850.0f) << "it stands where the old one stood";
    EXPECT_TRUE(next->getStart());
    EXPECT_EQ(mng->enemyFieldMap[0], 1u) << "the entry keeps the one the first boss added";

    next->forceDeath();
    // The transformation happens once: the second body comes from the same entry, yet its death
    // returns false.
    EXPECT_FALSE(mng->runBossDeath(next)) << "a transformed boss is defeated";
    EXPECT_EQ(next->getState(), zr::Enemy::kDown) << "a last boss lies down";
    // True keeps the last boss in place, where the kill boss of the earlier test got false. It may
    // therefore be asked again on later frames, and the booking must not repeat.
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(mng->runBossDeadEnd(next)) << "it stays for the clear";
    EXPECT_TRUE(mng->bossQueue.empty());
    EXPECT_FALSE(mng->bossTitle);
    EXPECT_TRUE(mng->lastBossDead);
    EXPECT_EQ(mng->getDeadBossCnt(), 1u) << "booked once, however long it stays";
}

// The state changes 1 s into the entrance, before the start at 3 s. By 5 s the boss has started
// and its pop event would be due, but it must neither open a layer nor overwrite the end state.
TEST_F(BossFlow, ABossThatStartsAfterTheBattleEndedPlaysNoSceneAndTheEndStands) {
    for (EMngGameState end : {EMngGameState::Clear, EMngGameState::Destroy, EMngGameState::GameOver}) {
        SCOPED_TRACE(static_cast<int>(end));
        MngGame::destroyIns();
        MngGame* mng = playWith(R"(<enemy no="1" type="time" value="0"><event type="pop" no="31"/></enemy>)");
        mng->addBoss(0);
        seconds(1.0f);
        mng->setMngGameState(end);  // while the boss still walks in
        seconds(4.0f);
        ASSERT_EQ(mng->enemyList.size(), 1u);
        EXPECT_TRUE(dynamic_cast<Boss*>(mng->enemyList.at(0))->getStart());
        EXPECT_EQ(mng->layerChild(1, zr::LayerEvent::kTagLayer), nullptr) << "no story scene over the end";
        seconds(2.0f);
        EXPECT_EQ(mng->getMngGameState(), end);
    }
}

TEST_F(BossFlow, TheFieldMusicComesBackByTheHerosForm) {
    MngGame* mng = playWith(R"(<enemy no="1" type="kill" value="0"/>)");
    struct Case {
        int form;
        zr::ESoundBgm music;
    };
    for (const Case& k : {Case{1, static_cast<zr::ESoundBgm>(4)}, Case{2, static_cast<zr::ESoundBgm>(3)},
                          Case{3, zr::ESoundBgmNone}}) {
        zr::SDataEnemy data;
        zr::CmUtil::getIns()->getDataEnemy(1u, data);
        // A new boss for each case makes the call below its first end, since an end is booked
        // once. Its own music is put on first, so the tune read afterwards is the work of
        // runBossDeadEnd().
        zr::Boss* boss = zr::Boss::createBoss(data);
        ASSERT_NE(boss, nullptr);
        ASSERT_EQ(boss->getData().boss.bgm, 8u);
        zr::Sound::getIns()->play(static_cast<zr::ESoundBgm>(8), true);
        mng->heroForm = k.form;
        mng->runBossDeadEnd(boss);
        EXPECT_EQ(music(), k.music) << "form " << k.form;
    }
}

class BossSample : public BossFixture {};

// The sample planet's bosses: one of each kind, each record makes a boss, and the guardian's second body
// exists and comes behind a kill scene.
TEST_F(BossSample, CindrasBossesAreOneOfEachKindAndTheirRecordsMakeBosses) {
    // The search path and the pass phrase have to be in place before getDataQuest() reads the
    // quest.
    engine::FileUtils::getInstance()->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Quest");
    zr::LaunchConfig::get().archivePassPhrase = std::string(host::kDefaultArchivePassPhrase);  // the built archives
    zr::SDataQuest quest;
    zr::CmUtil::getIns()->getDataQuest(2u, quest);
    std::set<EEnemyType> kinds;
    for (const zr::SDataQuestEnemy& entry : quest.enemies) {
        if (entry.type == EEnemyType::None) continue;
        kinds.insert(entry.type);
        std::vector<uint32_t> records{entry.no};
        if (entry.trf.type == zr::EQuestEnemyTrf::Kill) {
            records.push_back(entry.trf.no);
            // A transformed boss enters hidden, so an entry with a kill transformation needs a
            // kill event with a number other than 0 to bring it into view.
            bool scene = false;
            for (const zr::SDataQuestEnemyEvent& event : entry.event)
                if (event.type == zr::EEventType::Kill && event.no != 0) scene = true;
            EXPECT_TRUE(scene) << "only a kill scene shows a transformed boss again";
        }
        for (uint32_t no : records) {
            zr::SDataEnemy data;
            zr::CmUtil::getIns()->getDataEnemy(no, data);
            EXPECT_EQ(data.no, no);
            EXPECT_NE(zr::Boss::createBoss(data), nullptr) << no;
        }
    }
    // Equal sets mean that no kind is missing and no other occurs; how many bosses share a kind is
    // not checked.
    EXPECT_EQ(kinds, (std::set<EEnemyType>{EEnemyType::Kill, EEnemyType::Time, EEnemyType::Last}));
}

}  // namespace
