// The shop frame-stepped on a small shop record: payments, offers under their conditions, the tool rows,
// selection and quantity, the draw checks, the shopkeeper's lines and the failed-download lock.

#include "tests/game/shop/ShopTestSupport.h"

#include <functional>

#include "engine/scene/Director.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/base/Char.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/events/LayerBalloon.h"
#include "game/scenes/menu/LayerMenu.h"
#include "game/shop/SceneShop.h"
#include "game/shop/gacha/SceneGacha.h"
#include "game/shop/windows/LayerGetItemSelect.h"
#include "game/shop/windows/LayerItemSelect.h"

namespace {
using zr::EItemKind;
using zr::EMoneyKind;
using zr::SceneShop;
using zr::SceneGacha;
namespace fs = std::filesystem;

// Checks the mapping from a roll to text keys without a scene or a save. One roll can give several
// lines, in order, as 6 gives three. Rolls outside 1 to 18, 0 included, give an empty list and not
// an error.
TEST(ShopSerif, RollsPickTheirLinesAndNineteenUpSayNothing) {
    const struct {
        int roll;
        std::vector<std::string> keys;
    } cases[] = {
        {1, {"text_shop_serif_1"}},
        {6, {"text_shop_serif_6_1", "text_shop_serif_6_2", "text_shop_serif_6_3"}},
        {12, {"text_shop_serif_12"}},
        {17, {"text_shop_serif_17_1", "text_shop_serif_17_2"}},
        {18, {"text_shop_serif_18"}},
        {19, {}},
        {100, {}},
        {0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(zr::shopSerifKeys(c.roll), c.keys) << c.roll;
}

// Runs the shop on a small record of its own, so that prices, conditions and the draw list are
// known numbers. show() opens the screen, openCategory fills the list, and the tests then call the
// selection, quantity and answer handlers in the order a player would cause them: select a row,
// change the quantity, select the same row again for the buy bar, answer. Results are read from
// the save and from the labels. A test that needs other data changes the save or the record before
// the step that reads it.
class SceneShopTest : public shoptest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // Tool 1 wants level 5, so the first tool row is entry 1; part 1 appears after quest 1, weapon 2 with
        // event flag 7; parts 1 and 2 are in the draw list.
        packRecord("shop_no1", R"(<root no="1"><shop>
            <weapons><item no="1" kind="gold" price="1000"/><item no="2" kind="gold" price="2000"><condition event="7"/></item>
              <item no="3" kind="charge" price="50"/></weapons>
            <armors><item no="1" kind="gold" price="700"/></armors>
            <parts><item no="1" kind="gold" price="300"><condition quest="1"/></item><item no="2" kind="gold" price="450"/>
              <item no="3" kind="gold" price="2147483647"/></parts>
            <tools><item no="1" kind="gold" price="100"><condition level="5"/></item><item no="2" kind="gold" price="250"/>
              <item no="3" kind="gold" price="0"/></tools>
            <gacha><parts><item no="1"/><item no="2"/></parts></gacha></shop></root>)");
        // The shop rows need a record for each tool on offer; these carry just a name and an empty
        // item.
        for (int n = 1; n <= 3; ++n)
            packRecord("tool_no" + std::to_string(n), "<root no=\"" + std::to_string(n) + "\"><cm name=\"word_tool_no" +
                                                          std::to_string(n) + "\"/><item/></root>");
        // Drops files read earlier, so that the records packed above are the ones the shop loads.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        auto& save = playdata->getPdata();
        // Below the level 5 that tool 1 asks for, so tool 1 stays out of the list in these tests.
        save.hero.level = 2;
        save.gold = 10000;
    }

    // Returns null when the scene's second child is missing or is not the shop; the tests assert
    // on this before they use shop.
    SceneShop* show() {
        engine::Director::getInstance()->replaceScene(SceneShop::createScene());
        frames(3);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        shop = running && running->getChildrenCount() > 1 ? dynamic_cast<SceneShop*>(running->getChildren().at(1))
                                                          : nullptr;
        return shop;
    }
    // Tools have their own handler, the other kinds share one. No sender is passed, and 40 frames
    // let the list window come in.
    void openCategory(EItemKind kind) {
        kind == EItemKind::Tool ? shop->onTools(nullptr) : shop->onCategory(kind, nullptr);
        frames(40);
    }
    // Looks at the shop's own children. The notice of a failed download hangs on layerZ2 and is
    // not found here.
    zr::LayerMsgWindow* message() const {
        return dynamic_cast<zr::LayerMsgWindow*>(shop->getChildByTag(zr::LayerMsgWindow::kTagLayer));
    }
    std::string label(int tag) const {
        auto* l = dynamic_cast<engine::Label*>(shop->getChildByTag(tag));
        return l ? l->getString() : "<none>";
    }
    // The item numbers in the order of the rows, so a test can check the offer and its order in
    // one comparison.
    std::vector<uint32_t> shownNumbers() const {
        std::vector<uint32_t> out;
        for (zr::Item* item : shop->getShownList()) out.push_back(item->getData().no);
        return out;
    }

    SceneShop* shop = nullptr;
};

// The total is 64 bits wide while the balances are 32, so the large cases catch a narrowing on the
// way. A refusal must leave both balances as they were, and one currency never makes up for the
// other: 500 gold doesn't help to pay 50 from a charge of 40.
TEST_F(SceneShopTest, PaymentsAreRefusedWholeAndNeverWrap) {
    // 2147483653, which turns negative when read as a signed 32-bit number and would then seem
    // affordable. The shift is done in 64 bits because it would overflow an int.
    const uint64_t kBig = (uint64_t{1} << 31) + 5;
    const struct {
        EMoneyKind kind;
        int32_t gold, charge;
        uint64_t total;
        bool paid;
        const char* message;
        int32_t goldAfter, chargeAfter;
    } cases[] = {
        {EMoneyKind::Gold, 900, 0, 900, true, "", 0, 0},                     // exactly enough
        {EMoneyKind::Gold, 899, 0, 900, false, "text_no_gold", 899, 0},
        {EMoneyKind::Gold, 0, 0, 0, true, "", 0, 0},                         // price 0 needs nothing
        {EMoneyKind::Gold, 999999999, 0, kBig, false, "text_no_gold", 999999999, 0},  // would wrap in 32 bits
        {EMoneyKind::Gold, 5, 0, uint64_t{0xFFFFFFFF} + 6, false, "text_no_gold", 5, 0},
        {EMoneyKind::Charge, 500, 40, 50, false, "text_no_charge", 500, 40},
        {EMoneyKind::Charge, 0, 50, 50, true, "", 0, 0},
        {EMoneyKind::None, 500, 500, 1, false, "", 500, 500},
    };
    // Both balances are set anew for each case, so no case depends on the one before.
    for (const auto& c : cases) {
        auto& save = playdata->getPdata();
        save.gold = c.gold;
        save.charge = c.charge;
        const zr::ShopPayment result = zr::payShop(c.kind, c.total);
        EXPECT_EQ(result.paid, c.paid) << c.total;
        EXPECT_EQ(result.message, c.message) << c.total;
        EXPECT_EQ(save.gold, c.goldAfter) << c.total;
        EXPECT_EQ(save.charge, c.chargeAfter) << c.total;
    }
}

// The three numbers are level, quest and event, where 0 asks for nothing and all the others must
// hold together. The hero is level 2, so a wanted 2 passes and 3 fails.
TEST_F(SceneShopTest, ConditionsFollowLevelQuestAndEventFlag) {
    ASSERT_NE(show(), nullptr);
    // Set after the shop has opened, so the check must read the flag when it is called and not
    // when the scene is built.
    playdata->setEventFlag(zr::EEventFlag(7), true);
    const struct {
        zr::SDataShopItemCondition condition;
        bool enabled;
    } cases[] = {
        {{0, 0, 0}, true}, {{2, 0, 0}, true}, {{3, 0, 0}, false}, {{0, 1, 0}, false},
        {{0, 0, 7}, true}, {{0, 0, 8}, false}, {{2, 0, 7}, true}, {{0xFFFFFFFFu, 0, 0}, false},
    };
    // The last case asks for level 4294967295; compared as a signed number it would be -1 and
    // pass.
    for (const auto& c : cases)
        EXPECT_EQ(shop->isConditionEnable(c.condition), c.enabled)
            << c.condition.level << " " << c.condition.quest << " " << c.condition.event;
}

// The offer is worked out from the save each time a category is opened, which is why the test can
// change what is owned in between. A weapon is sold once, a part until twelve are owned.
TEST_F(SceneShopTest, CategoriesOfferWhatCanStillBeBoughtAndAnEmptyOneSaysSo) {
    ASSERT_NE(show(), nullptr);
    auto& save = playdata->getPdata();
    // One below the limit and exactly at it: part 2 can still be bought once, part 3 not at all.
    save.parts = {{2, 11}, {3, 12}};
    openCategory(EItemKind::Parts);
    EXPECT_EQ(shownNumbers(), (std::vector<uint32_t>{2}));  // part 1 waits for quest 1; part 3 owned 12 times
    openCategory(EItemKind::Weapon);
    EXPECT_EQ(shownNumbers(), (std::vector<uint32_t>{1, 3}));  // weapon 2 waits for event flag 7

    // Owns both weapons that were on offer, and weapon 2 still lacks its flag, so no row is left.
    save.weapons = {1, 3};
    openCategory(EItemKind::Weapon);
    EXPECT_EQ(shop->getChildByTag(SceneShop::kTagItemSelect), nullptr);
    auto* balloon = dynamic_cast<zr::LayerBalloon*>(shop->getChildByTag(SceneShop::kTagBalloon));
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->getText(), zrutil::Util::getIns()->getLocalized("text_shop_serif_no_weapon"));
    engine::Node* price = shop->getChildByTag(SceneShop::kTagPrice);
    // The price label may be absent or hidden; either way no price stands beside an empty
    // category.
    EXPECT_TRUE(price == nullptr || !price->isVisible());
}

// Prices were read through a reader that wraps: "abc" and 8589934592 sold the weapon for nothing and
// 4294967396 for 100. A price that does not read as a number from 0 to 4,294,967,295 is not for sale.
TEST_F(SceneShopTest, AnOfferWhosePriceDoesNotReadIsNotForSale) {
    // In 32 bits 8589934592, which is twice 2^32, leaves 0, and 4294967396 leaves 100. The armours
    // hold one price with spaces around it and one below the range.
    packRecord("shop_no1", R"(<root no="1"><shop>
        <weapons><item no="1" kind="gold" price="abc"/><item no="2" kind="gold" price="8589934592"/>
          <item no="3" kind="gold" price="4294967396"/></weapons>
        <armors><item no="1" kind="gold" price=" 700 "/><item no="3" kind="gold" price="-1"/></armors></shop></root>)");
    // The fixture has packed and purged once already; this second purge makes the replaced record
    // count.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    ASSERT_NE(show(), nullptr);
    auto& save = playdata->getPdata();
    // Nothing is owned, so a missing row can be due to its price alone.
    save.weapons = {};
    openCategory(EItemKind::Weapon);
    EXPECT_EQ(shop->getChildByTag(SceneShop::kTagItemSelect), nullptr) << "no weapon is offered";
    EXPECT_TRUE(save.weapons.empty());
    EXPECT_EQ(save.gold, 10000);
    openCategory(EItemKind::Armor);
    EXPECT_EQ(shownNumbers(), (std::vector<uint32_t>{1}));  // spaces around a number are no fault
}

// A row's position and its place in the record differ once a condition hides an entry. Tool 1 is
// hidden, so row 0 carries the name "1" and stands for tool 2, and row 1 carries "2" and stands
// for tool 3.
TEST_F(SceneShopTest, ToolRowsKeepTheirIndexInTheWholeList) {
    ASSERT_NE(show(), nullptr);
    // Three is as many as can be held of a tool.
    playdata->getPdata().tools = {{3, 3}};
    openCategory(EItemKind::Tool);
    EXPECT_EQ(shop->toolRowNames, (std::vector<std::string>{"1", "2"}));
    shop->onToolSelect(1);  // tool 3, owned three times: no room, the up button starts disabled
    EXPECT_EQ(shop->selectNo, 3u);
    auto* up = dynamic_cast<engine::ui::Button*>(shop->getChildByTag(SceneShop::kTagUp));
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->isEnabled());
    // Price 0 and no stock: the stock is tested first, and nothing changes.
    shop->onToolSelect(1);
    // A price of 0 can be paid with any balance, so the message can come from the full stock
    // alone.
    shop->onBuyTool(true);
    frames(2);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(playdata->getTool(3), 3u);
    EXPECT_EQ(playdata->getPdata().gold, 10000);
}

// Follows one purchase that uses up the gold to the last coin and one that is refused, and checks
// the save after each.
TEST_F(SceneShopTest, PurchasesPayTheTotalAndRefusalsChangeNothing) {
    ASSERT_NE(show(), nullptr);
    auto& save = playdata->getPdata();
    save.gold = 1500;
    save.tools = {{2, 1}};

    // Two of tool 2 with gold for exactly two: the count reaches 3 and the gold 0.
    openCategory(EItemKind::Tool);
    // Row 0 is tool 2, because tool 1 is hidden by its level.
    shop->onToolSelect(0);
    // One is owned and three is the limit, so two is the largest quantity. The 1500 gold would pay
    // for six, so it is the room that stops the count.
    shop->onNumberUp();
    EXPECT_EQ(shop->num, 2u);
    shop->onNumberUp();  // at the largest quantity already
    EXPECT_EQ(shop->num, 2u);
    // Lowered after the quantity was chosen, so the payment itself has to work with the gold held
    // at that moment: 2 times 250 leaves 0.
    save.gold = 500;
    shop->onToolSelect(0);  // a second tap on the selected row opens the buy bar
    frames(2);
    ASSERT_NE(shop->getChildByTag(zr::LayerYesNo::kTagLayer), nullptr);
    shop->onBuyTool(true);
    frames(40);
    EXPECT_EQ(playdata->getTool(2), 3u);
    EXPECT_EQ(save.gold, 0);
    EXPECT_EQ(message(), nullptr);
    // A finished purchase clears the selection; the next one starts from a new tap.
    EXPECT_EQ(shop->selectIndex, -1);

    // Part 3 costs 2^31 - 1 a piece: three of them never wrap into a small price.
    save.gold = 999999999;
    save.parts = {};
    openCategory(EItemKind::Parts);
    ASSERT_EQ(shownNumbers(), (std::vector<uint32_t>{2, 3}));
    // Row 1 is part 3. Its quantity goes up to 3 although the gold wouldn't pay for one: the up
    // button is not held back by the balance.
    shop->onItemSelect(1);
    shop->onNumberUp();
    shop->onNumberUp();
    frames(2);
    // 6442450941, more than 32 bits can hold, so the label also shows that the total is computed
    // in 64.
    EXPECT_EQ(label(SceneShop::kTagPrice), std::to_string(uint64_t{2147483647} * 3) + " " +
                                               zrutil::Util::getIns()->getLocalized("unit_gold"));
    shop->onItemSelect(1);
    shop->onBuyItem(true);
    frames(40);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(save.gold, 999999999);
    EXPECT_EQ(playdata->getParts(3), 0u);
}

// The quantity belongs to the selection: another row brings it back to 1, while refusing the
// purchase leaves row, quantity and gold as they stood.
TEST_F(SceneShopTest, ANewSelectionStartsAtOneAndNoKeepsEverything) {
    ASSERT_NE(show(), nullptr);
    auto& save = playdata->getPdata();
    save.gold = 2000;
    openCategory(EItemKind::Parts);
    ASSERT_EQ(shownNumbers(), (std::vector<uint32_t>{2, 3}));
    shop->onItemSelect(0);
    EXPECT_EQ(shop->selectIndex, 0);  // the first entry is a real selection, not "none"
    for (int i = 0; i < 2; ++i) shop->onNumberUp();
    EXPECT_EQ(shop->num, 3u);
    shop->onItemSelect(1);
    frames(2);
    EXPECT_EQ(shop->num, 1u);
    EXPECT_EQ(label(SceneShop::kTagPrice), "2147483647 " + zrutil::Util::getIns()->getLocalized("unit_gold"));

    // Going back to the row does not bring back its old quantity, so it is raised from 1 to 3
    // again. The second select below opens the buy bar.
    shop->onItemSelect(0);
    for (int i = 0; i < 2; ++i) shop->onNumberUp();
    shop->onItemSelect(0);
    // Kept for comparison, since the steps before may have left the save either way; what counts
    // is that the refusal doesn't change it.
    const bool dirty = playdata->isDirty();
    shop->onBuyItem(false);
    frames(2);
    EXPECT_EQ(shop->selectIndex, 0);
    EXPECT_EQ(shop->num, 3u);
    EXPECT_EQ(save.gold, 2000);
    EXPECT_EQ(playdata->isDirty(), dirty);

    // Row and quantity survived the refusal, so yes can follow directly: 3 times 450 is 1350,
    // which leaves 650.
    shop->onBuyItem(true);  // three of part 2 at 450
    frames(40);
    EXPECT_EQ(save.gold, 2000 - 3 * 450);
    EXPECT_EQ(playdata->getParts(2), 3u);
    EXPECT_FALSE(playdata->isDirty());  // saved at once
    EXPECT_EQ(label(SceneShop::kTagGold), "650 " + zrutil::Util::getIns()->getLocalized("unit_gold"));
}

// The draws left are the copies missing up to twelve, added over the two listed parts. For {6, 7}
// that is 6 + 5 = 11, enough for one draw but not for twelve; {6, 6} gives exactly 12.
TEST_F(SceneShopTest, DrawChecksCountWhatIsLeftWithoutWrapping) {
    ASSERT_NE(show(), nullptr);
    auto& save = playdata->getPdata();
    const struct {
        uint32_t first, second;
        bool any, twelve;
    } cases[] = {
        {6, 7, true, false}, {6, 6, true, true}, {0, 12, true, true}, {12, 12, false, false},
        {11, 12, true, false}, {40, 0, true, true},  // an old save holding more than 12 adds no draws
        {40, 1, true, false},
    };
    for (const auto& c : cases) {
        save.parts = {{1, c.first}, {2, c.second}};
        EXPECT_EQ(shop->checkGacha(), c.any) << c.first << "+" << c.second;
        EXPECT_EQ(shop->checkGacha(12), c.twelve) << c.first << "+" << c.second;
    }
}

// Each case fails for one reason: 4999 gold with an open pool, then the full 5000 with both parts
// at twelve. The gold must be unchanged after either.
TEST_F(SceneShopTest, GoldDrawRefusesShortGoldAndAFullPool) {
    ASSERT_NE(show(), nullptr);
    auto& save = playdata->getPdata();
    const struct {
        int32_t gold;
        uint32_t owned;
        const char* message;
    } cases[] = {{4999, 0, "text_no_gold"}, {5000, 12, "text_no_gacha"}};
    for (const auto& c : cases) {
        save.gold = c.gold;
        save.parts = {{1, c.owned}, {2, c.owned}};
        shop->onGoldGachaAnswer(true);
        frames(2);
        zr::LayerMsgWindow* window = message();
        ASSERT_NE(window, nullptr) << c.message;
        // Searches the window for the localized text, because both refusals use the same kind of
        // window.
        EXPECT_NE(shoptest::findLabel(window, zrutil::Util::getIns()->getLocalized(c.message)), nullptr) << c.message;
        // Closes the notice, or message() would find this one again in the next case.
        window->yesnoCb(true);
        frames(40);
        EXPECT_EQ(save.gold, c.gold);
    }
}

// Both characters must be registered with the shadow layer; being on the screen is not enough for
// that.
TEST_F(SceneShopTest, TheHeroAndTheShopkeeperStandOnShadows) {
    ASSERT_NE(show(), nullptr);
    auto* shadows = dynamic_cast<zr::LayerShadow*>(shop->getChildByTag(SceneShop::kTagShadow));
    ASSERT_NE(shadows, nullptr);
    for (int tag : {SceneShop::kTagHero, SceneShop::kTagKeeper}) {
        auto* chr = dynamic_cast<zr::Char*>(shop->getChildByTag(tag));
        ASSERT_NE(chr, nullptr) << tag;
        EXPECT_TRUE(shadows->has(chr)) << tag;
    }
}

TEST_F(SceneShopTest, AFailedDownloadLocksEveryButtonUntilOkLeadsToTheMap) {
    ASSERT_NE(show(), nullptr);
    // Calls the loader's callback directly with the result, so the test needs no network and no
    // waiting.
    shop->onLoaded(zr::ELayerLoadingResultNoNetwork);
    frames(2);
    for (int tag : {SceneShop::kTagWeapon, SceneShop::kTagArmor, SceneShop::kTagParts, SceneShop::kTagTool,
                    SceneShop::kTagGoldGacha, SceneShop::kTagFreeGacha}) {
        auto* button = dynamic_cast<engine::ui::Widget*>(shop->getChildByTag(tag));
        ASSERT_NE(button, nullptr) << tag;
        EXPECT_FALSE(button->isEnabled()) << tag;
    }
    // The menu bar hangs on layerZ2, not on the shop itself, so its buttons have to be reached
    // separately.
    auto* bar = dynamic_cast<zr::LayerMenu*>(shop->layerZ2->getChildByTag(SceneShop::kTagMenu));
    ASSERT_NE(bar, nullptr);
    int barButtons = 0;
    // Buttons may lie at any depth of the bar, so the whole tree is visited. The lambda calls
    // itself, which is why it is held in a named std::function.
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
            ++barButtons;
            EXPECT_FALSE(button->isEnabled());
        }
        for (engine::Node* child : node->getChildren()) walk(child);
    };
    walk(bar);
    // Without this the walk would also pass on a bar in which no button was found.
    EXPECT_GT(barButtons, 0);
    zr::LayerMsgWindow* window = nullptr;
    for (engine::Node* child : shop->layerZ2->getChildren())
        if (auto* w = dynamic_cast<zr::LayerMsgWindow*>(child)) window = w;
    ASSERT_NE(window, nullptr);
    window->yesnoCb(true);
    frames(120);
    // The shop may have been destroyed by now, so the running scene is searched and the old
    // pointer is not used.
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    bool stillShop = false;
    for (engine::Node* child : running->getChildren())
        if (dynamic_cast<SceneShop*>(child)) stillShop = true;
    EXPECT_FALSE(stillShop);
}

// Goes the whole way from the menu bar through two purchases and both draws with one balance:
// 12000, 11000, 9650, 4650. The steps build on each other, so a failure early on shifts the later
// numbers.
TEST_F(SceneShopTest, ReplayBuyAndDrawFromTheMapAndPictureOfTheTwelveDraw) {
    // Parts 1 and 2 of the draw list, rarity 1 and 3, so that both draws have something to give.
    for (int n : {1, 2})
        packRecord("parts_no" + std::to_string(n),
                   "<root no=\"" + std::to_string(n) + "\"><cm name=\"word_parts_no" + std::to_string(n) +
                       "\"/><item rare=\"" + std::to_string(n == 1 ? 1 : 3) +
                       "\"><status hp=\"1\"/></item><parts element=\"1\"/></root>");
    // Lets go of the data held so far, so that the two part records are read with their new
    // rarities.
    zr::CmUtil::destroyIns();
    engine::FileUtils::getInstance()->purgeCachedEntries();
    auto& save = playdata->getPdata();
    save.gold = 12000;
    for (int flag : {1, 2}) playdata->setEventFlag(zr::EEventFlag(flag), true);

    engine::Scene* start = engine::Scene::create();
    zr::LayerMenu* bar = zr::LayerMenu::createLayer(zr::EMenuKindStage);
    ASSERT_NE(bar, nullptr);
    start->addChild(bar);
    engine::Director::getInstance()->replaceScene(start);
    frames(3);
    engine::Node* button = bar->getChildByTag(16002 + zr::EMenuKindShop - 1);
    ASSERT_NE(button, nullptr);
    harness->tap(button->getParent()->convertToWorldSpace(button->getPosition()));
    frames(90);
    // Shop and draw screen are both the second child of their scene, so one lookup tells which of
    // them is running.
    auto runningLayer = [] {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running && running->getChildrenCount() > 1 ? running->getChildren().at(1) : nullptr;
    };
    shop = dynamic_cast<SceneShop*>(runningLayer());
    ASSERT_NE(shop, nullptr);
    frames(60);
    // This bench has no cloud: the shop's download fails and locks it; set that aside to walk the shop.
    shop->lockBtn(false);
    for (engine::Node* child : shop->layerZ2->getChildren())
        if (dynamic_cast<zr::LayerMsgWindow*>(child)) child->removeFromParent();
    frames(2);
    // An assertion in a lambda leaves just the lambda, so the test continues after a missing node.
    // The 40 frames give the opened window time to arrive.
    auto tapTag = [&](engine::Node* owner, int tag) {
        engine::Node* node = owner->getChildByTag(tag);
        ASSERT_NE(node, nullptr) << tag;
        harness->tap(shoptest::centreOf(node));
        frames(40);
    };
    // The yes button lies somewhere below the answer layer, so it is searched by tag through the
    // tree and then touched like any other.
    auto tapYes = [&](engine::Node* owner) {
        engine::Node* answers = owner->getChildByTag(zr::LayerYesNo::kTagLayer);
        ASSERT_NE(answers, nullptr);
        engine::Node* yes = nullptr;
        std::function<void(engine::Node*)> find = [&](engine::Node* n) {
            if (n->getTag() == zr::LayerYesNo::kTagYes) yes = n;
            for (engine::Node* c : n->getChildren()) find(c);
        };
        find(answers);
        ASSERT_NE(yes, nullptr);
        harness->tap(shoptest::centreOf(yes));
        frames(40);
    };

    // A weapon: weapon 1 for 1000 gold.
    tapTag(shop, SceneShop::kTagWeapon);
    ASSERT_NE(shop->getChildByTag(SceneShop::kTagItemSelect), nullptr);
    // The first call selects weapon 1, the second opens the bar with the question.
    shop->onItemSelect(0);
    shop->onItemSelect(0);
    frames(30);
    tapYes(shop);
    EXPECT_TRUE(playdata->isWeapon(1));
    EXPECT_EQ(save.gold, 11000);
    // Three of part 2 at 450.
    tapTag(shop, SceneShop::kTagParts);
    // Row 0 is part 2, since part 1 still waits for its quest.
    shop->onItemSelect(0);
    frames(30);
    tapTag(shop, SceneShop::kTagUp);
    tapTag(shop, SceneShop::kTagUp);
    EXPECT_EQ(shop->num, 3u);
    shop->onItemSelect(0);
    frames(30);
    tapYes(shop);
    EXPECT_EQ(playdata->getParts(2), 3u);
    EXPECT_EQ(save.gold, 11000 - 1350);

    // One draw for 5000 gold, then back to the shop with the new balance.
    auto draw = [&](int buttonTag, float wait) -> SceneGacha* {
        // The button opens a question, yes leads to the draw screen, and a tap there starts the
        // draw. Null means that the question or the draw screen did not appear.
        tapTag(shop, buttonTag);
        auto* question = dynamic_cast<zr::LayerMsgWindow*>(shop->getChildByTag(zr::LayerMsgWindow::kTagLayer));
        if (!question) return nullptr;
        question->yesnoCb(true);
        frames(100);
        auto* gacha = dynamic_cast<SceneGacha*>(runningLayer());
        if (!gacha) return nullptr;
        harness->tap(engine::Vec2(588, 460));
        frames(static_cast<int>(wait * 60));
        return gacha;
    };
    // A single draw shows its result 4.0 s after the tap, so 4.2 s is just past it.
    SceneGacha* gacha = draw(SceneShop::kTagGoldGacha, 4.2f);
    ASSERT_NE(gacha, nullptr);
    EXPECT_EQ(gacha->seq, 2);
    EXPECT_EQ(save.gold, 11000 - 1350 - 5000);
    tapYes(gacha);
    frames(10);
    // The very same shop object is back, so the pointer kept from the start is still good, and its
    // gold label must have followed the payment.
    ASSERT_EQ(runningLayer(), shop);
    EXPECT_EQ(label(SceneShop::kTagGold), "4650 " + zrutil::Util::getIns()->getLocalized("unit_gold"));

    // Twelve for free: the result window over the performer.
    gacha = draw(SceneShop::kTagFreeGacha, 5.8f);
    ASSERT_NE(gacha, nullptr);
    EXPECT_EQ(gacha->seq, 2);
    // Part 1 and part 2 together had 24 copies of room; three bought and one drawn leave 20, so
    // the draw can be full.
    EXPECT_EQ(gacha->drawnList.size(), 12u);
    frames(40);
    ASSERT_NE(gacha->getChildByTag(SceneGacha::kTagGetItem), nullptr);
    EXPECT_TRUE(harness->screenshot((fs::path(TOLVARN_TEST_OUTPUT_DIR) / "shop_gacha_twelve.png").string()));
    EXPECT_GT(harness->pixel(800, 230).r, 200) << "the white window of the drawn parts";
    // The twelve-part draw takes no gold, so the balance is the one left by the single draw.
    EXPECT_EQ(save.gold, 4650);
    tapYes(gacha);
    frames(10);
    EXPECT_EQ(runningLayer(), shop);
}

}  // namespace
