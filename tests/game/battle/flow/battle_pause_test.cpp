// The pause scene pushed over a battle: its buttons, the tool list with its stock and its refusals, the
// boost list's two taps and its one boost per battle, giving up and going back, the sound it pauses, the
// paused span kept out of play time, and the developer menu opened over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/app/LaunchConfig.h"
#include "game/app/SceneBoot.h"
#include "game/battle/pause/ScenePause.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/Pool.h"
#include "game/common/Util.h"
#include "game/common/ui/LayerListSelect.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerSummary.h"
#include "game/debug/Debug.h"
#include "game/scenes/stage/SceneStage.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using namespace battletest;
using engine::Director;
using zr::MngGame;
using zr::ScenePause;

// Expected texts are looked up by key, so rewording the strings file does not break the tests.
std::string text(const std::string& key) { return zrutil::Util::getIns()->getLocalized(key); }

// Every label text under node.
void collectTexts(engine::Node* node, std::vector<std::string>& out) {
    // The node's own text comes first, then its children's in child order, to any depth.
    if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label->getString());
    for (engine::Node* child : node->getChildren()) collectTexts(child, out);
}

// Two ways lead to a battle here. pause() plays one in the base fixture's scene and pushes the
// pause over it, which suits tests of the pause itself. runBattle() replaces the running scene
// with a real battle scene, for tests of what happens to that scene when the pause ends. Many
// tests call the row handlers directly instead of tapping, so they do not depend on where a row is
// drawn.
class BattlePause : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The English strings are put where this test's records are kept, so that the labels and
        // text() draw on the same wording.
        writeText(records / "Localizable.strings",
                  readText(std::filesystem::path(TOLVARN_SOURCE_DIR) / "content/language/en.lproj/Localizable.strings"));
        std::vector<uint8_t> pixels(static_cast<size_t>(32 * 32 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 32, 32);
        // All the frames are the same 32 by 32 white square, so sizes on screen are not those of
        // the real art. Positions that depend on a button's size must be computed from the button,
        // as the tool button test does.
        for (const char* name :
             {"ui_pause_boost_on.png", "ui_pause_boost_off.png", "ui_pause_tool_on.png", "ui_pause_tool_off.png",
              "ui_pause_atk_boost.png", "ui_pause_def_boost.png", "ui_pause_all_boost.png", "ui_utility_yes_off.png",
              "ui_utility_yes_on.png", "ui_utility_yes_dis.png", "ui_utility_no_off.png", "ui_utility_no_on.png",
              "ui_utility_no_dis.png", "ui_cm_list_1_off.png", "ui_cm_list_2_off.png",
              "ui_utility_window_detail_black.png", "ui_utility_window_detail.png", "ui_utility_window_yesno.png"})
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 32, 32)), name);
        // Quest 1 allows the bonus character and quest 2 does not. The refusal of tool 1 in quest
        // 2 rests on this one attribute.
        packQuest(1, R"(mode="kill" cyc="0" bonus="true")", R"(no="1" stamina="100")", "", "");
        packQuest(2, R"(mode="kill" cyc="0")", R"(no="1" stamina="100")", "", "");
        for (uint32_t q : {1u, 2u}) zr::Playdata::getIns()->setQuestStamina(q, 100);
        // Tools 1 and 5 carry their own number as the whistle, and tool 2 carries 0, which makes
        // it a tool that calls nobody. The name and summary keys follow the tool's number, for
        // example text_tool_no1.
        for (uint32_t tool : {1u, 2u, 5u}) {
            const std::string n = std::to_string(tool);
            packRecord("tool_no" + n, "<root no=\"" + n + "\"><cm name=\"word_tool_no" + n + "\" summary=\"text_tool_no" +
                                          n + "\"/><item/><tool duration=\"0\"><whistle no=\"" +
                                          std::to_string(tool == 2 ? 0 : tool) + "\"/></tool></root>");
        }
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT, or simply ends, may leave the pause on the stack.
        // The stack is brought down to one scene, with a frame for each change, before the base
        // fixture takes the rest apart.
        while (Director::getInstance()->getSceneCount() > 1) {
            Director::getInstance()->popScene();
            harness->step(1);
        }
        BattleFixture::TearDown();
    }
    // Replaces the whole stock, from tool number to copies owned. An entry with 0 copies is not
    // the same as no entry, and the tests use both.
    void setTools(std::map<uint32_t, uint32_t> tools) { zr::Playdata::getIns()->getPdata().tools = std::move(tools); }
    /// The battle of quest q with the pause pushed over it.
    ScenePause* pause(uint32_t q) {
        // play() makes a battle, so each call leaves mng pointing at the new one. The two frames
        // after pushPause let the pushed scene become the running one.
        mng = play(q, 1);
        mng->pushPause();
        harness->step(2);
        engine::Scene* running = Director::getInstance()->getRunningScene();
        // The game's own layer is the second child of its engine scene, so the count is checked
        // before taking index 1. When it is missing, the failure is recorded and null returned,
        // and the calling test has to stop there.
        auto* shown = running && running->getChildrenCount() > 1 ? dynamic_cast<ScenePause*>(running->getChildren().at(1))
                                                                 : nullptr;
        EXPECT_NE(shown, nullptr);
        return shown;
    }
    // Null when no message window is open; the tests read that as nothing having been asked or
    // refused.
    zr::LayerMsgWindow* window(ScenePause* p) {
        return dynamic_cast<zr::LayerMsgWindow*>(p->getChildByTag(zr::LayerMsgWindow::kTagLayer));
    }
    /// Answers the open message window and lets it close.
    void answer(ScenePause* p, bool yes) {
        // The answer goes straight into the window's callback, without a tap on its button. The 40
        // frames afterwards let the window leave the pause, so a following window(p) does not find
        // the old one. A failed ASSERT returns from this helper only, and the calling test carries
        // on.
        zr::LayerMsgWindow* open = window(p);
        ASSERT_NE(open, nullptr);
        open->yesnoCb(yes);
        harness->step(40);
    }
    static std::vector<std::string> texts(engine::Node* node) {
        std::vector<std::string> out;
        collectTexts(node, out);
        return out;
    }
    // Compares whole label texts, not parts of them: a stock of 3 has to be one label holding both
    // the number and the word.
    static bool shows(engine::Node* node, const std::string& s) {
        const std::vector<std::string> all = texts(node);
        return std::find(all.begin(), all.end(), s) != all.end();
    }
    static size_t timesPlayed(const std::string& file) {
        const auto played = playedEffects();
        return static_cast<size_t>(std::count(played.begin(), played.end(), file));
    }

    /// Quest q played in a battle scene of its own, which runs alone.
    engine::Scene* runBattle(uint32_t q) {
        zr::SGame game{q, 1, nullptr, {}};
        engine::Scene* engineScene = zr::SceneGame::createScene(game);
        auto* battle = dynamic_cast<zr::SceneGame*>(engineScene->getChildren().at(1));
        // The cast gives null if the child is of another type. The caller then gets null, and the
        // scene that was running stays.
        if (!battle) return nullptr;
        battle->setSeq(99);  // no downloads here
        // The first frame of the new scene runs below, so the sequence number had to be set before
        // it. The manager is initialised from the scene's own game data, and play starts after
        // that. replaceScene leaves the battle alone on the stack, so a pushed pause makes the
        // scene count exactly 2.
        Director::getInstance()->replaceScene(engineScene);
        harness->step(1);
        mng = MngGame::getIns();
        mng->init(battle->getGame());
        harness->step(2);
        mng->startPlay();
        return engineScene;
    }

    // Not owned here. It dangles once MngGame::destroyIns has run, until pause() or runBattle()
    // sets it again.
    MngGame* mng = nullptr;
};

TEST_F(BattlePause, TheToolButtonNeedsAToolOwned) {
    // The button depends on copies, not on entries: an empty stock and a stock of tool 2 with 0
    // copies both give no button, and one copy of tool 5 beside it gives one. The boost button is
    // there in all three cases.
    for (const auto& [tools, button] : std::vector<std::pair<std::map<uint32_t, uint32_t>, bool>>{
             {{}, false}, {{{2, 0}}, false}, {{{2, 0}, {5, 1}}, true}}) {
        setTools(tools);
        ScenePause* p = pause(1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getChildByTag(ScenePause::kTagToolBtn) != nullptr, button) << tools.size();
        engine::Node* giveUp = p->getChildByTag(ScenePause::kTagGiveUpBtn);
        engine::Node* back = p->getChildByTag(ScenePause::kTagBackBtn);
        ASSERT_NE(giveUp, nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_NE(p->getChildByTag(ScenePause::kTagBoostBtn), nullptr);
        // Back is placed from the give-up button's width, so the two stay side by side whatever
        // size the art has.
        EXPECT_EQ(back->getPositionX(), 748 + giveUp->getContentSize().width);
        // Each pass removes its pause and its manager, so that the next pause() starts with a
        // battle of its own.
        Director::getInstance()->popScene();
        harness->step(1);
        MngGame::destroyIns();
    }
}

TEST_F(BattlePause, AToolRowShowsItsStockAndASecondTapUsesOne) {
    // Three copies of tool 1 and none of tool 2. Row numbers count the rows shown, so row 0 is
    // tool 1.
    setTools({{1, 3}, {2, 0}});
    ScenePause* p = pause(1);
    ASSERT_NE(p, nullptr);
    p->showToolList();
    harness->step(30);
    auto* list = dynamic_cast<zr::LayerListSelect*>(p->getChildByTag(ScenePause::kTagToolList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getButtons().size(), 1u) << "tools with no copies have no row";
    EXPECT_TRUE(shows(list, "3" + text("text_item_stock")));

    p->onToolRow(0);  // the first tap only selects and explains
    EXPECT_NE(p->getChildByTag(zr::LayerSummary::kTagLayer), nullptr);
    EXPECT_TRUE(shows(p->getChildByTag(zr::LayerSummary::kTagLayer), text("text_tool_no1")));
    EXPECT_EQ(zr::Playdata::getIns()->getTool(1), 3u);
    // Nothing is spent and no character is called by the first tap; a single mistaken touch costs
    // nothing.
    EXPECT_FALSE(mng->existBonus());

    p->onToolRow(0);
    EXPECT_EQ(zr::Playdata::getIns()->getTool(1), 2u);
    EXPECT_TRUE(mng->bonusRequest);
    EXPECT_EQ(mng->bonusTool, 1u);
    EXPECT_EQ(timesPlayed("se_no44.ogg"), 1u);
    // The same list is still open and its row has gone from 3 to 2, so using a tool updates the
    // label in place.
    EXPECT_TRUE(shows(list, "2" + text("text_item_stock")));
    EXPECT_EQ(window(p), nullptr);

    // The row stays selected after use, so this single tap already counts as an attempt. It is
    // refused before anything is spent and the stock remains 2.
    p->onToolRow(0);  // asked for already
    ASSERT_NE(window(p), nullptr);
    EXPECT_TRUE(shows(window(p), text("text_no_use")));
    EXPECT_EQ(zr::Playdata::getIns()->getTool(1), 2u);
    answer(p, true);
    EXPECT_EQ(window(p), nullptr);
}

TEST_F(BattlePause, ToolsThatCannotBeUsedNowAreRefusedAndKept) {
    struct Case {
        uint32_t tool;
        uint32_t quest;
        bool asked;  // the character was asked for already
        const char* refusal;
    } cases[] = {
        {1, 2, false, "text_cant_use_quest"},  // a quest without the bonus character
        {1, 1, true, "text_no_use"},
        {5, 2, true, "text_no_use"},
        {2, 1, false, "text_no_use"},          // a tool that calls nobody
        {5, 2, false, nullptr},
    };
    // Each case owns exactly one copy. A refusal must leave it at 1, and the one accepted case
    // must bring it to 0, which separates a message shown in time from one shown after the copy
    // was already spent.
    for (const Case& c : cases) {
        setTools({{c.tool, 1}});
        ScenePause* p = pause(c.quest);
        ASSERT_NE(p, nullptr);
        // Puts the battle in the state that an earlier use would have left: tool 1 asks for the
        // bonus character, tool 5 for the support character.
        if (c.asked) c.tool == 1 ? mng->setBonus(1) : mng->setSupport(5);
        p->showToolList();
        harness->step(30);
        // Two taps, the first to select and the second to use.
        p->onToolRow(0);
        p->onToolRow(0);
        if (c.refusal) {
            ASSERT_NE(window(p), nullptr) << c.tool << " in quest " << c.quest;
            EXPECT_TRUE(shows(window(p), text(c.refusal))) << c.tool << " in quest " << c.quest;
            EXPECT_EQ(zr::Playdata::getIns()->getTool(c.tool), 1u);
        } else {
            EXPECT_EQ(window(p), nullptr);
            EXPECT_EQ(zr::Playdata::getIns()->getTool(c.tool), 0u);
            EXPECT_TRUE(mng->supportRequest);
            EXPECT_EQ(mng->supportTool, 5u);
            EXPECT_EQ(timesPlayed("se_no41.ogg"), 1u);
            auto* list = p->getChildByTag(ScenePause::kTagToolList);
            ASSERT_NE(list, nullptr);
            // The open list keeps the row at 0, although a list opened afresh has no row for a
            // tool without copies. Removing it here would shift the numbers of the rows below it.
            EXPECT_TRUE(shows(list, "0" + text("text_item_stock"))) << "the empty row stays";
        }
        Director::getInstance()->popScene();
        harness->step(1);
        MngGame::destroyIns();
    }
}

TEST_F(BattlePause, OneBoostPerBattleAfterTwoTapsAndAYes) {
    ScenePause* p = pause(1);
    ASSERT_NE(p, nullptr);
    p->showBoostList();
    harness->step(30);
    ASSERT_NE(p->getChildByTag(ScenePause::kTagBoostList), nullptr);

    // The rows are attack, defence and all, numbered 0 to 2. Tapping 1 and then 0 must not count
    // as two taps on one row, or the boost would be offered by a change of mind.
    p->onBoostRow(1);  // defence selected
    p->onBoostRow(0);  // a different row: only the selection and the summary move
    EXPECT_EQ(p->selectIndex, 0);
    EXPECT_EQ(window(p), nullptr);
    EXPECT_TRUE(shows(p->getChildByTag(zr::LayerSummary::kTagLayer), text("text_atk_boost_summary")));

    p->onBoostRow(0);
    ASSERT_NE(window(p), nullptr);
    EXPECT_TRUE(shows(window(p), text("text_use_free_boost") + "\n\n" + text("text_use_free_atk_boost")));
    // After a no, the list stays open with row 0 still selected, which is why one tap is enough to
    // ask again.
    answer(p, false);
    EXPECT_FALSE(mng->getAtkBoost());
    EXPECT_EQ(p->selectIndex, 0);
    EXPECT_NE(p->getChildByTag(ScenePause::kTagBoostList), nullptr);

    p->onBoostRow(0);  // asks again
    answer(p, true);
    EXPECT_TRUE(mng->getAtkBoost());
    EXPECT_EQ(timesPlayed("se_no49.ogg"), 1u);
    // A yes closes the list and its summary, so the list has to be opened again for the rest of
    // the test.
    EXPECT_EQ(p->getChildByTag(ScenePause::kTagBoostList), nullptr);
    EXPECT_EQ(p->getChildByTag(zr::LayerSummary::kTagLayer), nullptr);

    // The list again: the boost on is marked, and no row switches another on, not even its own.
    p->showBoostList();
    harness->step(30);
    EXPECT_TRUE(shows(p->getChildByTag(ScenePause::kTagBoostList), text("text_use")));
    // -1 stands for no selection. An index kept from the closed list would let the first tap on
    // that row act at once.
    EXPECT_EQ(p->selectIndex, -1);
    // Row 2 is another boost and row 0 is the one already on. Both are tapped twice to get past
    // the selection, and both are answered with yes, so that even an agreeing answer is shown to
    // change nothing.
    for (int row : {2, 0}) {
        p->onBoostRow(row);
        p->onBoostRow(row);
        ASSERT_NE(window(p), nullptr) << row;
        EXPECT_TRUE(shows(window(p), text("text_use_boost"))) << row;
        answer(p, true);
    }
    EXPECT_FALSE(mng->getAllBoost());
    EXPECT_FALSE(mng->getDefBoost());
}

TEST_F(BattlePause, TheListButtonsSwapTheLists) {
    setTools({{1, 2}});
    ScenePause* p = pause(1);
    ASSERT_NE(p, nullptr);
    auto* boost = dynamic_cast<engine::ui::Button*>(p->getChildByTag(ScenePause::kTagBoostBtn));
    auto* tool = dynamic_cast<engine::ui::Button*>(p->getChildByTag(ScenePause::kTagToolBtn));
    ASSERT_NE(boost, nullptr);
    ASSERT_NE(tool, nullptr);
    // A button's position is relative to its parent, while a tap is given in world coordinates,
    // hence the conversion.
    harness->tap(boost->getParent()->convertToWorldSpace(boost->getPosition()));
    harness->step(1);
    EXPECT_FALSE(boost->isEnabled()) << "locked for half a second";
    // 30 frames are the half second of the lock, and the list has opened by then as well.
    harness->step(30);
    EXPECT_NE(p->getChildByTag(ScenePause::kTagBoostList), nullptr);
    // Selecting a row opens the summary, so that the swap below has both a list and a summary to
    // clear away.
    p->onBoostRow(2);
    ASSERT_NE(p->getChildByTag(zr::LayerSummary::kTagLayer), nullptr);

    harness->tap(tool->getParent()->convertToWorldSpace(tool->getPosition()));
    harness->step(40);
    EXPECT_EQ(p->getChildByTag(ScenePause::kTagBoostList), nullptr);
    EXPECT_EQ(p->getChildByTag(zr::LayerSummary::kTagLayer), nullptr);
    EXPECT_NE(p->getChildByTag(ScenePause::kTagToolList), nullptr);
    // The two lists share selectIndex. Row 2 of the boosts must not carry over to the tools, where
    // it would make a first tap use something.
    EXPECT_EQ(p->selectIndex, -1);
    EXPECT_TRUE(boost->isEnabled());
}

TEST_F(BattlePause, GivingUpAsksFirstAndBackResumesTheSound) {
    ScenePause* p = pause(1);
    ASSERT_NE(p, nullptr);
    // Kept so that the check after the no can tell this very pause from another one opened in its
    // place.
    engine::Scene* pauseScene = Director::getInstance()->getRunningScene();
    engine::Node* giveUp = p->getChildByTag(ScenePause::kTagGiveUpBtn);
    harness->tap(giveUp->getParent()->convertToWorldSpace(giveUp->getPosition()));
    harness->step(30);
    ASSERT_NE(window(p), nullptr);
    EXPECT_TRUE(shows(window(p), text("text_giveup_really")));
    answer(p, false);
    EXPECT_FALSE(mng->getGiveUp());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), pauseScene) << "no leaves the pause as it was";

    engine::Node* back = p->getChildByTag(ScenePause::kTagBackBtn);
    // Set by hand so that going back has something to clear. With the flag still false, the check
    // below would pass even if the back button never touched it.
    mng->setGiveUp(true);
    harness->tap(back->getParent()->convertToWorldSpace(back->getPosition()));
    harness->step(2);
    EXPECT_FALSE(mng->getGiveUp());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);

    // Going back has ended the first pause, so the yes is tried on a new battle. Answering yes
    // both raises the flag and returns to the battle's scene.
    p = pause(1);
    ASSERT_NE(p, nullptr);
    giveUp = p->getChildByTag(ScenePause::kTagGiveUpBtn);
    harness->tap(giveUp->getParent()->convertToWorldSpace(giveUp->getPosition()));
    harness->step(30);
    answer(p, true);
    EXPECT_TRUE(mng->getGiveUp());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u) << "popped once";
}

TEST_F(BattlePause, BackFromTheBackgroundEffectsGoOnAndTheMusicStaysPaused) {
    const std::string sound = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Sound/";
    // Without these folders on the search path the music and the effect would not be found, and
    // there would be no sound whose state could be read.
    engine::FileUtils::getInstance()->addSearchPath(sound + "BGM");
    engine::FileUtils::getInstance()->addSearchPath(sound + "SE");
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    zr::Sound::getIns()->play(static_cast<zr::ESoundBgm>(1), true);
    // The returned number identifies this one effect, and its state is asked for through it.
    const unsigned effect = zr::Sound::getIns()->play(static_cast<zr::ESoundSe>(2), true);
    ScenePause* p = pause(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(audio->musicState(), engine::SoundState::Paused);
    EXPECT_EQ(audio->effectState(effect), engine::SoundState::Paused);
    // The app leaves and returns while the pause is open. Effects resume on the return, but the
    // music waits for the back button, so the two states must differ here although both were
    // paused before.
    p->appDidEnterBg();
    p->appWillEnterFg();
    EXPECT_EQ(audio->musicState(), engine::SoundState::Paused);
    EXPECT_EQ(audio->effectState(effect), engine::SoundState::Playing);
    engine::Node* back = p->getChildByTag(ScenePause::kTagBackBtn);
    harness->tap(back->getParent()->convertToWorldSpace(back->getPosition()));
    harness->step(2);
    EXPECT_EQ(audio->musicState(), engine::SoundState::Playing);
}

TEST_F(BattlePause, WithTheSettingTheDeveloperMenuOpensOverThePauseAndActsOnTheBattle) {
    // The same tap is made with the setting off and on, so the menu's absence in the first pass is
    // due to the setting and not to a tap in the wrong place.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        zr::LaunchConfig::get().developerMenu = on;
        ScenePause* shown = pause(1);
        ASSERT_NE(shown, nullptr);
        harness->tap(engine::Vec2(20, 620));
        auto* menu = dynamic_cast<zr::Debug*>(shown->layerZ4->getChildByTag(zr::Debug::kTagLayer));
        EXPECT_EQ(menu != nullptr, on);
        if (menu) {
            // Cleared first, because the command's effect could not be seen on a hero who was
            // already invincible.
            mng->getHero()->setInvincible(false);
            menu->runCommand(19);  // invincibility, on the hero of the battle under the pause
            EXPECT_TRUE(mng->getHero()->getInvincible());
        }
        Director::getInstance()->popScene();
        harness->step(2);
    }
    // The launch settings are shared by the whole process, so a value left on would reach the
    // tests that run afterwards.
    zr::LaunchConfig::get().developerMenu = false;
}

TEST_F(BattlePause, RestartAndTheMapJumpFromThePauseEndTheBattleUnderIt) {
    zr::LaunchConfig::get().developerMenu = true;
    struct Case {
        int command;
        int frames;  // the map comes in through a fade of one second
        bool (*arrived)(engine::Node*);
    };
    // Command 0 must have brought the boot scene after one frame. Command 7 gets 70 frames, 60 for
    // the fade and 10 to spare, before the map is looked for.
    const Case cases[] = {
        {0, 1, [](engine::Node* n) { return dynamic_cast<zr::SceneBoot*>(n) != nullptr; }},
        {7, 70, [](engine::Node* n) { return dynamic_cast<zr::SceneStage*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A weak reference does not keep the scene alive, so its expiry later proves that nothing
        // else holds the battle scene. A plain pointer could not show that, and a strong one would
        // prevent it.
        engine::WeakRef<engine::Scene> battle(runBattle(1));
        ASSERT_FALSE(battle.expired());
        harness->step(10);
        mng->pushPause();
        harness->step(2);
        // The battle scene lies under the pause at this point. This is the situation the jump has
        // to resolve, because replacing just the top scene would leave a count of 2.
        ASSERT_EQ(Director::getInstance()->getSceneCount(), 2u);
        auto* shown = dynamic_cast<ScenePause*>(Director::getInstance()->getRunningScene()->getChildren().at(1));
        ASSERT_NE(shown, nullptr);
        harness->tap(engine::Vec2(20, 620));
        auto* menu = dynamic_cast<zr::Debug*>(shown->layerZ4->getChildByTag(zr::Debug::kTagLayer));
        ASSERT_NE(menu, nullptr);
        menu->runCommand(c.command);
        harness->step(c.frames);

        Director* director = Director::getInstance();
        EXPECT_EQ(director->getSceneCount(), 1u) << "the battle scene is not left under the new one";
        engine::Scene* running = director->getRunningScene();
        ASSERT_NE(running, nullptr);
        ASSERT_GT(running->getChildrenCount(), 1u);
        EXPECT_TRUE(c.arrived(running->getChildren().at(1)));
        EXPECT_TRUE(battle.expired());
        // As after a battle's result: the next screen finds no battle manager and no particle pool.
        EXPECT_FALSE(MngGame::existIns());
        EXPECT_FALSE(zr::Pool::existIns());
        // The manager has been destroyed by the jump, so the pointer is dropped; the next pass
        // gets a new one from runBattle().
        mng = nullptr;
    }
    zr::LaunchConfig::get().developerMenu = false;
}

TEST_F(BattlePause, ThePausedSpanIsNoPlayTime) {
    engine::Scene* engineScene = runBattle(1);
    ASSERT_NE(engineScene, nullptr);
    harness->step(60);
    // Taken after a second of play, so the difference below covers just the pause and the few
    // frames around it.
    const uint64_t before = mng->getPlayTime();

    mng->pushPause();
    // 180 frames are three seconds. This span starts in play and so goes into the stop time,
    // unlike a span that begins during the start caption, which adds nothing.
    harness->step(180);
    auto* p = dynamic_cast<ScenePause*>(Director::getInstance()->getRunningScene()->getChildren().at(1));
    ASSERT_NE(p, nullptr);
    engine::Node* back = p->getChildByTag(ScenePause::kTagBackBtn);
    harness->tap(back->getParent()->convertToWorldSpace(back->getPosition()));
    harness->step(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), engineScene);
    // The frames run outside the pause come to far less than 100 ms, while a counted pause would
    // add about 3000. The stop time is likewise checked against 2900 to leave room for a few
    // frames at either end.
    EXPECT_LT(mng->getPlayTime() - before, 100u) << "three paused seconds are not counted";
    EXPECT_GE(mng->getTotalStopTime(), 2900u);
}

}  // namespace
