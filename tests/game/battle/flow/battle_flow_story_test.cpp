// The battle's flow on a built battle stepped frame by frame: the start scene played, skipped or skippable
// by the quest's clear and entry counts, the start caption into play, a mid-battle scene, the music of each
// stretch of play, the clear caption deaf for three seconds, and game over. The story layer plays a scene
// number that has no script, so that a test ends it when it likes.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/enemies/Boss.h"
#include "game/battle/banners/LayerGameTitle.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerGauge.h"
#include "game/events/LayerEvent.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using namespace battletest;
using zr::EMngGameState;
using zr::MngGame;

constexpr int kSilentScene = 33;  // past the last script: the layer plays nothing until it is ended

// Each test builds its battle with battle() and then calls the manager's flow steps itself
// (showEvent, showStart, showPlay, showClear, showGameOver), stepping frames between them and
// reading the state, the layers and the story layer. No battle scene drives these steps here, so a
// step that a test leaves out does not happen.
class BattleFlow : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        for (const char* dir : {"Sound/BGM", "Sound/SE"}) engine::FileUtils::getInstance()->addSearchPath(package + dir);
        // Quest 1 gets the silent scene both at its start and at its end, and quest 2 gets
        // neither. Tests that want the flow to pass straight through showEvent therefore use quest
        // 2.
        const std::string scenes = "<event start=\"" + std::to_string(kSilentScene) + "\" end=\"" +
                                   std::to_string(kSilentScene) + "\"/>";
        packQuest(1, R"(mode="kill" cyc="0")", R"(no="1" stamina="100" bgm="5")", "", scenes);
        packQuest(2, R"(mode="kill" cyc="0")", R"(no="1" stamina="100" bgm="6")", "", "");
        for (uint32_t q : {1u, 2u}) zr::Playdata::getIns()->setQuestStamina(q, 100);
    }
    /// A fresh battle of quest q after the save data says how often it was cleared and entered.
    MngGame* battle(uint32_t q, uint32_t clears, uint32_t entries, bool skipOption) {
        // Tests that loop over cases call this repeatedly, so the previous manager and its root go
        // before build makes the next ones. A pointer taken from an earlier battle must not be
        // used after this call.
        MngGame::destroyIns();
        if (root) root->removeFromParent();
        zr::Playdata* playdata = zr::Playdata::getIns();
        // The counts and the skip option are written before build, so whatever the new battle
        // reads from the save data is already the case's own.
        playdata->setQuestClear(q, clears);
        playdata->setQuestEntry(q, entries);
        playdata->getPdata().skipEvent = skipOption;
        mng = build(q, 1);
        return mng;
    }
    // Null when layer 1 holds no story layer. The tests use that as the sign that no scene is
    // open.
    zr::LayerEvent* story() const { return dynamic_cast<zr::LayerEvent*>(mng->layerChild(1, zr::LayerEvent::kTagLayer)); }
    engine::Layer* layer(int n) const { return mng->getGame().layers[static_cast<size_t>(n)]; }
    // False for a missing button as well as for a disabled one, so a false result alone does not
    // show that the button is there.
    bool buttonOn(int tag) const {
        auto* button = dynamic_cast<engine::ui::Button*>(mng->layerChild(4, tag));
        return button && button->isEnabled();
    }
    // Converts to whole frames at 60 per second and drops the fraction: 150 ms is 9 frames, 2350
    // ms is 141. Bounds in the tests should be kept a few frames away from the moment they check.
    void wait(uint64_t ms) { harness->step(static_cast<int>(ms * 60 / 1000)); }
    // Makes a boss with 100 HP and the given music number, where 0 stands for no music of its own.
    // A failed creation comes back as null with nothing added, so callers check the result.
    zr::Boss* addBoss(uint32_t bgm) {
        zr::SDataEnemy data;
        data.no = 1;
        data.image = zr::EImage::Spine;
        data.level = 1;
        data.status.hp = 100;
        data.weapon = 2;
        data.armor = 2;
        data.hitbox = {-1, -1, 1.0f, 0, 0};
        data.boss.bgm = bgm;
        zr::Boss* boss = zr::Boss::createBoss(data);
        if (boss) {
            // The boss goes into both the node tree and the manager's enemy list. The two are
            // separate: clearing enemyList takes it off the list but leaves the node in layer 1.
            layer(1)->addChild(boss);
            mng->enemyList.pushBack(boss);
        }
        return boss;
    }
    MngGame* mng = nullptr;
};

// Two rules are checked by the table. The start scene is left out only when the quest was cleared
// and the skip option is on, so 0 clears with the option on still plays it. A scene that does play
// can be skipped once the entry count is above 0: 0 entries gives false, 2 and 1 give true.
TEST_F(BattleFlow, TheStartSceneIsDueByClearsAndSkippableOnceEntered) {
    struct Case {
        const char* name;
        uint32_t clears, entries;
        bool skipOption, played, skippable;
    };
    for (const Case& c : {Case{"never cleared, skip option on", 0, 0, true, true, false},
                          Case{"entered before", 0, 2, true, true, true},
                          Case{"cleared, skip option off", 1, 1, false, true, true},
                          Case{"cleared, skip option on", 1, 1, true, false, false}}) {
        SCOPED_TRACE(c.name);
        battle(1, c.clears, c.entries, c.skipOption);
        EXPECT_FALSE(layer(4)->isVisible()) << "hidden while a start scene may come";
        mng->showEvent();
        ASSERT_EQ(story() != nullptr, c.played);
        // With no scene due, showEvent itself moves on to Start and shows the hero and layer 4. No
        // frame is stepped before these checks, so a change that put this off to the next frame
        // would fail here.
        if (!c.played) {
            EXPECT_EQ(mng->getMngGameState(), EMngGameState::Start) << "in the same frame";
            EXPECT_TRUE(layer(4)->isVisible());
            EXPECT_TRUE(mng->getHero()->isVisible());
            continue;
        }
        EXPECT_EQ(mng->getMngGameState(), EMngGameState::None);
        EXPECT_FALSE(layer(4)->isVisible());
        EXPECT_FALSE(mng->getHero()->isVisible());
        EXPECT_NE(mng->layerChild(5, MngGame::kTagStoryBand), nullptr);
        EXPECT_EQ(root->getPosition(), Vec2(0, -100));
        // 72 frames give the skip time to arm; 1100 ms is already enough in the skip test below.
        // Without the wait, the case that expects false would pass merely by being read too early.
        wait(1200);
        EXPECT_EQ(story()->isSkipArmed(), c.skippable);
    }
}

TEST_F(BattleFlow, AStartSceneThatEndsGivesTheFieldBack) {
    battle(1, 0, 0, false);
    mng->showEvent();
    zr::LayerEvent* first = story();
    ASSERT_NE(first, nullptr);
    // Calling showEvent again must neither replace nor double the open layer, hence the comparison
    // with the first pointer.
    mng->showEvent();
    EXPECT_EQ(story(), first) << "nothing while a story layer is open";
    first->finish(false, false);
    // The layer needs some frames to close after finish. 18 frames later the state is still None,
    // and after 24 more, 42 in all, the field is back, so the hand-over has to fall between the
    // two.
    wait(300);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::None) << "the flow waits for the layer";
    wait(400);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Start);
    EXPECT_TRUE(layer(4)->isVisible());
    EXPECT_TRUE(mng->getHero()->isVisible());
    EXPECT_EQ(mng->layerChild(5, MngGame::kTagStoryBand), nullptr);
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
}

TEST_F(BattleFlow, ASkipFadesThroughBlackAndRestoresTheFieldBehindIt) {
    // One entry and no clear: the scene plays, and the entry makes it skippable.
    battle(1, 0, 1, false);
    mng->showEvent();
    wait(1100);
    harness->tap(Vec2(568, 320));
    engine::Node* black = nullptr;
    // The black is found by exclusion: of layer 5's children, it is the one that does not carry
    // the story band's tag. Another kind of child in that layer during a skip would confuse this
    // search.
    for (engine::Node* child : layer(5)->getChildren())
        if (child->getTag() != MngGame::kTagStoryBand) black = child;
    ASSERT_NE(black, nullptr) << "a black over the field";
    // 9 frames after the tap the field must still be hidden. After 15 more it is restored and the
    // story layer is gone, and a further 24 empty layer 5. Restoring the field earlier would let
    // the change be seen through the half-faded black.
    wait(150);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::None) << "still fading in";
    EXPECT_FALSE(layer(4)->isVisible());
    wait(250);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Start);
    EXPECT_EQ(story(), nullptr) << "the story layer goes behind the black";
    EXPECT_TRUE(layer(4)->isVisible());
    EXPECT_EQ(mng->layerChild(5, MngGame::kTagStoryBand), nullptr);
    wait(400);
    EXPECT_EQ(layer(5)->getChildrenCount(), 0u) << "the black fades out and goes";
}

TEST_F(BattleFlow, TheStartCaptionRunsThreePointOneSecondsIntoPlay) {
    battle(2, 0, 0, false);
    // Quest 2 has no start scene, so this reaches Start at once even though the quest was never
    // cleared or entered.
    mng->showEvent();
    ASSERT_EQ(mng->getMngGameState(), EMngGameState::Start);
    mng->showStart();
    EXPECT_NE(mng->layerChild(4, MngGame::kTagStartCaption), nullptr);
    EXPECT_NE(mng->layerChild(4, MngGame::kTagBattleInfo), nullptr) << "the equipment panel";
    EXPECT_FALSE(buttonOn(MngGame::kTagPause));
    auto* en = mng->gauge(MngGame::kTagEnGauge);
    ASSERT_NE(en, nullptr);
    wait(600);
    EXPECT_TRUE(en->getViewLine());
    EXPECT_FLOAT_EQ(en->getBorderline(), mng->enBorderline);
    // 36 and 141 frames make 177, or 2.95 s, which is still inside the caption. The 12 frames
    // after onExit bring it to 189, or 3.15 s, so the change to Play at 3.1 s falls within the
    // span between onExit and onEnter.
    wait(2350);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Start);
    mng->onExit();  // a span before play is not play time
    wait(200);
    mng->onEnter();
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Play);
    EXPECT_EQ(mng->layerChild(4, MngGame::kTagStartCaption), nullptr);
    for (int tag : {MngGame::kTagEUp, MngGame::kTagEDown, MngGame::kTagPause}) EXPECT_TRUE(buttonOn(tag)) << tag;
    // The span opened before play began, so it adds nothing to the stop time although it ended in
    // play.
    EXPECT_EQ(mng->getTotalStopTime(), 0u);
    // The play clock starts with the change to Play. Had it started with the caption, the
    // difference would be about 3150 ms.
    EXPECT_LE(now() - mng->getStartTime(), 200u);
}

TEST_F(BattleFlow, AMidBattleSceneCannotBeSkippedAndHoldsTheField) {
    // One clear and one entry would make a start scene skippable, so the refusal further down
    // comes from the scene being a mid-battle one.
    battle(2, 1, 1, false);
    mng->startPlay();
    // Scene number 0 means no scene: play goes on and no layer opens.
    mng->routeEvent(0);
    EXPECT_EQ(story(), nullptr);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Play);
    mng->routeEvent(kSilentScene);
    ASSERT_NE(story(), nullptr);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Event);
    EXPECT_FALSE(layer(4)->isVisible());
    EXPECT_FALSE(layer(3)->isVisible());
    EXPECT_FALSE(mng->touchEnable || mng->formEnable || mng->chargeEnable);
    EXPECT_TRUE(mng->getHero()->getInvincible());
    // Longer than the 1100 ms after which a start scene accepts a skip, so the ignored tap is not
    // just an early one.
    wait(1500);
    harness->tap(Vec2(568, 320));
    harness->step(1);
    EXPECT_FALSE(story()->isEnded()) << "a touch does not skip it";
    // The field is lowered by dim in this test, whereas showEvent lowers it by the same 100 at
    // once for a start scene. The end of the scene has to undo it, which the last check confirms.
    story()->dim([] {});
    wait(600);
    EXPECT_EQ(root->getPosition(), Vec2(0, -100)) << "each dim lowers the field";
    story()->finish(true, true);
    wait(700);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Play);
    EXPECT_TRUE(layer(4)->isVisible());
    EXPECT_TRUE(layer(3)->isVisible());
    EXPECT_TRUE(mng->touchEnable && mng->formEnable && mng->chargeEnable);
    EXPECT_FALSE(mng->getHero()->getInvincible());
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
}

// Forms, support and boss compete for the music, and the table fixes who wins. The super form
// turns 6 into 3 and the support character turns it into 12, but with a boss present the super
// form changes nothing and 4 stays. A boss's own number, 9, starts only when no music is on.
TEST_F(BattleFlow, EachStretchOfPlayPicksItsMusic) {
    battle(2, 0, 0, false);
    zr::Sound* sound = zr::Sound::getIns();
    zr::SDataHero supportData;
    zr::CmUtil::getIns()->getDataHero(1, supportData);
    struct Case {
        const char* name;
        int form;
        bool support;
        uint32_t bossBgm;  // 0: no boss
        int playing;       // 0: no music
        int expected;
    };
    for (const Case& c : {Case{"the map's music", 1, false, 0, 0, 6}, Case{"the map's music goes on", 1, false, 0, 6, 6},
                          Case{"the super form", 2, false, 0, 6, 3}, Case{"the support character", 1, true, 0, 6, 12},
                          Case{"the wild form keeps what plays", 3, false, 0, 4, 4},
                          Case{"a boss brings its own", 1, false, 9, 0, 9},
                          Case{"a boss keeps what plays", 2, false, 9, 4, 4}}) {
        SCOPED_TRACE(c.name);
        // All cases share one battle, so the form, the enemy list and the support character are
        // set afresh each time. A leftover support or boss would decide the next case's music.
        mng->heroForm = c.form;
        mng->enemyList.clear();
        layer(1)->removeChildByTag(MngGame::kTagSupport);
        if (c.support) {
            zr::MyHero* support = zr::MyHero::createMyHero(supportData, zr::Playdata::getIns()->getPdata().hero);
            ASSERT_NE(support, nullptr);
            layer(1)->addChild(support, 0, MngGame::kTagSupport);
        }
        if (c.bossBgm) {
            ASSERT_NE(addBoss(c.bossBgm), nullptr);
        }
        if (c.playing) {
            sound->play(static_cast<zr::ESoundBgm>(c.playing), true);
        } else {
            sound->stopBGM(true);
        }
        mng->showPlay();
        EXPECT_EQ(static_cast<int>(sound->getPlaying()), c.expected);
        // Asked with ESoundBgmNone in place of a track number, this must hold whichever of the
        // expected tracks is on.
        EXPECT_TRUE(sound->isPlaying(zr::ESoundBgmNone));
    }
}

TEST_F(BattleFlow, TheClearCaptionIsDeafForThreeSecondsThenOpensTheEndScene) {
    battle(1, 0, 0, false);
    mng->startPlay();
    mng->setMngGameState(EMngGameState::Clear);
    mng->showClear();
    // showClear raises the entry count from 0 to 1 and leaves the clear count alone, since
    // counting the clear here too would count it twice.
    EXPECT_EQ(zr::Playdata::getIns()->getQuestEntry(1), 1u);
    EXPECT_EQ(zr::Playdata::getIns()->getQuestClear(1), 0u) << "only the result screen counts the clear";
    EXPECT_FALSE(mng->chargeEnable);
    for (int tag : {MngGame::kTagEUp, MngGame::kTagEDown, MngGame::kTagPause}) EXPECT_FALSE(buttonOn(tag)) << tag;
    std::string caption;
    std::vector<engine::Node*> letters;
    for (engine::Node* child : layer(4)->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        // The caption is made of separate labels, and z-order 100 tells them from the other labels
        // in layer 4. Joining them in child order must spell the caption, so front and back are
        // its first and last letters.
        if (label && label->getLocalZOrder() == 100) {
            caption += label->getString();
            letters.push_back(label);
        }
    }
    ASSERT_EQ(caption, "QuestClear!");
    wait(300);
    EXPECT_FLOAT_EQ(letters.front()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(letters.back()->getScale(), 0.0f) << "the last letter waits a second";

    // With the 300 ms above this makes 2.9 s, just inside the deaf time. The next wait goes past 3
    // s, so the same tap then counts.
    wait(2600);
    harness->tap(Vec2(568, 320));
    harness->step(1);
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::Clear) << "a touch within 3 s is ignored";
    wait(200);
    harness->tap(Vec2(568, 320));
    harness->step(1);
    ASSERT_EQ(mng->getMngGameState(), EMngGameState::Event) << "the quest has an end scene";

    mng->showEvent();  // what the battle scene's event sequence does
    ASSERT_NE(story(), nullptr);
    EXPECT_EQ(story()->getScript(), kSilentScene);
    wait(1200);
    // The entry count is already 1 here, which would be enough to make a start scene skippable.
    // The end scene does not arm on that count.
    EXPECT_FALSE(story()->isSkipArmed()) << "never cleared: the end scene plays through";
    EXPECT_FALSE(layer(4)->isVisible());
    EXPECT_FALSE(mng->gauge(MngGame::kTagEnGauge)->getViewLine());
}

TEST_F(BattleFlow, TheLowestHpRateAtTheClearHasNoDivisionByZero) {
    struct Case {
        uint32_t lowest, current;
        float rate;
    };
    // The rate is the lowest HP over the HP at the clear, not over the maximum: 40 over 80 is 0.5.
    // With 0 over 0 it must be 0 instead of an undefined value.
    for (const Case& c : {Case{40, 80, 0.5f}, Case{100, 100, 1.0f}, Case{0, 0, 0.0f}}) {
        // A new battle for each case, because the lowest HP is kept through a battle: the 40 of
        // the first case would otherwise remain the lowest in the second.
        battle(2, 0, 0, false);
        mng->startPlay();
        zr::Hero* hero = mng->getHero();
        hero->setHP(c.lowest);
        harness->step(1);  // the lowest HP is taken in the hero's own frame
        hero->setHP(c.current);
        mng->showClear();
        EXPECT_FLOAT_EQ(mng->getHpMinRate(), c.rate) << c.lowest << " of " << c.current;
    }
}

TEST_F(BattleFlow, TheStoryLayerHidesAndShowsEveryCharacterAndCoin) {
    battle(2, 0, 0, false);
    zr::Boss* mob = addBoss(0);
    ASSERT_NE(mob, nullptr);
    // The mob was listed as an enemy by addBoss and is moved to mobList, while its node stays in
    // layer 1. Left in both lists, it would be hidden through enemyList and the test would say
    // nothing about mobList.
    mng->enemyList.clear();
    mng->mobList.pushBack(mob);
    zr::Boss* enemy = addBoss(0);
    zr::SDataHero supportData;
    zr::CmUtil::getIns()->getDataHero(1, supportData);
    zr::MyHero* support = zr::MyHero::createMyHero(supportData, zr::Playdata::getIns()->getPdata().hero);
    ASSERT_NE(support, nullptr);
    layer(1)->addChild(support, 0, MngGame::kTagSupport);
    engine::Sprite* coin = engine::Sprite::create();
    layer(1)->addChild(coin);
    mng->goldList.pushBack(coin);
    std::vector<engine::Node*> characters = {mng->getHero(), support, enemy, mob};
    // Hiding comes first because the nodes start visible; showing them again then proves that
    // viewChar works in both directions.
    for (bool visible : {false, true}) {
        mng->viewChar(visible);
        for (engine::Node* node : characters) EXPECT_EQ(node->isVisible(), visible);
        EXPECT_TRUE(coin->isVisible()) << "coins go with the items";
    }
    mng->viewItem(false);
    EXPECT_FALSE(coin->isVisible());
    mng->viewItem(true);
    EXPECT_TRUE(coin->isVisible());
}

TEST_F(BattleFlow, GameOverShowsItsBannerAndCountsAnEntry) {
    battle(2, 0, 3, false);
    mng->startPlay();
    mng->setMngGameState(EMngGameState::Death);
    wait(500);
    mng->showGameOver();
    EXPECT_TRUE(mng->getGameOver());
    EXPECT_EQ(mng->getMngGameState(), EMngGameState::GameOver);
    // No frame is stepped between showGameOver and this line, so the end time can be compared
    // exactly.
    EXPECT_EQ(mng->getEndTime(), now());
    // A lost battle counts as an entry too, 3 becoming 4, and that is what makes a start scene
    // skippable on the next try.
    EXPECT_EQ(zr::Playdata::getIns()->getQuestEntry(2), 4u);
    EXPECT_NE(dynamic_cast<zr::LayerGameTitle*>(mng->layerChild(5, zr::LayerGameTitle::kTagLayer)), nullptr);
}

}  // namespace
