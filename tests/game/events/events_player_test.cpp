// The story-event player: skip, dim, finish and the six scenes of quests 1 to 3 over stub battle accessors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/scene/Layer.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/actors/base/Char.h"
#include "game/actors/heroes/MyHero.h"
#include "game/data/save/Playdata.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/events/EventBattle.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"
#include "tests/game/actors/ActorsTestSupport.h"

namespace {

using zr::LayerEvent;

// Drives the player itself as well as whole scenes. Script 0 stages nothing by itself, so tests
// use it to call dim, finish and the staging methods directly, while scripts 1 to 6 run as real
// scenes. Results are read from ends, where true means skipped, and from journal, which holds the
// calls that hide or show the battle in their order.
class EventTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        zrutil::Util::destroyIns();
        auto paths = engine::FileUtils::getInstance()->getSearchPaths();
        const std::string package = std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/";
        paths.push_back(package + "Sound/BGM");
        paths.push_back(package + "Sound/SE");
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        // An uneven tint, so that a staged actor that took the battle's colour can be told from an
        // untinted one.
        battle.getEnvColor = [] { return engine::Color3B(200, 180, 160); };
        battle.viewChar = [this](bool on) { journal.push_back(on ? "char on" : "char off"); };
        battle.viewItem = [this](bool on) { journal.push_back(on ? "item on" : "item off"); };
        zr::setEventBattle(&battle);
        packPlainEquipment();
        packRecord("hero_no1", "<root no=\"1\"><cm name=\"\" summary=\"\"/><char image=\"spine\" level=\"1\">"
                               "<status hp=\"100\" atk=\"1\" def=\"1\" en=\"10\"/></char><hero levelup=\"1\"/></root>");
        // Each record's boss x is 800 + no, so 110 stands at 910 and 30 at 830. All of them have a
        // scale of 1.5.
        for (int no : {30, 50, 51, 110, 120, 121, 130}) {
            const std::string n = std::to_string(no);
            packRecord("enemy_no" + n, "<root no=\"" + n + "\"><cm name=\"\" summary=\"\"/><char image=\"spine\" "
                                       "level=\"1\"><status hp=\"50\" atk=\"1\" def=\"1\" en=\"0\"/></char><enemy>"
                                       "<boss posX=\"" + std::to_string(800 + no) + "\" scale=\"1.5\"/></enemy></root>");
        }
    }
    void TearDown() override {
        // The registered accessors are a member of this fixture, so the pointer is cleared before
        // the fixture goes.
        zr::setEventBattle(nullptr);
        zrutil::Util::destroyIns();
        ActorsFixture::TearDown();
    }

    /// Texts for the dialogue keys, so that speeches take their real time.
    void writeTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
        std::string table;
        for (const auto& [key, value] : texts) table += "\"" + key + "\"=\"" + value + "\";\n";
        writeText(records / "Localizable.strings", table);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    // The scene owns the layer once it is added. A test that looks at it after a fade back must
    // retain it first, because the layer then removes itself.
    LayerEvent* start(int script, bool skippable) {
        LayerEvent* layer = LayerEvent::createLayer(
            zr::ESeqLayerEvent(script), [this](bool skipped) { ends.push_back(skipped); }, skippable);
        EXPECT_NE(layer, nullptr);
        scene->addChild(layer, 100);
        return layer;
    }
    /// Steps until the end callback has run or limit frames have passed; the frames taken.
    int runToEnd(int limit) {
        int n = 0;
        // Returns 0 at once when ends already holds a result, so it must be cleared between
        // scenes.
        while (ends.empty() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    void touch() { harness->tap(engine::Vec2(568, 320)); }
    /// The black added last (a dim's or finish's).
    static engine::Node* black(LayerEvent* layer) {
        // An older black can still be attached, so the search goes on to the last child at z-order
        // 100. Null when none has been added.
        engine::Node* last = nullptr;
        for (engine::Node* child : layer->getChildren())
            if (child->getLocalZOrder() == 100) last = child;
        return last;
    }

    zr::EventBattle battle;
    std::vector<std::string> journal;
    std::vector<bool> ends;
};

TEST_F(EventTest, ATouchSkipsOnlyAfterOneSecondAndCallsBackOnce) {
    zr::Sound::getIns()->play(zr::ESoundBgm(3), true);
    LayerEvent* layer = start(1, true);
    // 20 frames are a third of a second, too early for a skip. The 40 that follow bring the total
    // to a full second, when it becomes armed.
    frames(20);
    touch();
    EXPECT_TRUE(ends.empty());
    EXPECT_FALSE(layer->isSkipArmed());
    frames(40);
    ASSERT_TRUE(layer->isSkipArmed());
    touch();
    EXPECT_EQ(ends, std::vector<bool>{true});
    // A skip also silences the music that was playing before the scene began.
    EXPECT_EQ(zr::Sound::getIns()->getPlaying(), zr::ESoundBgmNone);
    // Zero means that no step is left to run.
    EXPECT_EQ(layer->seq, 0);
    // The hero's warp-in, pending on the layer, was stopped with it; later touches do nothing.
    touch();
    // Ten seconds give the stopped warp-in and any late callback time to show themselves.
    frames(600);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_FALSE(layer->getChildByTag(LayerEvent::kTagHero)->isVisible());
}

TEST_F(EventTest, AnUnskippableSceneIgnoresTouches) {
    LayerEvent* layer = start(1, false);
    // One and a half seconds, past the point where a skippable scene would react.
    frames(90);
    touch();
    EXPECT_TRUE(ends.empty());
    EXPECT_NE(layer->seq, 0);
}

TEST_F(EventTest, ASkipDuringABalloonOrDuringFinishLeavesOneCallback) {
    LayerEvent* layer = start(1, true);
    while (!layer->getChildByTag(LayerEvent::kTagBalloon)) frames(1);
    touch();
    frames(1200);  // the balloon types, calls back and closes; its step setter does nothing
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(layer->getChildByTag(LayerEvent::kTagBalloon), nullptr);

    ends.clear();
    LayerEvent* idle = start(0, true);
    // More than a second, so the skip is armed before finish begins.
    frames(70);
    idle->finish(true, false);
    frames(10);
    // The touch lands while finish is still fading in. The skip reports true, and the callback
    // finish would have made with false never arrives.
    touch();
    frames(120);
    EXPECT_EQ(ends, std::vector<bool>{true});
}

// Work runs once the black is opaque, and the listener straight after it in the same dim, so a
// listener sees the stage already changed.
TEST_F(EventTest, ADimRunsItsWorkThenTheListenerEvenAfterASkip) {
    LayerEvent* layer = start(0, true);
    layer->setDimListener([this] { journal.push_back("listener"); });
    layer->dim([this] { journal.push_back("work"); });
    // The fade-in ends between frame 20 and frame 40, and by frame 80 the black is clear again.
    frames(20);
    EXPECT_TRUE(journal.empty());  // still fading in
    frames(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"work", "listener"}));
    frames(40);
    EXPECT_EQ(black(layer)->getOpacity(), 0);

    // The skip ends the scene while this dim is still fading in. The dim nevertheless completes,
    // so its work has to be harmless after the end.
    layer->dim([this] { journal.push_back("work"); });
    frames(10);
    touch();
    frames(60);
    EXPECT_EQ(journal, (std::vector<std::string>{"work", "listener", "work", "listener"}));
    EXPECT_EQ(ends, std::vector<bool>{true});
}

TEST_F(EventTest, TheStagedHeroIsThePlayersOwnWithTheSavedEquipmentStandingIdle) {
    packItem("weapon", 2, 30, 1.0f, 0);  // the saved weapon gives 30 hp more than the plain one
    auto& save = zr::Playdata::getIns()->getPdata().hero;
    // The save names weapon 2, and the parts are cleared so that they add nothing to the figures
    // below.
    save.level = 1;
    save.weapon = 2;
    save.armor = 1;
    save.partsWeapon = save.partsArmor = {};
    LayerEvent* layer = start(0, false);
    frames(1);
    // Both ways of staging a hero are held to the same result. The list is built first, so the two
    // heroes stand on the layer together for a moment.
    for (zr::Char* hero : {layer->standHero(1), layer->adventHero()}) {
        ASSERT_NE(hero, nullptr);
        // Staging must create the player's class, which applies the saved equipment, and not a
        // plain Char.
        auto* own = dynamic_cast<zr::MyHero*>(hero);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->getData().weapon, 2u);
        // 100 from the hero record plus 30 from the saved weapon.
        EXPECT_EQ(own->getStatusMax().hp, 130u);
        EXPECT_EQ(own->getAnimationName(), "idle");
        hero->removeFromParent();
    }
}

TEST_F(EventTest, FinishWithFadeBackCallsBackWhileBlackThenRemovesTheLayer) {
    LayerEvent* layer = start(0, false);
    frames(1);
    zr::Char* hero = layer->standHero(1);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->getSpineBody(), nullptr);
    EXPECT_EQ(hero->getSpineBody()->getColor(), engine::Color3B(200, 180, 160));
    // Staged nodes are what finish hides behind the black.
    EXPECT_EQ(layer->getStagedNodes().size(), 1u);
    bool checked = false;
    // The fade back removes the layer from the scene, and the checks after that still need it.
    layer->retain();
    ends.clear();
    auto* observed = layer;
    // The callback sees the black opaque, the actors hidden and the battle already shown again.
    layer->finish(true, true);
    // One frame at a time, so the checks run in the very frame of the callback, before the black
    // starts to clear.
    while (ends.empty()) {
        frames(1);
        if (!ends.empty()) {
            checked = true;
            EXPECT_EQ(black(observed)->getOpacity(), 255);
            EXPECT_FALSE(hero->isVisible());
            EXPECT_NE(observed->getParent(), nullptr);
        }
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(ends, std::vector<bool>{false});
    // The second argument asks for the battle to be shown again. Nothing hid it here, so these are
    // the only two entries.
    EXPECT_EQ(journal, (std::vector<std::string>{"char on", "item on"}));
    // The callback comes first and the layer leaves after the fade back, within these 40 frames.
    frames(40);
    EXPECT_EQ(observed->getParent(), nullptr);
    layer->finish(true, true);  // a second finish after the end does nothing
    frames(40);
    EXPECT_EQ(ends, std::vector<bool>{false});
    layer->release();
}

TEST_F(EventTest, FinishWithoutFadeBackKeepsTheBlackAndTheLayer) {
    LayerEvent* layer = start(0, false);
    frames(1);
    layer->finish(false, true);  // the second flag has no use without the fade back
    // Longer than both fades together, so a layer about to remove itself would be gone by now.
    frames(200);
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_NE(layer->getParent(), nullptr);
    EXPECT_EQ(black(layer)->getOpacity(), 255);
    // The request to show the battle is ignored when the black stays.
    EXPECT_TRUE(journal.empty());
}

// One script and which of the two endings it must have.
struct SceneCase {
    int script;
    bool endScene;  // an end scene hides the battle and stays under its black
};

// Opens the player's own balloons, as a script does.
class PhraseProbe : public LayerEvent {
public:
    using LayerEvent::balloon;
};

TEST_F(EventTest, ABalloonsCallbackClosesThatBalloonThoughAnOlderOneHasItsTag) {
    // The older balloon gets the long text and the newer one the short text, so the newer finishes
    // first while the older is still typing.
    writeTexts({{"serif_q1_s_enemy1_1", "長い言葉がゆっくりと続いていく"}, {"serif_q1_s_hero1_1", "短い"}});
    auto* probe = new PhraseProbe();
    ASSERT_TRUE(probe->init(zr::ESeqLayerEvent(1), nullptr, false));
    probe->autorelease();
    scene->addChild(probe);
    // Stops the script that init chose, so its steps open no balloons of their own.
    probe->seq = 0;  // the probe only lends its phrases
    int closed = 0;
    zr::LayerBalloon* older = probe->balloon({"enemy1_1"}, engine::Vec2(700, 450), [&] { ++closed; });
    zr::LayerBalloon* newer = probe->balloon({"hero1_1"}, engine::Vec2(300, 450), [&] { ++closed; });
    // Both balloons share a tag and the lookup yields the older. A callback that closed its
    // balloon by tag would therefore shut the wrong one.
    ASSERT_EQ(probe->getChildByTag(LayerEvent::kTagBalloon), older);
    // Weak references turn null when a balloon is destroyed, so the loops can wait for that
    // without keeping it alive.
    engine::WeakRef<zr::LayerBalloon> olderAlive(older), newerAlive(newer);
    while (newerAlive) frames(1);  // the short one is read first and closes
    EXPECT_TRUE(olderAlive);
    EXPECT_FALSE(older->isClosing());
    // One callback per balloon: 1 after the short text and 2 after the long one.
    EXPECT_EQ(closed, 1);
    while (olderAlive) frames(1);
    EXPECT_EQ(closed, 2);
}

TEST_F(EventTest, EveryScenePlaysToOneEndCallback) {
    // The odd scripts start a quest and fade back to the battle; the even ones end a quest and
    // stay black.
    for (const SceneCase c : {SceneCase{1, false}, SceneCase{2, true}, SceneCase{3, false}, SceneCase{4, true},
                              SceneCase{5, false}, SceneCase{6, true}}) {
        SCOPED_TRACE("script " + std::to_string(c.script));
        ends.clear();
        journal.clear();
        LayerEvent* layer = start(c.script, false);
        // Start scenes remove their layer, which is still examined afterwards.
        layer->retain();
        bool heroStaged = false;
        // Called after a dim's work, so it tells whether the hero was already placed while the
        // screen was black. A later dim overwrites the answer.
        layer->setDimListener([&] { heroStaged = layer->getChildByTag(LayerEvent::kTagHero) != nullptr; });
        ASSERT_LT(runToEnd(60 * 300), 60 * 300);
        frames(120);
        EXPECT_EQ(ends, std::vector<bool>{false});
        if (c.endScene) {
            EXPECT_TRUE(heroStaged);
            EXPECT_EQ(journal, (std::vector<std::string>{"char off", "item off"}));
            EXPECT_NE(layer->getParent(), nullptr);
            EXPECT_EQ(black(layer)->getOpacity(), 255);
            // An end scene stays attached under its black and would lie over the next case.
            layer->removeFromParent();
        } else {
            EXPECT_NE(layer->getChildByTag(LayerEvent::kTagHero), nullptr);
            EXPECT_EQ(layer->getParent(), nullptr);
        }
        layer->release();
    }
}

TEST_F(EventTest, TheQuestOneStartBringsItsEnemyInFromBeyondTheRightEdge) {
    LayerEvent* layer = start(1, false);
    frames(1);
    zr::Char* enemy = nullptr;
    // Found by record number, since the check is about one particular enemy and not whichever
    // character comes first.
    for (engine::Node* child : layer->getChildren())
        if (auto* c = dynamic_cast<zr::Char*>(child); c && c->getData().no == 30) enemy = c;
    ASSERT_NE(enemy, nullptr);
    // A full width past the edge at 1136, so no part of it shows before it moves.
    EXPECT_FLOAT_EQ(enemy->getPositionX(), 1136.0f + enemy->getContentSize().width);
    // Still on its way after about 1.7 s and in place after about 2.1 s. It stops at 800, a place
    // set by the scene, not at the 830 of its record.
    frames(100);
    EXPECT_GT(enemy->getPositionX(), 800.0f);
    frames(25);
    EXPECT_FLOAT_EQ(enemy->getPositionX(), 800.0f);
}

TEST_F(EventTest, TheQuestOneEndBlowsUpTheBossAndSpeaksTwoSecondsLater) {
    LayerEvent* layer = start(2, false);
    zr::Char* boss = nullptr;
    // The boss is staged behind a dim, so it is not there in the first frames.
    while (!boss) {
        frames(1);
        boss = dynamic_cast<zr::Char*>(layer->getChildByTag(LayerEvent::kTagBoss));
    }
    EXPECT_FLOAT_EQ(boss->getPositionX(), 910.0f);  // the record's boss x
    // The sign only tells which way the boss faces, so the size is compared without it.
    EXPECT_FLOAT_EQ(std::abs(boss->getScaleX()), 1.5f);  // the record's boss scale
    EXPECT_FLOAT_EQ(boss->getScaleY(), 1.5f);
    while (boss->isVisible()) frames(1);
    int wait = 0;
    while (!layer->getChildByTag(LayerEvent::kTagBalloon)) {
        frames(1);
        ++wait;
    }
    // The count starts in the frame that hides the boss: 2 s are 120 frames, with 2 allowed for
    // step changes.
    EXPECT_NEAR(wait, 120, 2);
}

TEST_F(EventTest, TheHologramsMusicFollowsItsFadesAndASkipKeepsItSilent) {
    // Looked up afresh at each call, because the node exists for just part of the scene.
    auto hologram = [](LayerEvent* layer) { return layer->getChildByTag(27006); };
    LayerEvent* layer = start(4, true);
    while (!hologram(layer)) frames(1);
    EXPECT_NE(layer->getChildByTag(27009), nullptr);  // its light, behind it
    // Checked on both sides of the one-second fade-in: silent after 58 frames and playing after
    // 62, so the music starts with the end of the fade and not with the hologram's appearance.
    frames(58);
    EXPECT_FALSE(zr::Sound::getIns()->isPlaying(zr::ESoundBgm(10)));
    frames(4);  // the fade-in has ended
    EXPECT_TRUE(zr::Sound::getIns()->isPlaying(zr::ESoundBgm(10)));
    ASSERT_LT(runToEnd(60 * 300), 60 * 300);
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_FALSE(zr::Sound::getIns()->isPlaying(zr::ESoundBgm(0)));
    EXPECT_EQ(layer->getChildByTag(27009), nullptr);

    // Skipped while the hologram fades in: its sequence runs on, but starts no music and no step.
    ends.clear();
    // The first run ended under its black and stayed attached, so it is removed before the scene
    // is played again.
    layer->removeFromParent();
    layer = start(4, true);
    while (!hologram(layer)) frames(1);
    touch();
    // Five seconds are well past the end of the fade-in, so a step or balloon it could still
    // trigger would have appeared.
    frames(300);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_FALSE(zr::Sound::getIns()->isPlaying(zr::ESoundBgm(0)));
    EXPECT_EQ(layer->getChildByTag(LayerEvent::kTagBalloon), nullptr);
}

TEST_F(EventTest, TheQuestThreeStartOverlapsItsThreeBalloons) {
    // The first two texts are long and the last is short, so the earlier balloons are still open
    // when the third appears.
    writeTexts({{"serif_q3_s_enemy1_1", "一つ目の言葉がここにあって長く続く"},
                {"serif_q3_s_enemy1_2", "二つ目の言葉もここにあって長く続く"},
                {"serif_q3_s_enemy1_3", "三つ目の言葉で終わる"}});
    LayerEvent* layer = start(5, false);
    size_t most = 0;
    while (ends.empty()) {
        frames(1);
        size_t open = 0;
        // Each balloon has a tag of its own here, so the three lookups add up to the number open
        // in this frame.
        for (int tag : {27012, 27013, 27014}) open += layer->getChildByTag(tag) != nullptr;
        most = std::max(most, open);
    }
    // The highest count over the scene must be three, which proves that all of them were open in
    // one frame and not merely one after another.
    EXPECT_EQ(most, 3u);
    EXPECT_EQ(ends, std::vector<bool>{false});
}

}  // namespace
