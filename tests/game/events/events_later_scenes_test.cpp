// The later story scenes over stub battle accessors: quest 9's start, the side quests' scenes and quest 10's
// boss scenes, each to its end; the one-time gift pages; skips that must change nothing; the boss scenes'
// hero choice, changed body and grey fallen boss.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/skeleton/TrackEntry.h"
#include "game/actors/base/Char.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/save/Playdata.h"
#include "game/events/EventBattle.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"
#include "game/scenes/tutorial/SceneTuto.h"
#include "tests/game/actors/ActorsTestSupport.h"

namespace {

using zr::LayerEvent;

// Lets the case tables below hold flags as plain numbers.
zr::EEventFlag flag(int n) { return static_cast<zr::EEventFlag>(n); }

// The event layer, noting each step its script is about to run (a step lasts less than a frame).
class StepProbe : public LayerEvent {
public:
    // Notes the step before the base update runs, because that call may move the script on. A step
    // that lasts several frames is noted once per frame, and a negative step is left out.
    void update(float dt) override {
        if (step >= 0) seen.push_back(step);
        LayerEvent::update(dt);
    }
    std::vector<int32_t> seen;
};

// Plays scenes without a real battle. The accessors in battle write to journal, each scene's end
// callback writes to ends, and StepProbe notes the steps, so a test can wait for an exact step and
// then check what the scene did to the battle. A test that plays several scenes has to clear ends
// before each one, since runToEnd returns at once when it is not empty.
class LaterSceneTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        // Dropped here and again in TearDown, so no Util instance passes from one test to the
        // next.
        zrutil::Util::destroyIns();
        auto paths = engine::FileUtils::getInstance()->getSearchPaths();
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        for (const char* dir : {"Sound/BGM", "Sound/SE", "UI/Cm"}) paths.push_back(package + dir);
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        battle.getEnvColor = [] { return engine::Color3B(200, 180, 160); };
        battle.viewChar = [this](bool on) { journal.push_back(on ? "char on" : "char off"); };
        battle.viewItem = [this](bool on) { journal.push_back(on ? "item on" : "item off"); };
        // Reads the member at each call, so a test can change fighter between scenes. It starts as
        // null, meaning the battle has no hero.
        battle.getHero = [this] { return fighter; };
        zr::setEventBattle(&battle);
        packPlainEquipment();
        for (int no : {1, 2}) {
            const std::string n = std::to_string(no);
            packRecord("hero_no" + n, "<root no=\"" + n + "\"><cm name=\"\" summary=\"\"/><char image=\"spine\" "
                                      "level=\"1\"><status hp=\"100\" atk=\"1\" def=\"1\" en=\"10\"/></char>"
                                      "<hero levelup=\"1\"/></root>");
        }
        // Each record gets its own boss x of 700 + no % 300, which the position checks rely on: 30
        // gives 730, 221 gives 921 and 1020 gives 820.
        for (int no : {1, 30, 31, 32, 35, 111, 121, 133, 200, 220, 221, 1000, 1020}) {
            const std::string n = std::to_string(no);
            packRecord("enemy_no" + n, "<root no=\"" + n + "\"><cm name=\"\" summary=\"\"/><char image=\"spine\" "
                                       "level=\"1\"><status hp=\"50\" atk=\"1\" def=\"1\" en=\"0\"/></char><enemy>"
                                       "<boss posX=\"" + std::to_string(700 + no % 300) + "\" scale=\"1.2\"/></enemy></root>");
        }
        playdata = zr::Playdata::getIns();
    }
    void TearDown() override {
        // The kept layers hold callbacks into this fixture, so their references are dropped first,
        // while the battle accessors are still registered.
        kept.clear();
        // The registered pointer leads to a member of this fixture and must not outlast it.
        zr::setEventBattle(nullptr);
        zrutil::Util::destroyIns();
        ActorsFixture::TearDown();
    }

    // Writes one "key"="value"; line per pair and replaces the whole table. Nothing is escaped, so
    // a quote inside a text would break its line. The purge follows the write so that the engine
    // looks the file up afresh.
    void writeTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
        std::string table;
        for (const auto& [key, value] : texts) table += "\"" + key + "\"=\"" + value + "\";\n";
        writeText(records / "Localizable.strings", table);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Builds the layer by hand, because LayerEvent's own factory would not make a StepProbe. The
    // end callback appends to ends, true for a skip and false for a scene played through.
    StepProbe* start(int script, bool skippable) {
        auto* layer = new StepProbe();
        EXPECT_TRUE(layer->init(zr::ESeqLayerEvent(script), [this](bool skipped) { ends.push_back(skipped); },
                                skippable));
        layer->autorelease();
        scene->addChild(layer, 100);
        kept.emplace_back(layer);  // a scene that fades back removes itself; the test still looks at it
        return layer;
    }
    /// Steps until pred holds or limit frames have passed; the frames taken.
    int until(const std::function<bool()>& pred, int limit = 60 * 400) {
        int n = 0;
        // The condition is tested before the first step, so one that already holds returns 0. A
        // result equal to the limit normally means it never held, which is why callers assert that
        // the count is below the limit.
        while (!pred() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    int runToEnd(int limit = 60 * 400) {
        return until([this] { return !ends.empty(); }, limit);
    }
    /// Steps until the script has run step; false when it never got there.
    bool reach(StepProbe* layer, int32_t step) {
        auto ran = [layer, step] { return std::find(layer->seen.begin(), layer->seen.end(), step) != layer->seen.end(); };
        // The second test covers a step first noted in the very last frame, when the count already
        // equals the limit. The step is noted just before it runs, and both happen within the same
        // frame.
        return until(ran) < 60 * 400 || ran();
    }
    // The page is a scene of its own with SceneTuto as a direct child, so the running scene is
    // searched and not the fixture's.
    static bool pageUp() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return false;
        for (engine::Node* child : running->getChildren())
            if (dynamic_cast<zr::SceneTuto*>(child)) return true;
        return false;
    }
    // The last child at z-order 100, which is the newest black when earlier ones are still
    // attached. Null when there is none.
    static engine::Node* black(LayerEvent* layer) {
        engine::Node* last = nullptr;
        for (engine::Node* child : layer->getChildren())
            if (child->getLocalZOrder() == 100) last = child;
        return last;
    }
    // While one boss changes into another both carry the boss tag, and getChildByTag would return
    // just one of them.
    static std::vector<zr::Char*> bosses(LayerEvent* layer) {
        std::vector<zr::Char*> found;
        for (engine::Node* child : layer->getChildren())
            if (child->getTag() == LayerEvent::kTagBoss)
                if (auto* c = dynamic_cast<zr::Char*>(child)) found.push_back(c);
        return found;
    }
    // The animation on track 0, or an empty string when the character, its body or the track is
    // absent, so a comparison fails cleanly instead of crashing.
    static std::string motion(zr::Char* c) {
        if (!c || !c->getSpineBody() || !c->getSpineBody()->getCurrent(0)) return "";
        return c->getSpineBody()->getCurrent(0)->getAnimationName();
    }

    std::vector<engine::RefPtr<StepProbe>> kept;
    zr::EventBattle battle;
    // The hero the battle reports. The fixture takes no reference, so a test that sets it must
    // keep the character alive.
    zr::Char* fighter = nullptr;
    zr::Playdata* playdata = nullptr;
    // Calls made to show or hide the battle's characters and items, in order.
    std::vector<std::string> journal;
    std::vector<bool> ends;
};

// How a scene leaves the screen. FadesBack removes the layer and never touches the battle's
// visibility, StaysBlack hides the battle and keeps the layer under an opaque black, and
// ShowsBattle hides the battle, shows it again and removes the layer.
enum class Ending { FadesBack, StaysBlack, ShowsBattle };

struct LaterCase {
    int script;
    Ending ending;
};

TEST_F(LaterSceneTest, EveryLaterScenePlaysToOneEndCallback) {
    // The gifts were handed out before, so no page interrupts the two scenes that give them.
    playdata->setEventFlag(flag(7), true);
    playdata->setEventFlag(flag(3), true);
    const LaterCase cases[] = {
        {17, Ending::FadesBack},   {21, Ending::FadesBack},   {22, Ending::StaysBlack}, {23, Ending::FadesBack},
        {24, Ending::StaysBlack},  {25, Ending::FadesBack},   {26, Ending::StaysBlack}, {27, Ending::FadesBack},
        {28, Ending::StaysBlack},  {29, Ending::FadesBack},   {30, Ending::StaysBlack}, {31, Ending::ShowsBattle},
        {32, Ending::ShowsBattle},
    };
    for (const LaterCase& c : cases) {
        SCOPED_TRACE("script " + std::to_string(c.script));
        ends.clear();
        journal.clear();
        StepProbe* layer = start(c.script, false);
        // The limit is 24000 frames, or 400 s at 60 frames a second, far beyond the length of a
        // scene.
        ASSERT_LT(runToEnd(), 60 * 400);
        // Two more seconds let the fade back finish and would reveal a second callback.
        frames(120);
        EXPECT_EQ(ends, std::vector<bool>{false});
        EXPECT_FALSE(pageUp());
        // The layer may have left the scene by now, but the reference in kept still makes it
        // readable.
        EXPECT_NE(layer->getChildByTag(LayerEvent::kTagHero), nullptr);
        switch (c.ending) {
            case Ending::StaysBlack:
                EXPECT_EQ(journal, (std::vector<std::string>{"char off", "item off"}));
                EXPECT_NE(layer->getParent(), nullptr);
                EXPECT_EQ(black(layer)->getOpacity(), 255);
                // A layer that stays black never removes itself, so it is taken away before the
                // next scene starts.
                layer->removeFromParent();
                break;
            case Ending::ShowsBattle:
                EXPECT_EQ(journal, (std::vector<std::string>{"char off", "item off", "char on", "item on"}));
                EXPECT_EQ(layer->getParent(), nullptr);
                break;
            case Ending::FadesBack:
                EXPECT_TRUE(journal.empty());
                EXPECT_EQ(layer->getParent(), nullptr);
                break;
        }
    }
    EXPECT_TRUE(zr::Playdata::getEventFlag(flag(2)));  // the second side quest's end marks it every time
}

// A scene that hands out a gift once: the flag that remembers it, the tool given and the step
// after which the page opens.
struct GiftCase {
    int script;
    int flagNo;
    uint32_t tool;
    int32_t lastStep;  // the step whose end opens the page
    bool fadesBack;
};

const GiftCase kGifts[] = {{17, 7, 5, 36, true}, {26, 3, 1, 11, false}};

TEST_F(LaterSceneTest, AGiftAlreadyGivenShowsNoPageAndLeavesTheToolAlone) {
    for (const GiftCase& g : kGifts) {
        SCOPED_TRACE("script " + std::to_string(g.script));
        ends.clear();
        playdata->setEventFlag(flag(g.flagNo), true);
        // One is held because the gift would set the tool to 3, so a gift wrongly repeated would
        // show.
        playdata->setTool(g.tool, 1);
        StepProbe* layer = start(g.script, false);
        ASSERT_TRUE(reach(layer, g.lastStep));
        const int taken = runToEnd();
        EXPECT_FALSE(pageUp());
        EXPECT_EQ(playdata->getTool(g.tool), 1u);
        EXPECT_EQ(ends, std::vector<bool>{false});
        // Quest 9's start waits 3.0 s after its last step, then fades out (0.5 s) and calls back while black.
        if (g.script == 17) {
            // At 60 frames a second the wait is 180 frames and the fade 30, plus one for the
            // callback. The tolerance of 3 absorbs frames lost between steps.
            EXPECT_NEAR(taken, 180 + 30 + 1, 3);
        }
        if (layer->getParent()) layer->removeFromParent();
    }
}

TEST_F(LaterSceneTest, TheFirstTimeThePageComesThenTheGiftAndTheEndOnlyOnceThePageHasGone) {
    for (const GiftCase& g : kGifts) {
        // The three amounts tell setting from adding: adding three would leave 3, 4 and 6, while
        // the scene must leave 3 each time.
        for (uint32_t held : {0u, 1u, 3u}) {
            SCOPED_TRACE("script " + std::to_string(g.script) + " holding " + std::to_string(held));
            ends.clear();
            playdata->setEventFlag(flag(g.flagNo), false);
            playdata->setTool(g.tool, held);
            StepProbe* layer = start(g.script, false);
            ASSERT_TRUE(reach(layer, g.lastStep));
            ASSERT_LT(until([] { return pageUp(); }), 60 * 400);
            EXPECT_TRUE(zr::Playdata::getEventFlag(flag(g.flagNo)));
            EXPECT_EQ(playdata->getTool(g.tool), 3u);  // set to three, never added to
            frames(60 * 5);                            // the page stays up: the scene below waits
            EXPECT_TRUE(ends.empty());
            engine::Director::getInstance()->popScene();  // the page's OK
            const int after = runToEnd();
            EXPECT_EQ(ends, std::vector<bool>{false});
            // The closing black fades in only once the battle is back, so the player sees it whole.
            EXPECT_GE(after, 28) << "the scene ended behind the page";
            // The end must still follow within three seconds of the page closing.
            EXPECT_LT(after, 60 * 3);
            EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
            // Long enough for the half-second fade back, after which just script 17's layer has
            // removed itself.
            frames(40);
            EXPECT_EQ(layer->getParent() == nullptr, g.fadesBack);
            if (layer->getParent()) layer->removeFromParent();
        }
    }
}

TEST_F(LaterSceneTest, ASkipWhileTheLastSpeechIsOpenChangesNoFlagAndNoTool) {
    struct SkipCase {
        int script;
        int32_t lastStep;
        int flagNo;
        uint32_t tool;  // 0: the scene gives none
    };
    // Each case stops at the step whose speech comes last, before the flag or gift is handled. The
    // flag starts cleared and the tool at 1, so either would betray work done after the skip.
    for (const SkipCase c : {SkipCase{17, 35, 7, 5}, SkipCase{24, 17, 2, 0}, SkipCase{26, 11, 3, 1}}) {
        SCOPED_TRACE("script " + std::to_string(c.script));
        ends.clear();
        playdata->setEventFlag(flag(c.flagNo), false);
        if (c.tool) playdata->setTool(c.tool, 1);
        StepProbe* layer = start(c.script, true);
        ASSERT_TRUE(reach(layer, c.lastStep));
        // The step has been reached but its balloon may need another frame to appear.
        frames(2);
        ASSERT_NE(layer->getChildByTag(LayerEvent::kTagBalloon), nullptr);
        harness->tap(engine::Vec2(568, 320));
        frames(60 * 8);  // the open balloon reads out and closes; what followed it stays undone
        EXPECT_EQ(ends, std::vector<bool>{true});
        EXPECT_FALSE(pageUp());
        EXPECT_FALSE(zr::Playdata::getEventFlag(flag(c.flagNo)));
        if (c.tool) {
            EXPECT_EQ(playdata->getTool(c.tool), 1u);
        }
        layer->removeFromParent();
    }
}

// The scene is the quest's end, yet the hero's line is looked up under the start key. The two keys
// get different texts so that the one spoken shows which was used.
TEST_F(LaterSceneTest, TheSecondSideQuestsEndSpeaksTheHerosLinesFromTheStartTable) {
    writeTexts({{"serif_q102_s_hero1_1", "from the start"}, {"serif_q102_e_hero1_1", "from the end"}});
    StepProbe* layer = start(24, false);
    ASSERT_TRUE(reach(layer, 4));
    frames(2);
    auto* speech = dynamic_cast<zr::LayerBalloon*>(layer->getChildByTag(LayerEvent::kTagBalloon));
    ASSERT_NE(speech, nullptr);
    // Both counts can be 0 before the text is laid out, so a total above 0 is required as well.
    // The balloon has to be fully typed before its text is compared.
    until([speech] { return speech->getTotal() > 0 && speech->getShown() == speech->getTotal(); }, 600);
    EXPECT_NE(speech->getText().find("from the start"), std::string::npos) << speech->getText();
}

TEST_F(LaterSceneTest, TheBossEntranceStagesTheBattlesHeroOrRecordOneAndKeepsTheMusic) {
    zr::Char* battleHero = nullptr;
    {
        zr::SDataHero record;
        record.no = 2;
        battleHero = zr::Char::createChar(record, "hero_no2", {}, {});
        ASSERT_NE(battleHero, nullptr);
        // The hero is never added to a scene, so the test holds its own reference through the
        // frames and gives it back at the end.
        battleHero->retain();
    }
    // The cast gives both list entries one type, which the braced list needs. The null round must
    // fall back to hero record 1.
    for (zr::Char* on : {battleHero, static_cast<zr::Char*>(nullptr)}) {
        SCOPED_TRACE(on ? "with a battle hero" : "without one");
        ends.clear();
        fighter = on;
        // Started before the scene, so finding it still playing at the end proves the entrance
        // neither stopped nor replaced it.
        zr::Sound::getIns()->play(zr::ESoundBgm(8), true);
        StepProbe* layer = start(31, false);
        zr::Char* staged = nullptr;
        // Assigns and tests at once, leaving staged at the hero from the first frame in which it
        // exists.
        until([&] { return (staged = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagHero))); });
        ASSERT_NE(staged, nullptr);
        EXPECT_EQ(staged->getData().no, on ? 2u : 1u);
        ASSERT_LT(runToEnd(), 60 * 400);
        EXPECT_TRUE(zr::Sound::getIns()->isPlaying(zr::ESoundBgm(8)));
    }
    battleHero->release();
}

TEST_F(LaterSceneTest, TheKilledBossChangesIntoItsSecondBodyWhichStandsUp) {
    StepProbe* layer = start(32, false);
    ASSERT_TRUE(reach(layer, 4));
    frames(1);
    std::vector<zr::Char*> both = bosses(layer);
    ASSERT_EQ(both.size(), 2u);
    // The order of the two among the children is not relied on; the record number tells the fallen
    // boss from the new one.
    zr::Char* fallen = both[0]->getData().no == 220 ? both[0] : both[1];
    zr::Char* changed = both[0] == fallen ? both[1] : both[0];
    EXPECT_EQ(changed->getData().no, 221u);
    // One layer behind, so the fallen body covers the new one while it fades.
    EXPECT_EQ(changed->getLocalZOrder(), fallen->getLocalZOrder() - 1);
    EXPECT_EQ(motion(changed), "down");
    // The fallen body is still there after these 50 frames and gone after 20 more, which places
    // the end of its fade at about one second.
    frames(50);
    EXPECT_EQ(bosses(layer).size(), 2u);  // still fading
    frames(20);
    ASSERT_EQ(bosses(layer).size(), 1u);
    EXPECT_EQ(bosses(layer)[0], changed);
    ASSERT_TRUE(reach(layer, 5));
    // Entering the step and changing the motion may take one frame more.
    frames(1);
    EXPECT_EQ(motion(changed), "idle");
    EXPECT_TRUE(zr::Sound::getIns()->isPlaying(zr::ESoundBgm(10)));
}

TEST_F(LaterSceneTest, TheFallenBossOfTheIceSideQuestSlidesInGreyWhateverTheTint) {
    StepProbe* layer = start(27, false);
    frames(1);
    auto* boss = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagBoss));
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(boss->getSpineBody(), nullptr);
    // The battle's tint is (200, 180, 160), so a boss coloured by it would not match this grey.
    EXPECT_EQ(boss->getSpineBody()->getColor(), engine::Color3B(100, 100, 100));
    // The right edge is at 1136, so the boss starts beyond it.
    EXPECT_GT(boss->getPositionX(), 1136.0f);
    ASSERT_TRUE(reach(layer, 1));  // 3.0 s on: the slide has just ended
    EXPECT_FLOAT_EQ(boss->getPositionX(), 730.0f);  // enemy 30's boss x
    // The runner comes in as the boss blows up and stays; the next speech waits for the blast's 2.0 s.
    until([&] { return !boss->isVisible(); });
    EXPECT_NE(layer->getChildByTag(27005), nullptr);
    const int wait = until([&] { return layer->getChildByTag(LayerEvent::kTagBalloon) != nullptr; });
    // Counted from the frame in which the boss vanishes: 2.0 s is 120 frames.
    EXPECT_NEAR(wait, 120, 3);
}

}  // namespace
