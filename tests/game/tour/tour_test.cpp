// The tour: a new player from an empty data folder through every screen of the game, by taps on the real
// buttons, with only the downloads and records a player gets. The title and its downloads, the map's greeting
// and the opening story, the quest window and quest 1 won, the result screen, quest 2's boss, the side-quest
// chooser and quest 102 won with its end scene, the etc and log screens, the shop (a weapon bought), the parts
// draw, the equipment screen (the weapon and a part fitted), a lost battle's destruction screen and the
// planet's revival, every later quest started and won, the help's topics and tutorial pages, and the developer
// menu. Each screen is photographed into the build tree; the save is checked at the end, and any line logged
// about missing content fails the tour. Only what would take minutes by touch is set: the kill counts, the
// bosses' HP, a time quest's clock and the gold a long campaign would bring.

#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/scrolling/ScrollView.h"
#include "game/actors/enemies/Boss.h"
#include "game/battle/destroy/LayerDestory.h"
#include "game/battle/layers/LayerElements.h"
#include "game/battle/manager/MngGame.h"
#include "game/battle/scene/SceneGame.h"
#include "game/debug/Debug.h"
#include "game/scenes/menu/LayerMenu.h"
#include "game/scenes/menu/SceneEtc.h"
#include "game/scenes/menu/SceneLog.h"
#include "game/scenes/menu/pages/LayerHelp.h"
#include "game/shop/SceneEdit.h"
#include "game/shop/SceneShop.h"
#include "game/shop/gacha/SceneGacha.h"
#include "game/shop/windows/LayerItemSelect.h"
#include "game/scenes/result/SceneResult.h"
#include "game/scenes/stage/LayerQuestDetail.h"
#include "game/scenes/stage/SceneStage.h"
#include "game/scenes/story/SceneStory.h"
#include "game/scenes/title/SceneTitle.h"
#include "game/scenes/tutorial/LayerHowToPlay.h"
#include "game/scenes/tutorial/LayerParameter.h"
#include "game/scenes/tutorial/SceneTuto.h"
#include "tests/game/tour/TourSupport.h"

namespace {

using engine::Vec2;
using stagetest::runningLayer;
using tourtest::TourFixture;
using zr::EMngGameState;
using zr::MngGame;

class Tour : public TourFixture {
protected:
    /// The later quests are photographed in battle only: their windows and results look like the first ones.
    bool brief = false;

    /// Where the game stands, for a failure's message.
    static std::string where() {
        zr::SceneBase* scene = base();
        std::string out = scene ? typeid(*scene).name() : std::string("no scene");
        if (scene) out += " seq " + std::to_string(scene->seq) + " step " + std::to_string(scene->step);
        if (MngGame::existIns())
            out += ", battle state " + std::to_string(static_cast<int>(MngGame::getIns()->getMngGameState()));
        return out;
    }

    /// A story scene plays over the battle (the battle scene follows it, whatever the manager's state says
    /// while a start scene plays).
    static bool inStory() {
        zr::SceneGame* battle = runningLayer<zr::SceneGame>();
        return (battle && battle->seq == 6) ||
               (MngGame::existIns() && MngGame::getIns()->getMngGameState() == EMngGameState::Event);
    }

    /// The stage map is running and stands still: no loading, window or message over it.
    static bool mapIdle() {
        zr::SceneStage* map = runningLayer<zr::SceneStage>();
        return map && !find(zr::SceneStage::kTagLoading) && !find(zr::SceneStage::kTagQuestDetail) &&
               !find(zr::LayerMsgWindow::kTagLayer);
    }

    /// The map's one-time notices answered, one after another, until the map stands still.
    void answerNotices() {
        for (int round = 0; round < 20; ++round) {
            if (!until([] { return find(zr::LayerMsgWindow::kTagLayer) != nullptr; }, 90)) return;
            seconds(0.6f);
            // A question (the review prompt) is declined; a notice has its OK only.
            engine::Node* window = find(zr::LayerMsgWindow::kTagLayer);
            engine::Node* no = window ? engine::Harness::findByTag(window, zr::LayerYesNo::kTagNo) : nullptr;
            if (no && no->isVisible()) tap(no);
            else answerYes();
            seconds(0.8f);
        }
    }

    /// The planet of quest q tapped on the map, dragged into view first.
    bool tapPlanet(uint32_t q) {
        zr::SceneStage* map = runningLayer<zr::SceneStage>();
        if (!map || !map->getMapLayer()) return false;
        engine::Node* planet = map->getMapLayer()->getChildByTag(static_cast<int>(q));
        if (!planet) return false;
        for (int drag = 0; drag < 20; ++drag) {
            const Vec2 at = planet->getParent()->convertToWorldSpace(planet->getPosition());
            if (at.x > 200 && at.x < 1000) break;
            const float dx = std::clamp(568.0f - at.x, -400.0f, 400.0f);
            harness->drag(Vec2(568, 500), Vec2(568 + dx, 500), 20);
            seconds(0.5f);
        }
        frames(1);
        const Vec2 at = planet->getParent()->convertToWorldSpace(planet->getPosition());
        harness->tap(at);
        return true;
    }

    /// Quest q's window opened from its planet on the map.
    zr::LayerQuestDetail* openQuest(uint32_t planet) {
        EXPECT_TRUE(until(mapIdle, 600)) << "the map stands still before planet " << planet;
        tapPlanet(planet);
        zr::LayerQuestDetail* window = nullptr;
        until(
            [&] {
                window = findAs<zr::LayerQuestDetail>(zr::LayerQuestDetail::kTagLayer);
                return window != nullptr;
            },
            600);
        EXPECT_NE(window, nullptr) << "the quest window of planet " << planet;
        seconds(0.8f);
        return window;
    }

    /// The battle the open quest window starts, brought to play: its downloads, a first-time page closed by
    /// its OK, a story scene at the start read through by taps.
    zr::SceneGame* startBattle() {
        EXPECT_TRUE(answerYes()) << "the quest window's start";
        const auto playing = [] {
            return MngGame::existIns() && MngGame::getIns()->getMngGameState() == EMngGameState::Play &&
                   runningLayer<zr::SceneGame>();
        };
        for (int round = 0; round < 3000 && !playing(); ++round) {
            if (until(playing, 15)) break;
            if (runningLayer<zr::SceneTuto>()) {
                seconds(0.5f);
                answerYes();
            } else if (find(zr::LayerHowToPlay::kTagLayer) || find(zr::LayerElements::kTagLayer)) {
                shoot("battle_explained");
                seconds(0.5f);
                harness->tap(Vec2(600, 300));
            } else if (inStory()) {
                harness->tap(Vec2(600, 300));
            }
        }
        if (!playing()) shoot("stuck");
        EXPECT_TRUE(playing()) << "the battle comes to play: " << where();
        return runningLayer<zr::SceneGame>();
    }

    /// Reads a story scene of the battle through by taps until the battle is in play again or leaves it.
    void readThrough(int limit = 600) {
        for (int round = 0; round < limit; ++round) {
            if (!MngGame::existIns()) return;
            if (!inStory() && runningLayer<zr::SceneTuto>() == nullptr) return;
            if (runningLayer<zr::SceneTuto>()) {
                seconds(0.5f);
                answerYes();
            } else {
                harness->tap(Vec2(600, 300));
            }
            frames(5);
        }
    }

    /// The battle in play won: a few shots by touch, then the counted kills set (a time quest's clock moved
    /// on), every boss that comes beaten with its scenes read through, the clear caption and its touch, up to
    /// the result screen.
    void winBattle(const std::string& name) {
        MngGame* mng = MngGame::getIns();
        ASSERT_NE(mng, nullptr);
        for (int shot = 0; shot < 6; ++shot) {
            harness->tap(Vec2(900, 250), 1);
            seconds(0.3f);
        }
        shoot(name + "_battle");
        // A time quest's clock runs on to its last two seconds at once.
        const zr::SDataQuest* quest = zr::CmUtil::getIns()->getDataQuest(mng->getGame().questNo);
        if (quest && quest->mode == zr::EQuestMode::Time && mng->getPlayTime() + 2000 < quest->time * 1000ull)
            mng->startTime -= quest->time * 1000ull - 2000 - mng->getPlayTime();
        for (int round = 0; round < 2000; ++round) {
            const EMngGameState state = mng->getMngGameState();
            if (state == EMngGameState::Clear || runningLayer<zr::SceneGame>() == nullptr) break;
            if (inStory() || runningLayer<zr::SceneTuto>()) {
                readThrough();
                continue;
            }
            if (state == EMngGameState::Play) {
                if (mng->enemies > 0) mng->enemyKillMap[0] = mng->enemies;
                for (zr::Enemy* e : mng->enemyList)
                    if (auto* boss = dynamic_cast<zr::Boss*>(e); boss && boss->getStart() && !boss->getDeathFlag())
                        boss->setHP(1);
                harness->tap(Vec2(900, 250), 1);
            }
            frames(10);
        }
        ASSERT_EQ(mng->getMngGameState(), EMngGameState::Clear) << name << " is cleared: " << where();
        seconds(1.6f);
        if (!brief) shoot(name + "_clear");
        // The clear's touch after its wait; an end scene is read through; then the result screen.
        bool endShot = false;
        for (int round = 0; round < 1500 && !runningLayer<zr::SceneResult>(); ++round) {
            if (runningLayer<zr::SceneTuto>()) {
                shoot(name + "_page");
                seconds(0.5f);
                answerYes();
                seconds(1.2f);
                continue;
            }
            if (inStory()) {
                if (!endShot && !brief) {
                    seconds(2.0f);
                    shoot(name + "_end_scene");
                    endShot = true;
                }
                harness->tap(Vec2(600, 300));
                frames(12);
                continue;
            }
            harness->tap(Vec2(600, 300));
            until([] { return runningLayer<zr::SceneResult>() != nullptr; }, 20);
        }
        ASSERT_NE(runningLayer<zr::SceneResult>(), nullptr) << name << "'s result screen: " << where();
    }

    /// The result screen read to its OK and back to the map.
    void leaveResult(const std::string& name) {
        zr::SceneResult* result = runningLayer<zr::SceneResult>();
        ASSERT_NE(result, nullptr);
        bool shot = false;
        for (int round = 0; round < 600 && !runningLayer<zr::SceneStage>(); ++round) {
            if (find(zr::SceneResult::kTagOk)) {
                if (!shot && !brief) {
                    seconds(0.5f);
                    shoot(name + "_result");
                }
                shot = true;
                tapTag(zr::SceneResult::kTagOk);
                until([] { return runningLayer<zr::SceneStage>() != nullptr; }, 120);
                continue;
            }
            if (!answerYes()) harness->tap(Vec2(600, 200));
            frames(10);
        }
        ASSERT_NE(runningLayer<zr::SceneStage>(), nullptr) << name << ": back on the map: " << where();
        answerNotices();
    }

    /// The menu bar's button of kind pressed, and the scene it fades to running.
    template <class T>
    T* goMenu(zr::EMenuKind kind) {
        zr::SceneBase* scene = base();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        engine::Node* bar = scene->layerZ2 ? scene->layerZ2->getChildByTag(zr::LayerMenu::kTagLayer) : nullptr;
        EXPECT_NE(bar, nullptr) << "the menu bar";
        if (!bar) return nullptr;
        tap(bar->getChildByTag(zr::LayerMenu::buttonTag(kind)));
        T* next = nullptr;
        until(
            [&] {
                next = runningLayer<T>();
                return next != nullptr;
            },
            240);
        EXPECT_NE(next, nullptr) << "the menu bar's scene " << static_cast<int>(kind);
        seconds(1.2f);
        return next;
    }

    /// Every label text under node, in tree order.
    static std::vector<std::string> texts(engine::Node* node) {
        std::vector<std::string> out;
        if (!node) return out;
        for (engine::Label* label : stagetest::all<engine::Label>(node)) out.push_back(label->getString());
        return out;
    }

    /// Quest q of planet p from the map: its window, its battle won, its result and the map again.
    void playQuest(uint32_t planet, uint32_t q, const std::string& name) {
        enter(name);
        zr::LayerQuestDetail* window = openQuest(planet);
        ASSERT_NE(window, nullptr);
        if (q != planet) {
            // The side quests: the window's sub-quest button opens their chooser.
            ASSERT_TRUE(tapTag(zr::LayerQuestDetail::kTagSubButton)) << "the sub-quest button";
            seconds(0.8f);
            shoot(name + "_chooser");
            ASSERT_TRUE(window->isSubMode);
            engine::Node* chooser = find(zr::LayerQuestDetail::kTagChooser);
            ASSERT_NE(chooser, nullptr) << "the sub-quest chooser";
            engine::Node* button = engine::Harness::findByTag(chooser, static_cast<int>(q));
            ASSERT_NE(button, nullptr) << "quest " << q << " in the chooser";
            tap(button);
            seconds(0.5f);
            ASSERT_EQ(window->subQuestNo, q) << "quest " << q << " chosen";
        }
        if (!brief) shoot(name + "_window");
        ASSERT_NE(startBattle(), nullptr);
        ASSERT_NO_FATAL_FAILURE(winBattle(name));
        ASSERT_NO_FATAL_FAILURE(leaveResult(name));
    }
};

TEST_F(Tour, EveryScreenFromAnEmptyDataFolder) {
    zr::Playdata* playdata = nullptr;

    enter("title");
    ASSERT_TRUE(until([] { return runningLayer<zr::SceneTitle>() != nullptr; }, 60)) << "the title";
    seconds(4.0f);
    shoot("title");
    harness->tap(Vec2(568, 320));
    enter("downloads");
    ASSERT_TRUE(until([] { return find(12004) != nullptr; }, 600)) << "the download window";
    seconds(0.8f);
    shoot("downloads");
    ASSERT_TRUE(until([] { return runningLayer<zr::SceneStage>() != nullptr; }, 60 * 120)) << "the stage map";
    playdata = zr::Playdata::getIns();

    enter("first visit");
    // The greeting, then the black hole's window whose start plays the opening story.
    ASSERT_TRUE(until([] { return find(zr::LayerMsgWindow::kTagLayer) != nullptr; }, 600)) << "the greeting";
    seconds(0.6f);
    shoot("map_greeting");
    answerYes();
    seconds(1.5f);
    harness->tap(Vec2(200, 320));
    ASSERT_TRUE(until([] { return find(zr::LayerQuestDetail::kTagLayer) != nullptr; }, 120)) << "the story's window";
    seconds(0.8f);
    answerYes();
    ASSERT_TRUE(until([] { return runningLayer<zr::SceneStory>() != nullptr; }, 300)) << "the story pages";
    seconds(3.0f);
    shoot("story");
    for (int round = 0; round < 400 && !runningLayer<zr::SceneStage>(); ++round) {
        harness->tap(Vec2(568, 320));
        until([] { return runningLayer<zr::SceneStage>() != nullptr; }, 30);
    }
    ASSERT_NE(runningLayer<zr::SceneStage>(), nullptr) << "the map after the story";
    answerNotices();
    shoot("map");

    ASSERT_NO_FATAL_FAILURE(playQuest(1, 1, "quest1"));
    EXPECT_EQ(playdata->getQuestClear(1), 1u);
    ASSERT_NO_FATAL_FAILURE(playQuest(2, 2, "quest2"));
    EXPECT_EQ(playdata->getQuestClear(2), 1u);

    ASSERT_NO_FATAL_FAILURE(playQuest(1, 102, "quest102"));
    EXPECT_EQ(playdata->getQuestClear(102), 1u);
    EXPECT_TRUE(playdata->getEventFlag(static_cast<zr::EEventFlag>(2))) << "quest 102's end scene opens the shop";

    enter("etc");
    // The etc screen's sound, setting and credits pages.
    zr::SceneEtc* etc = goMenu<zr::SceneEtc>(zr::EMenuKindEtc);
    ASSERT_NE(etc, nullptr);
    const int etcPages[] = {21001, 22001, 24001};
    for (int index = 0; index < 3; ++index) {
        ASSERT_TRUE(tapTag(43001 + index)) << "the etc menu's button " << index;
        EXPECT_TRUE(until([&] { return find(etcPages[index]) != nullptr; }, 120)) << "etc page " << index;
        seconds(1.0f);
        shoot("etc_page" + std::to_string(index));
    }

    enter("shop");
    // The shop: its downloads, the weapon list, a weapon bought for gold.
    zr::SceneShop* shop = goMenu<zr::SceneShop>(zr::EMenuKindShop);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(until([] { return find(12001) == nullptr; }, 60 * 60)) << "the shop's downloads";
    seconds(1.0f);
    shoot("shop");
    ASSERT_TRUE(tapTag(zr::SceneShop::kTagWeapon));
    seconds(1.0f);
    auto* weapons = findAs<zr::LayerItemSelect>(zr::LayerItemSelect::kTagLayer);
    ASSERT_NE(weapons, nullptr) << "the shop's weapon list";
    shoot("shop_weapons");
    uint32_t bought = 0;
    uint32_t price = 0;
    // The gold a long campaign would bring: the dearest weapon on offer, the draw and a slot.
    playdata->addGold(20000);
    const uint32_t goldBefore = static_cast<uint32_t>(playdata->getPdata().gold);
    for (int i = 0; i < 12 && bought == 0; ++i) {
        engine::Node* entry = weapons->getButton(i);
        if (!entry) break;
        tap(entry);
        seconds(0.5f);
        if (shop->moneyKind != zr::EMoneyKind::Gold || shop->price > goldBefore) continue;
        price = shop->price;
        const uint32_t no = shop->selectNo;
        shoot("shop_selected");
        tap(entry);
        seconds(0.8f);
        ASSERT_TRUE(answerYes()) << "the buy bar";
        seconds(1.5f);
        bought = no;
    }
    ASSERT_NE(bought, 0u) << "a weapon the gold pays for";
    EXPECT_EQ(static_cast<uint32_t>(playdata->getPdata().gold), goldBefore - price) << "the gold falls by the price";

    enter("parts draw");
    // One draw for gold.
    const int32_t goldBeforeDraw = playdata->getPdata().gold;
    ASSERT_TRUE(tapTag(zr::SceneShop::kTagGoldGacha));
    seconds(0.8f);
    ASSERT_TRUE(answerYes()) << "the draw's question";
    ASSERT_TRUE(until([] { return runningLayer<zr::SceneGacha>() != nullptr; }, 240)) << "the parts draw";
    seconds(1.5f);
    shoot("gacha");
    ASSERT_TRUE(tapTag(zr::SceneGacha::kTagTouch));
    seconds(8.0f);
    shoot("gacha_result");
    EXPECT_NE(runningLayer<zr::SceneGacha>()->drawnNo, 0u) << "a part drawn";
    EXPECT_EQ(playdata->getPdata().gold, goldBeforeDraw - zr::SceneGacha::kPrice);
    for (int round = 0; round < 20 && runningLayer<zr::SceneGacha>(); ++round) {
        answerYes();
        until([] { return runningLayer<zr::SceneShop>() != nullptr; }, 60);
    }
    ASSERT_NE(runningLayer<zr::SceneShop>(), nullptr) << "back in the shop";
    seconds(0.5f);

    enter("equipment");
    // The equipment screen: the bought weapon fitted, then a part into the first weapon slot; the hero's
    // status window shows each change.
    zr::SceneEdit* edit = goMenu<zr::SceneEdit>(zr::EMenuKindEdit);
    ASSERT_NE(edit, nullptr);
    // The first visit explains the screen's values (a tap closes the page); owning a second weapon makes it
    // the sub weapon, with a notice.
    for (int round = 0; round < 6; ++round) {
        if (find(zr::SceneEdit::kTagParameter)) {
            shoot("edit_explained");
            harness->tap(Vec2(600, 300));
        } else if (!answerYes()) {
            break;
        }
        seconds(1.0f);
    }
    shoot("edit");
    const std::vector<std::string> statusBefore = texts(find(zr::SceneEdit::kTagHeroStatus));
    ASSERT_TRUE(tapTag(zr::SceneEdit::kTagChooseWeapon));
    seconds(1.0f);
    auto* owned = findAs<zr::LayerItemSelect>(zr::LayerItemSelect::kTagLayer);
    ASSERT_NE(owned, nullptr) << "the owned weapons";
    const std::vector<uint32_t> ownedWeapons = playdata->getPdata().weapons;
    const auto at = std::find(ownedWeapons.begin(), ownedWeapons.end(), bought);
    ASSERT_NE(at, ownedWeapons.end()) << "the bought weapon is owned";
    engine::Node* entry = owned->getButton(static_cast<int>(at - ownedWeapons.begin()));
    ASSERT_NE(entry, nullptr);
    tap(entry);
    seconds(0.6f);
    shoot("edit_weapons");
    tap(entry);
    seconds(1.5f);
    EXPECT_EQ(playdata->getPdata().hero.weapon, bought) << "the bought weapon fitted";
    EXPECT_TRUE(until([] { return find(zr::SceneEdit::kTagHeroStatus) != nullptr; }, 120));
    EXPECT_NE(texts(find(zr::SceneEdit::kTagHeroStatus)), statusBefore) << "the status window shows the weapon";
    shoot("edit_weapon_fitted");

    engine::Node* slot = find(zr::SceneEdit::getSlotTag(zr::EItemKind::Weapon, 0));
    ASSERT_NE(slot, nullptr) << "the first weapon slot";
    harness->draw();
    harness->tap(slot->convertToWorldSpace(Vec2(slot->getContentSize().width / 2, slot->getContentSize().height / 2)));
    frames(1);
    seconds(1.0f);
    auto* parts = findAs<zr::LayerItemSelect>(zr::LayerItemSelect::kTagLayer);
    ASSERT_NE(parts, nullptr) << "the parts list";
    ASSERT_EQ(edit->selectMode, 3) << "the parts list, not another";
    ASSERT_NE(parts->getButton(0), nullptr) << "an owned part";
    const std::vector<std::string> statusWithWeapon = texts(find(zr::SceneEdit::kTagHeroStatus));
    tap(parts->getButton(0));
    seconds(0.6f);
    shoot("edit_parts");
    tap(parts->getButton(0));
    seconds(1.5f);
    EXPECT_NE(playdata->getPdata().hero.partsWeapon.at(0), 0u) << "a part in the first slot";
    EXPECT_TRUE(until([] { return find(zr::SceneEdit::kTagHeroStatus) != nullptr; }, 120));
    shoot("edit_part_fitted");

    enter("lost battle");
    // Back to the map by the bar; quest 1 again, lost: its planet's stamina runs out, the destruction screen's
    // break points are tapped as they come, the game-over banner's touch leaves for the map.
    ASSERT_NE(goMenu<zr::SceneStage>(zr::EMenuKindStage), nullptr);
    answerNotices();
    ASSERT_NE(openQuest(1), nullptr);
    ASSERT_NE(startBattle(), nullptr);
    {
        MngGame* mng = MngGame::getIns();
        const auto lost = [mng] { return mng->getMngGameState() == EMngGameState::GameOver; };
        bool shown = false;
        for (int round = 0; round < 600 && !lost(); ++round) {
            if (mng->getMngGameState() == EMngGameState::Play) mng->setStamina(0);
            if (auto* screen = dynamic_cast<zr::LayerDestory*>(mng->layerChild(5, zr::LayerDestory::kTagLayer))) {
                if (!shown && screen->getModel()) {
                    seconds(1.0f);
                    shoot("destruction");
                    shown = true;
                }
                // Each tap steps frames, which may change the points: their places are taken first.
                std::vector<Vec2> spots;
                for (const auto& point : screen->getBreakPoints())
                    if (!point.hit && point.node.get() && point.node->isVisible())
                        spots.push_back(screen->convertToWorldSpace(point.node->getPosition() + Vec2(-20, -30)));
                for (const Vec2& spot : spots) harness->tap(spot);
            }
            frames(6);
        }
        ASSERT_TRUE(lost()) << "the planet is lost";
        EXPECT_TRUE(shown) << "the destruction screen";
        seconds(2.5f);
        shoot("gameover");
        seconds(1.0f);
        for (int taps = 0; taps < 30 && !runningLayer<zr::SceneStage>(); ++taps) {
            harness->tap(Vec2(600, 300));
            until([] { return runningLayer<zr::SceneStage>() != nullptr; }, 20);
        }
        ASSERT_NE(runningLayer<zr::SceneStage>(), nullptr) << "back on the map";
    }
    EXPECT_EQ(playdata->getQuestState(1), static_cast<uint32_t>(zr::EQuestState::Destroy)) << "planet 1 destroyed";
    answerNotices();
    enter("revival");
    // The destroyed planet's tap offers its revival for gold.
    {
        const int32_t goldBeforeRevival = playdata->getPdata().gold;
        const uint32_t revivalPrice = zr::CmUtil::getIns()->getDataQuest(1)->map.gold;
        ASSERT_TRUE(until(mapIdle, 600));
        tapPlanet(1);
        ASSERT_TRUE(until([] { return find(zr::LayerMsgWindow::kTagLayer) != nullptr; }, 120)) << "the revival";
        seconds(0.8f);
        shoot("revival");
        answerYes();
        seconds(1.5f);
        for (int round = 0; round < 4 && find(zr::LayerMsgWindow::kTagLayer); ++round) {
            answerYes();
            seconds(1.0f);
        }
        EXPECT_EQ(playdata->getQuestState(1), static_cast<uint32_t>(zr::EQuestState::Enable)) << "planet 1 revived";
        EXPECT_EQ(playdata->getPdata().gold, goldBeforeRevival - static_cast<int32_t>(revivalPrice));
        answerNotices();
    }

    // Every later quest of the campaign and the side quests, each started from its planet and won.
    brief = true;
    struct Later {
        uint32_t planet, quest;
    };
    for (const Later later : {Later{3, 3}, Later{4, 4}, Later{5, 5}, Later{6, 6}, Later{7, 7}, Later{8, 8},
                              Later{9, 9}, Later{10, 10}, Later{1, 101}, Later{1, 103}, Later{9, 108},
                              Later{10, 312}}) {
        const std::string name = "quest" + std::to_string(later.quest);
        ASSERT_NO_FATAL_FAILURE(playQuest(later.planet, later.quest, name));
        EXPECT_GE(playdata->getQuestClear(later.quest), 1u) << name;
    }

    enter("log");
    // The log screen's help window, each topic the story has opened so far, and their tutorial pages.
    zr::SceneLog* log = goMenu<zr::SceneLog>(zr::EMenuKindLog);
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(tapTag(43001));
    seconds(1.0f);
    auto* help = findAs<zr::LayerHelp>(zr::LayerHelp::kTagLayer);
    ASSERT_NE(help, nullptr) << "the help window";
    shoot("log_help");
    bool page = false;
    for (int row = 0; row < 12; ++row) {
        auto* list = dynamic_cast<engine::ui::ScrollView*>(
            help->getChildByTag(zr::LayerHelp::kTagWindow)->getChildByTag(zr::LayerHelp::kTagList));
        engine::Node* read = list ? list->getChildByTag(zr::LayerHelp::kTagReadBase + row) : nullptr;
        if (!read) break;
        // The rows below the window's edge would need the list scrolled: the ones in view are read (the
        // list lays its rows out as it draws).
        harness->draw();
        const float y = read->convertToWorldSpace(Vec2(0, read->getContentSize().height / 2)).y;
        if (y < 40 || y > 600) continue;
        tap(read);
        until(
            [help] {
                return runningLayer<zr::SceneTuto>() || help->getChildByTag(zr::LayerHowToPlay::kTagLayer) ||
                       help->getChildByTag(zr::LayerParameter::kTagLayer) ||
                       help->getChildByTag(zr::LayerElements::kTagLayer);
            },
            120);
        seconds(0.6f);
        if (runningLayer<zr::SceneTuto>()) {
            page = true;
            shoot("log_page" + std::to_string(row));
            answerYes();
            until([] { return runningLayer<zr::SceneLog>() != nullptr; }, 120);
        } else {
            shoot("log_topic" + std::to_string(row));
            harness->tap(Vec2(300, 300));
        }
        seconds(0.6f);
    }
    EXPECT_TRUE(page) << "a tutorial page from the help";

    enter("developer menu");
    // With the developer setting the map offers the developer menu.
    zr::LaunchConfig::get().developerMenu = true;
    ASSERT_NE(goMenu<zr::SceneEtc>(zr::EMenuKindEtc), nullptr);
    ASSERT_NE(goMenu<zr::SceneStage>(zr::EMenuKindStage), nullptr);
    answerNotices();
    harness->tap(Vec2(20, 620));
    ASSERT_TRUE(until([] { return find(zr::Debug::kTagLayer) != nullptr; }, 60)) << "the developer menu";
    seconds(0.5f);
    shoot("debug");

    // The save as the game wrote it: read back from its file.
    zr::Playdata::getIns()->save(true);
    zr::Playdata::destroyIns();
    playdata = zr::Playdata::getIns();
    playdata->load();
    EXPECT_GE(playdata->getQuestClear(1), 1u);
    EXPECT_GE(playdata->getQuestClear(2), 1u);
    EXPECT_GE(playdata->getQuestClear(102), 1u);
    EXPECT_GE(playdata->getQuestClear(10), 1u);
    EXPECT_TRUE(playdata->getEventFlag(static_cast<zr::EEventFlag>(2)));
    EXPECT_NE(std::find(playdata->getPdata().weapons.begin(), playdata->getPdata().weapons.end(), bought),
              playdata->getPdata().weapons.end())
        << "the bought weapon is in the save";
    EXPECT_EQ(playdata->getPdata().hero.weapon, bought);
    EXPECT_NE(playdata->getPdata().hero.partsWeapon.at(0), 0u);

    size_t count = 0;
    const std::string list = logLines.missing(count, [](const missingtest::LogLines::Line& line) {
        // The battle's downloads ask for the pickup skill of each option a quest drops, 0 for an option
        // without one; the cloud has no such file.
        return line.text.find("Skill/skill_no0.atc") != std::string::npos;
    });
    EXPECT_EQ(count, 0u) << "the tour misses content:" << list;
}

}  // namespace
