// The stage map on a small star system: which planets it shows and how, its drag limits under real touches,
// the revival of a destroyed planet, the quest download and its failure, and the hand-over to the battle.

#include "tests/game/scenes/StageTestSupport.h"

#include "engine/audio/AudioEngine.h"

#include "engine/base/WeakRef.h"
#include "engine/draw/Sprite3D.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/sprites/ParallaxNode.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/ui/Widget.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/common/Pool.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/scenes/menu/LayerMenu.h"
#include "game/scenes/stage/LayerQuestDetail.h"
#include "game/scenes/story/SceneStory.h"

using namespace stagetest;
using engine::Vec2;

namespace {

// Each test writes the save state through playdata, has showMap build the map from it, then acts
// on the scene and checks nodes, pixels or saved values. Input comes either as real touches
// through the harness or as direct calls to the scene's own callbacks, which skip the windows and
// downloads that normally lead there. What takes time needs harness->step before it can be
// checked. When a test changes the save state and opens a second map, the pointer has to be taken
// anew, as the old one still describes the earlier state.
class StageMap : public StageFixture {
protected:
    // Planets are direct children of the map layer, tagged with their quest number. A quest
    // without a planet gives null, which the erased record of planet 4 relies on.
    engine::Node* planet(zr::SceneStage* map, uint32_t q) {
        return map->getMapLayer()->getChildByTag(static_cast<int>(q));
    }
    // Route dots are the map layer's own particle systems (the planets' are their children).
    size_t routeDots(zr::SceneStage* map) {
        size_t n = 0;
        // Looks at direct children only, so the particle systems one level down inside the planets
        // stay out of the count. Each comparison adds 0 or 1.
        for (engine::Node* child : map->getMapLayer()->getChildren()) n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
        return n;
    }
};

TEST_F(StageMap, PlanetsFollowTheirSaveState) {
    playdata->setQuestState(2, zr::EQuestState::Disable);
    playdata->setQuestState(3, zr::EQuestState::Destroy);
    // Not the same as Disable: a locked planet keeps a dark node, while a missing record leaves no
    // node at all.
    playdata->getPdata().quests.erase(4);  // no save record: not on the map
    zr::SceneStage* map = showMap();
    ASSERT_NE(map, nullptr);

    // Searches below the planet's node each time it is called. The size is asserted before index 0
    // is used, because indexing an empty vector would be undefined.
    auto models = [&](uint32_t q) { return all<engine::Sprite3D>(planet(map, q)); };
    ASSERT_EQ(models(1).size(), 1u);
    EXPECT_EQ(models(1)[0]->getGlobalZOrder(), -1.0f) << "open planets are drawn in the map's order";
    EXPECT_FLOAT_EQ(models(1)[0]->getScaleX(), 0.75f);
    EXPECT_NE(models(1)[0]->getNumberOfRunningActions(), 0u) << "it turns";
    ASSERT_EQ(models(2).size(), 1u);
    EXPECT_EQ(models(2)[0]->getColor(), engine::Color3B(50, 50, 50)) << "locked planets are dark";
    EXPECT_TRUE(models(3).empty()) << "a destroyed planet is debris only";
    EXPECT_EQ(planet(map, 4), nullptr);
    EXPECT_EQ(planet(map, 1)->getRotation3D(), engine::Vec3(30, 0, 30));
    // Routes of the open and the destroyed planet: four dots each; the locked planet draws none.
    harness->step(60);
    // Two routes of four dots make 8. A third route for the locked planet would give 12.
    EXPECT_EQ(routeDots(map), 8u);
}

// Reads rendered pixels, because a planet hidden behind the backdrop would still look right in the
// node tree.
TEST_F(StageMap, AnOpenPlanetIsDrawnOverTheBackdrop) {
    showMap();
    const engine::Color4B at = harness->pixel(420, 330);  // planet 1, untextured here: lit grey
    EXPECT_GT(at.r, 60) << "the map's backdrop must not cover the planets";
    // A second point in empty space, so a frame that is bright all over cannot pass as a visible
    // planet.
    const engine::Color4B space = harness->pixel(1000, 600);
    EXPECT_LT(space.r, 20);
}

// With planets 1 and 2 cleared, planet 3 sets the limit: 1400 - 1136 + 10 = 274. The limit is a
// positive distance, while the map's position runs from 0 down to its negative.
TEST_F(StageMap, DragStopsAtTheFirstUnclearedPlanet) {
    playdata->setQuestClear(1, 1);
    playdata->setQuestClear(2, 1);
    zr::SceneStage* map = showMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->scrollLimit, 274);  // planet 3 at 1400, scale 1
    harness->drag(Vec2(900, 300), Vec2(940, 300), 10);
    EXPECT_EQ(map->getParallax()->getPositionX(), 0.0f) << "never right of the start";
    // The finger travels 800 to the left, far more than the 274 allowed, so the position checked
    // next can only come from the clamp.
    harness->drag(Vec2(900, 300), Vec2(100, 300), 20);
    EXPECT_EQ(map->getParallax()->getPositionX(), -274.0f);
    EXPECT_EQ(playdata->getPdata().stageScroll.x, -274.0f) << "the scroll is saved";

    // A fresh game: planet 1 stands on the first screen, so the map does not move at all (it never jumps
    // right either, as a negative limit would make it).
    playdata->setQuestClear(1, 0);
    // The drag above saved -274. Resetting it lets the second map begin at 0, so the final check
    // measures the limit and not an old scroll. Planet 2 stays cleared, but planet 1 comes first
    // in the list and decides.
    playdata->setStageScroll(Vec2(0, 0));
    map = showMap();
    EXPECT_EQ(map->scrollLimit, 0);
    harness->drag(Vec2(900, 300), Vec2(100, 300), 20);
    EXPECT_EQ(map->getParallax()->getPositionX(), 0.0f);
}

// The price here is 40, so 39 and 40 gold test both sides of the boundary. revive is called
// directly, without the question a tap on the planet would open.
TEST_F(StageMap, ReviveForExactlyThePriceOrRefuse) {
    playdata->setQuestState(3, zr::EQuestState::Destroy);
    playdata->setQuestStamina(3, 0);
    playdata->getPdata().gold = 39;
    zr::SceneStage* map = showMap();
    map->revive(3);
    // 3 is the number behind Destroy, set at the top of the test; 1 further down is the state of
    // an open planet.
    EXPECT_EQ(playdata->getQuestState(3), 3u) << "too little gold changes nothing";
    EXPECT_EQ(playdata->getPdata().gold, 39);
    EXPECT_NE(map->getChildByTag(zr::SceneStage::kTagMsgWindow), nullptr);

    // Takes the refusal's window away, so the second attempt starts from a plain map.
    map->removeChildByTag(zr::SceneStage::kTagMsgWindow);
    playdata->getPdata().gold = 40;
    map->revive(3);
    EXPECT_EQ(playdata->getPdata().gold, 0);
    EXPECT_EQ(playdata->getQuestState(3), 1u);
    EXPECT_EQ(playdata->getQuestStamina(3), 140u);
    // Looked up again on the same map: the model has to return without the scene being opened
    // anew.
    EXPECT_EQ(all<engine::Sprite3D>(planet(map, 3)).size(), 1u) << "the planet is back as an open planet";
}

TEST_F(StageMap, TapsReachOpenAndDestroyedPlanetsOnly) {
    playdata->setQuestState(3, zr::EQuestState::Destroy);
    playdata->setQuestClear(1, 1);
    playdata->setQuestClear(2, 1);
    zr::SceneStage* map = showMap();
    harness->tap(Vec2(640, 220));  // locked planet 2
    harness->step(2);
    // An open planet would answer with the loading layer on layerZ2 and a destroyed one with a
    // message window on the map itself, so both places must be empty.
    EXPECT_EQ(map->layerZ2->getChildByTag(zr::SceneStage::kTagLoading), nullptr);
    EXPECT_EQ(map->getChildByTag(zr::SceneStage::kTagMsgWindow), nullptr);
    harness->tap(Vec2(1400, 360));  // destroyed planet 3
    EXPECT_NE(map->getChildByTag(zr::SceneStage::kTagMsgWindow), nullptr) << "the revival question";
    // Without this, the window would still be on the map during the taps that follow.
    map->removeChildByTag(zr::SceneStage::kTagMsgWindow);
    // The black hole answers within twice its size: the opening story's window.
    harness->tap(Vec2(290, 320));
    auto* window = dynamic_cast<zr::LayerQuestDetail*>(map->getChildByTag(zr::SceneStage::kTagQuestDetail));
    ASSERT_NE(window, nullptr);
    // Quest number 0 stands for the opening story, not for a planet.
    EXPECT_EQ(window->mainQuestNo, 0u);
    window->removeFromParent();
    // A drag that ends within the tap time is a tap at its end point.
    harness->drag(Vec2(380, 330), Vec2(420, 330), 3);
    harness->step();
    EXPECT_NE(map->layerZ2->getChildByTag(zr::SceneStage::kTagLoading), nullptr) << "the quest download";
}

TEST_F(StageMap, AFailedQuestDownloadLocksTheMenuBarUntilClosed) {
    zr::SceneStage* map = showMap();
    // Hands the result straight to the callback, so the failure needs no real download.
    map->onQuestLoaded(1, zr::ELayerLoadingResultNoNetwork);
    // Finds the button afresh on each call, so no pointer is kept across the 60 steps. This one
    // button stands for the whole bar.
    auto etcButton = [&] {
        return dynamic_cast<engine::ui::Widget*>(
            map->menuBar()->getChildByTag(zr::LayerMenu::buttonTag(zr::EMenuKindEtc)));
    };
    ASSERT_NE(etcButton(), nullptr);
    EXPECT_FALSE(etcButton()->isEnabled()) << "the bar is locked while the failure is shown";
    // The failure message hangs on layerZ2, unlike the revival windows, which use the same tag on
    // the map itself. A lookup on the map would miss it.
    auto* message = dynamic_cast<zr::LayerMsgWindow*>(map->layerZ2->getChildByTag(zr::SceneStage::kTagMsgWindow));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(map->getChildByTag(zr::SceneStage::kTagQuestDetail), nullptr);
    // Answers the message through its callback in place of a tap; the steps after it give the
    // window time to close and release the bar.
    message->yesnoCb(true);
    harness->step(60);
    EXPECT_TRUE(etcButton()->isEnabled()) << "and free again once it is answered";

    map->onQuestLoaded(1, zr::ELayerLoadingResultDone);
    EXPECT_NE(map->getChildByTag(zr::SceneStage::kTagQuestDetail), nullptr) << "done: the quest window";
}

TEST_F(StageMap, QuestStartHandsOverWithEmptyCachesButKeepsWhatIsDrawn) {
    zr::SceneStage* map = showMap();
    std::vector<uint8_t> pixels(16 * 16 * 4, 200);
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 16, 16);
    engine::TextureCache::getInstance()->addTexture("drawn.png", texture);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    map->addChild(sprite);
    // Watches the texture without keeping it alive. The sprite, owned by the map, must be what
    // holds it once the cache lets go.
    engine::WeakRef<engine::Texture2D> watched(texture);

    // The first argument is the player's go. Two steps follow so that a wrongly started scene
    // change would have time to show.
    map->onQuestAnswer(false, 1);
    harness->step(2);
    EXPECT_EQ(runningLayer<zr::SceneStage>(), map) << "no start without go";

    map->onQuestAnswer(true, 102);
    // Checked before any step: the cache is emptied inside the call, while the map is still the
    // running scene.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey("drawn.png"), nullptr) << "the cache is empty";
    EXPECT_FALSE(watched.expired()) << "the map still draws it until the battle replaces it";
    // The scene change happens in these steps. The map and its sprite are gone afterwards, so
    // neither pointer may be used below.
    harness->step(3);
    auto* battle = runningLayer<zr::SceneGame>();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getGame().stageNo, 1u) << "sub-quest 102 belongs to planet 1";
    EXPECT_EQ(battle->getGame().questNo, 102u);
    EXPECT_TRUE(watched.expired()) << "gone with the map";
}

TEST_F(StageMap, TheLastBattleIsFreedOnceTheMapIsShown) {
    // Asking for the instances creates them, which stands in for a battle that has just ended.
    zr::MngGame::getIns();
    zr::Pool::getIns();
    // Goes through a fade instead of showMap, because the moment of release is the point: the
    // first check falls within the fade, the second after it.
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, zr::SceneStage::createScene()));
    harness->step(30);
    EXPECT_TRUE(zr::MngGame::existIns()) << "the result screen's battle lives through the transition";
    EXPECT_TRUE(zr::Pool::existIns());
    harness->step(60);
    EXPECT_FALSE(zr::MngGame::existIns());
    EXPECT_FALSE(zr::Pool::existIns());
}

TEST_F(StageMap, TheLightPointComesOnceTheStoryWasSeen) {
    zr::SceneStage* map = showMap();
    // The same tap is repeated at the end of the test, so the story is the only thing that can
    // make the difference.
    harness->tap(Vec2(600, 500));
    EXPECT_EQ(harness->findByTag(map, zr::SceneStage::kTagLightPoint), nullptr) << "no light point yet";

    map->onStoryAnswer(true, 0);  // the black hole's window: look inside
    harness->step(70);
    auto* story = runningLayer<zr::SceneStory>();
    ASSERT_NE(story, nullptr) << "the story's first page";
    EXPECT_EQ(story->page, 0);
    story->tapEnabled = true;  // its pages have their own tests: straight to the end
    // From page index 2 a single tap ends the story.
    story->page = 2;
    story->onTap();
    harness->step(70);
    // The end of the story sets this flag, the same one that decides about the music in the next
    // test.
    EXPECT_TRUE(zr::Playdata::getEventFlag(static_cast<zr::EEventFlag>(1)));
    auto* again = runningLayer<zr::SceneStage>();
    ASSERT_NE(again, nullptr);
    // Compares addresses only; the old map must not be dereferenced after the story replaced it.
    EXPECT_NE(again, map);
    harness->tap(Vec2(600, 500));
    EXPECT_NE(harness->findByTag(again, zr::SceneStage::kTagLightPoint), nullptr);
}

TEST_F(StageMap, TheMapPlaysItsMusicOnlyOnceTheStoryWasSeenAndNeverRestartsIt) {
    const zr::ESoundBgm map = static_cast<zr::ESoundBgm>(1), other = static_cast<zr::ESoundBgm>(3);
    const struct {
        bool storySeen;
        zr::ESoundBgm before;  // what was playing when the map opened
        zr::ESoundBgm after;
        size_t newPlays;       // music starts the map made
        float volume;
    } cases[] = {
        {false, other, zr::ESoundBgmNone, 0, 0.4f},  // before the opening story the map is silent
        {false, zr::ESoundBgmNone, zr::ESoundBgmNone, 0, 0.4f},
        {true, zr::ESoundBgmNone, map, 1, 0.4f},
        {true, other, map, 1, 0.4f},
        {true, map, map, 0, 1.0f},  // already playing: it goes on as it was
    };
    engine::FileUtils::getInstance()->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Sound/BGM");
    playdata->getPdata().volBgm = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storySeen << " " << static_cast<int>(c.before));
        playdata->setEventFlag(static_cast<zr::EEventFlag>(1), c.storySeen);
        zr::Sound* sound = zr::Sound::getIns();
        sound->stopBGM(false);
        // Starts at full volume so the map's own setting shows: 40 in the save becomes 0.4, while
        // the row whose music simply goes on must still read 1.0.
        sound->setVolumeBGM(1.0f);
        if (c.before != zr::ESoundBgmNone) sound->play(c.before, true);
        // Cleared after the setup's own play call. Otherwise the row that starts with other music
        // would count 2 starts instead of 1.
        engine::AudioEngine::getInstance()->clearJournal();
        ASSERT_NE(showMap(), nullptr);
        EXPECT_EQ(sound->getPlaying(), c.after);
        EXPECT_EQ(engine::AudioEngine::getInstance()->getPlayedMusic().size(), c.newPlays);
        EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getMusicVolume(), c.volume);
    }
}

}  // namespace
