// The quest window and the quest chooser over the small star system: what the window shows for a planet
// and for the opening story, the stamina refill and its one-time tutorial, the sub-quest switch, and the
// chooser's pages, filter and choice.

#include "tests/game/scenes/StageTestSupport.h"

#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/scrolling/PageView.h"
#include "game/common/ui/LayerGauge.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/scenes/stage/LayerQuestDetail.h"
#include "game/scenes/stage/LayerQuestSelect.h"

using namespace stagetest;
using engine::Vec2;
using zr::LayerQuestDetail;
using zr::LayerQuestSelect;

namespace {

// Cast once here so the tests can ask Playdata for the tutorial flag by the window's own constant.
constexpr zr::EEventFlag kTutorialFlag = static_cast<zr::EEventFlag>(LayerQuestDetail::kFlagRecoveryTutorial);

// Every test works on a live stage map, and the window's answers are collected in a vector, so a
// test can check how often the callback ran as well as what it said.
class QuestWindow : public StageFixture {
protected:
    // The base fixture goes first because the map is built on what it sets up. A failed assertion
    // in SetUp makes GoogleTest skip the test body, so open() can use map without a check of its
    // own.
    void SetUp() override {
        StageFixture::SetUp();
        map = showMap();
        ASSERT_NE(map, nullptr);
    }
    // The map's node tree holds the window and the returned pointer is merely borrowed. After a
    // final answer the window takes itself out of the map, so from then on a test looks it up by
    // tag on the map instead of using the pointer.
    LayerQuestDetail* open(uint32_t no) {
        LayerQuestDetail* window = LayerQuestDetail::createLayer(
            no, [this](bool go, uint32_t n) { answers.push_back({go, n}); }, Vec2(600, 360));
        map->addChild(window, 2);
        harness->step();
        return window;
    }
    // Gives "(none)" both for a missing child and for a child that is no label, because
    // dynamic_cast turns either into null. The inner frame itself has to exist, as it is
    // dereferenced without a check.
    static std::string text(LayerQuestDetail* window, int tag) {
        auto* label = dynamic_cast<engine::Label*>(window->getChildByTag(LayerQuestDetail::kTagWindow)->getChildByTag(tag));
        return label ? label->getString() : "(none)";
    }
    static engine::ui::Button* recovery(LayerQuestDetail* window) {
        return dynamic_cast<engine::ui::Button*>(
            window->getChildByTag(LayerQuestDetail::kTagWindow)->getChildByTag(LayerQuestDetail::kTagRecovery));
    }
    // Null when the window has no gauge, which is what the opening story's test looks for.
    static zr::LayerGauge* gauge(LayerQuestDetail* window) {
        return dynamic_cast<zr::LayerGauge*>(
            window->getChildByTag(LayerQuestDetail::kTagWindow)->getChildByTag(LayerQuestDetail::kTagGauge));
    }

    zr::SceneStage* map = nullptr;
    // One entry per callback: whether to go, and the quest number.
    std::vector<std::pair<bool, uint32_t>> answers;
};

// A stamina of 100 decides three things here: the gauge reads 100, the refill button is off and
// the tutorial stays away. The fourth text, the enemy level, falls back to a dash.
TEST_F(QuestWindow, APlanetShowsItsRecordsAndStamina) {
    playdata->setQuestScore(1, 4200);
    playdata->setQuestChain(1, 17);
    playdata->setQuestStamina(1, 100);
    LayerQuestDetail* window = open(1);
    EXPECT_EQ(text(window, LayerQuestDetail::kTagScore), " : 4200");
    EXPECT_EQ(text(window, LayerQuestDetail::kTagChain), " : 17");
    EXPECT_EQ(text(window, LayerQuestDetail::kTagStamina), " : 100");
    EXPECT_EQ(text(window, LayerQuestDetail::kTagEnemyLevel), " : -") << "the record lists no enemies";
    ASSERT_NE(gauge(window), nullptr);
    EXPECT_EQ(gauge(window)->getGauge(), 100u);
    EXPECT_FALSE(recovery(window)->isEnabled()) << "a full planet has nothing to refill";
    // Gives a tutorial some frames in which to start; read straight after opening, an unset flag
    // would prove little.
    harness->step(5);
    EXPECT_FALSE(zr::Playdata::getEventFlag(kTutorialFlag)) << "and no tutorial";
    EXPECT_EQ(window->getChildByTag(LayerQuestDetail::kTagSubButton), nullptr) << "planet 1 was never cleared";
}

// Quest 0 has neither a mode label nor a gauge nor a sub-quest switch, yet it is answered like any
// other quest: yes reports the pair true and 0.
TEST_F(QuestWindow, TheOpeningStoryShowsItsTextsOnly) {
    LayerQuestDetail* window = open(0);
    EXPECT_EQ(text(window, LayerQuestDetail::kTagMode), "(none)");
    EXPECT_EQ(gauge(window), nullptr);
    EXPECT_EQ(window->getChildByTag(LayerQuestDetail::kTagSubButton), nullptr);
    harness->step(5);
    EXPECT_FALSE(zr::Playdata::getEventFlag(kTutorialFlag));
    window->yesnoCb(true);
    harness->step(40);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(true, 0u));
    EXPECT_EQ(map->getChildByTag(LayerQuestDetail::kTagLayer), nullptr) << "the window removes itself";
}

TEST_F(QuestWindow, RefillForGoldAndTheTutorialOnce) {
    playdata->setQuestStamina(1, 40);
    // 99 gold lies between the raw price of 300 / 4 = 75 and the raised price of 100. A refusal
    // therefore shows that the raised price is the one charged.
    playdata->getPdata().gold = 99;
    LayerQuestDetail* window = open(1);
    harness->step(3);
    EXPECT_TRUE(zr::Playdata::getEventFlag(kTutorialFlag)) << "first time the stamina is not full";
    ASSERT_TRUE(recovery(window)->isEnabled());

    window->onRecoveryAnswer(true);  // the price of 300 / 4 is raised to 100
    EXPECT_EQ(playdata->getQuestStamina(1), 40u);
    EXPECT_EQ(playdata->getPdata().gold, 99);
    EXPECT_NE(window->getChildByTag(LayerQuestDetail::kTagMsgWindow), nullptr) << "not enough gold";
    // Taken away by hand because the question further down uses the same tag; left in place, this
    // message would satisfy that lookup.
    window->removeChildByTag(LayerQuestDetail::kTagMsgWindow);

    playdata->getPdata().gold = 100;
    // makeRecovery puts the question and onRecoveryAnswer(true) carries out the payment. The test
    // calls both directly instead of tapping through the message window. With exactly 100 gold the
    // refill succeeds and leaves 0.
    window->makeRecovery();
    ASSERT_NE(window->getChildByTag(LayerQuestDetail::kTagMsgWindow), nullptr) << "the question";
    window->removeChildByTag(LayerQuestDetail::kTagMsgWindow);
    window->onRecoveryAnswer(true);
    EXPECT_EQ(playdata->getPdata().gold, 0);
    EXPECT_EQ(playdata->getQuestStamina(1), 100u);
    EXPECT_EQ(gauge(window)->getGauge(), 100u);
    EXPECT_FALSE(recovery(window)->isEnabled());

    // A later window with a tired planet shows no tutorial again.
    window->removeFromParent();
    // The flag was set by the first window in this test, so a stamina of 10, lower than before,
    // must not start the tutorial again. The step still being -1 after three frames shows that.
    playdata->setQuestStamina(1, 10);
    LayerQuestDetail* later = open(1);
    harness->step(3);
    EXPECT_EQ(later->step, -1);
}

// The switch needs two things: a cleared planet 1 and open sub-quests, here 101 and 102. From
// there the window alternates between two views, the chooser without a yes/no, or the frame with
// one.
TEST_F(QuestWindow, SubQuestModeChoosesAndStartsASubQuest) {
    playdata->setQuestClear(1, 1);
    playdata->setQuestState(101, zr::EQuestState::Enable);
    playdata->setQuestState(102, zr::EQuestState::Enable);
    LayerQuestDetail* window = open(1);
    ASSERT_NE(window->getChildByTag(LayerQuestDetail::kTagSubButton), nullptr);

    window->onSubButton();
    auto* chooser = dynamic_cast<LayerQuestSelect*>(window->getChildByTag(LayerQuestDetail::kTagChooser));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->questList, (std::vector<uint32_t>{101, 102}));
    EXPECT_FALSE(window->getChildByTag(LayerQuestDetail::kTagWindow)->isVisible());
    EXPECT_EQ(window->getChildByTag(LayerQuestDetail::kTagYesNo), nullptr);

    // The chooser is hidden and not removed, so the pointer taken above stays valid and the same
    // chooser can come back after a no.
    window->onQuestChosen(102);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(window->getChildByTag(LayerQuestDetail::kTagWindow)->isVisible());
    ASSERT_NE(window->getChildByTag(LayerQuestDetail::kTagYesNo), nullptr);

    window->yesnoCb(false);  // no: back to the chooser, the window stays
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_TRUE(answers.empty());

    // The earlier no left nothing in answers, so the single entry expected below belongs to this
    // second round. It carries 102, the chosen sub-quest, and not planet 1 on which the window was
    // opened.
    window->onQuestChosen(102);
    window->yesnoCb(true);
    harness->step(40);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(true, 102u));
}

// The counterpart of the test above: sub-quest 101 is open, but without a clear of planet 1 the
// switch is missing.
TEST_F(QuestWindow, OpenSubQuestsOfAnUnclearedPlanetGiveNoSwitch) {
    playdata->setQuestState(101, zr::EQuestState::Enable);
    EXPECT_EQ(open(1)->getChildByTag(LayerQuestDetail::kTagSubButton), nullptr);
}

class QuestChooser : public StageFixture {
protected:
    // A mark of -1 means that no quest is preselected; other values are positions in the list of
    // shown quests. The scene holds the layer, and each choice is appended to chosen.
    LayerQuestSelect* chooser(const std::vector<uint32_t>& quests, int marked) {
        LayerQuestSelect* layer = LayerQuestSelect::createLayer(
            quests, marked, [this](uint32_t q) { chosen.push_back(q); }, Vec2(600, 360), true);
        scene->addChild(layer);
        return layer;
    }
    // Opens count quests in a row from 201 and returns their numbers; a count of 0 gives an empty
    // list. Quests opened by an earlier call stay open, so it is the returned list that limits
    // what a chooser is offered.
    std::vector<uint32_t> openQuests(uint32_t count) {
        std::vector<uint32_t> list;
        for (uint32_t q = 201; q < 201 + count; ++q) {
            playdata->setQuestState(q, zr::EQuestState::Enable);
            list.push_back(q);
        }
        return list;
    }
    static size_t buttonsOnPage(LayerQuestSelect* layer, int page) {
        return all<engine::ui::Button>(layer->getPageView()->getItem(page)).size();
    }
    // The column is the index of a child of the page, counted from 0.
    static size_t buttonsInColumn(LayerQuestSelect* layer, int page, int column) {
        return all<engine::ui::Button>(layer->getPageView()->getItem(page)->getChildren().at(column)).size();
    }
    std::vector<uint32_t> chosen;
};

TEST_F(QuestChooser, EighteenToAPage) {
    struct Case {
        uint32_t open;
        size_t pages;
        size_t lastPageButtons;
    };
    // The cases sit on the page limit: no quests still give one empty page, 18 fill a page
    // exactly, and the 19th starts a second page on its own.
    for (const Case c : {Case{0, 1, 0}, Case{18, 1, 18}, Case{19, 2, 1}}) {
        LayerQuestSelect* layer = chooser(openQuests(c.open), -1);
        ASSERT_EQ(layer->getPageView()->getItems().size(), c.pages) << c.open;
        EXPECT_EQ(buttonsOnPage(layer, static_cast<int>(c.pages) - 1), c.lastPageButtons) << c.open;
        if (c.open == 19) {
            // Pages are filled in columns of three. With 19 quests, column 5 of the first page is
            // full, since 6 columns of 3 make 18, and the last quest stands alone in column 0 of
            // the next page.
            EXPECT_EQ(buttonsInColumn(layer, 1, 0), 1u);
            EXPECT_EQ(buttonsInColumn(layer, 0, 5), 3u);
        }
        layer->removeFromParent();
    }
}

TEST_F(QuestChooser, OnlyOpenQuestsAndTheMarkCountsThem) {
    playdata->setQuestState(101, zr::EQuestState::Enable);
    playdata->setQuestState(102, zr::EQuestState::Enable);
    playdata->setQuestState(2, zr::EQuestState::Disable);
    playdata->setQuestState(3, zr::EQuestState::Destroy);
    // Quest 2 is disabled, 3 is destroyed and 999 was never given a state, so 101 and 102 remain
    // in the order passed. Mark 1 then means 102; counted in the unfiltered list it would have
    // meant 101.
    LayerQuestSelect* layer = chooser({2, 101, 3, 999, 102}, 1);
    EXPECT_EQ(layer->questList, (std::vector<uint32_t>{101, 102}));
    ASSERT_NE(layer->selectedButton, nullptr);
    EXPECT_EQ(layer->selectedButton->getTag(), 102) << "position 1 among the shown quests";
}

TEST_F(QuestChooser, ASecondReleaseMovesTheBlink) {
    playdata->setQuestState(101, zr::EQuestState::Enable);
    playdata->setQuestState(102, zr::EQuestState::Enable);
    LayerQuestSelect* layer = chooser({101, 102}, -1);
    auto buttons = all<engine::ui::Button>(layer->getPageView());
    ASSERT_EQ(buttons.size(), 2u);
    // The blink is an action running on the button's icon, not on the button, so it has to be
    // looked up there by its tag.
    auto blinking = [&](engine::ui::Button* b) {
        return b->getChildByTag(LayerQuestSelect::kTagIcon)->getActionByTag(LayerQuestSelect::kTagBlink) != nullptr;
    };
    const int ended = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);
    layer->onButtonClicked(buttons[0], static_cast<int>(engine::ui::Widget::TouchEventType::BEGAN));
    EXPECT_TRUE(chosen.empty()) << "release only";
    layer->onButtonClicked(buttons[0], ended);
    layer->onButtonClicked(buttons[1], ended);
    EXPECT_FALSE(blinking(buttons[0]));
    // Stopping an action midway leaves the opacity where it happened to be, so the icon that loses
    // the blink has to be set back to full.
    EXPECT_EQ(buttons[0]->getChildByTag(LayerQuestSelect::kTagIcon)->getOpacity(), 255);
    EXPECT_TRUE(blinking(buttons[1]));
    // A release on the button that already blinks reports its quest again, hence 102 twice in the
    // list.
    layer->onButtonClicked(buttons[1], ended);
    EXPECT_EQ(chosen, (std::vector<uint32_t>{101, 102, 102}));
}

}  // namespace
