// The item choice and obtained-items windows, the item status and summary windows and the hero status
// window, built on small packed records and stepped frame by frame.

#include "tests/game/shop/ShopTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/heroes/MyHero.h"
#include "game/actors/items/Armor.h"
#include "game/actors/items/Parts.h"
#include "game/actors/items/Tool.h"
#include "game/actors/items/Weapon.h"
#include "game/common/Util.h"
#include "game/shop/windows/ItemIcons.h"
#include "game/shop/windows/LayerGetItemSelect.h"
#include "game/shop/windows/LayerItemSelect.h"
#include "game/shop/windows/LayerItemStatus.h"
#include "game/shop/windows/LayerItemSummary.h"
#include "game/shop/windows/LayerStatus.h"

namespace {
using engine::Vec2;
using shoptest::centreOf;
using shoptest::findLabel;
using zr::EItemKind;

// Drives the shop windows the way a player does and checks what they build: pages, tints, labels,
// element icons and close callbacks. The tests write the hero or slot data first and then create a
// window, because the values they expect come from the data as it stood at creation. parts() makes
// the icons that chooser() turns into a choice window, attached to the scene and stepped until its
// buttons can be tapped. Taps on such a window end up in the shared answers list, which the test
// compares with the indices it touched.
class ShopWindowTest : public shoptest::ShopFixture {
protected:
    // n parts nodes (numbers 1..4 in turn).
    static engine::Vector<zr::Item> parts(int n) {
        engine::Vector<zr::Item> out;
        // Six nodes get the numbers 1, 2, 3, 4, 1, 2; with n at 0 the list stays empty, which the
        // first paging case uses.
        for (int i = 0; i < n; ++i) out.pushBack(zr::makeItemIcon(EItemKind::Parts, static_cast<uint32_t>(i % 4 + 1)));
        return out;
    }
    // Returns null when the window could not be created, so callers assert on the result before
    // using it. With animate left false the window can be used on return; with true it is still
    // opening, because only two frames have been stepped.
    zr::LayerItemSelect* chooser(int n, int selected, bool animate = false, bool mark = false) {
        zr::LayerItemSelect* window = zr::LayerItemSelect::createLayer(
            parts(n), selected, [this](int i) { answers.push_back(i); }, mark, Vec2(370, 370), animate);
        if (window) scene->addChild(window);
        frames(1);
        harness->step(1, true);  // the boxes place their buttons when drawn
        return window;
    }
    // Tapped indices in the order they were answered. Repeats are kept, so a second answer for the
    // same button shows as a second entry.
    std::vector<int> answers;
};

TEST_F(ShopWindowTest, PagesFillColumnByColumnAndOpenOnTheHighlight) {
    struct Case {
        // perPage also picks the window under test: 12 builds the choice window, any other value
        // the obtained-items window. A selected of -1 means no highlight, and a probe of -1 means
        // no button is checked.
        int items, perPage, selected;
        size_t pages;
        int page;       // the page shown at the start
        int probe;      // an index whose place is checked
        int column;     // its column on its page
    };
    // The choice window fills columns of four: index 11 lands in column 11 / 4 = 2, index 4 in
    // column 1, and index 12 starts page 1 at column 0. The obtained-items window puts one item in
    // each column, so index 4 is in column 4 and index 5 opens the next page. An empty list still
    // has one page. Highlight 12 opens page 12 / 12 = 1, while the probe at index 4 is looked up
    // on page 0, so pages not on show are filled too.
    for (const Case& c : {Case{0, 12, -1, 1, 0, -1, 0}, Case{12, 12, -1, 1, 0, 11, 2}, Case{13, 12, 13, 2, 0, 12, 0},
                          Case{13, 12, 12, 2, 1, 4, 1}, Case{5, 5, -1, 1, 0, 4, 4}, Case{6, 5, -1, 2, 0, 5, 0}}) {
        SCOPED_TRACE(testing::Message() << c.items << " items, " << c.perPage << " a page");
        engine::ui::PageView* pages = nullptr;
        engine::ui::Button* probe = nullptr;
        if (c.perPage == 12) {
            zr::LayerItemSelect* window = chooser(c.items, c.selected);
            ASSERT_NE(window, nullptr);
            pages = window->getPageView();
            probe = c.probe >= 0 ? window->getButton(c.probe) : nullptr;
            // Index 13 does not exist in a list of 13: nothing blinks and page 1 shows.
            EXPECT_EQ(window->getSelectedButton(), c.selected >= 0 && c.selected < c.items ? window->getButton(c.selected)
                                                                                           : nullptr);
        } else {
            // No tap is made in this test, so an empty callback is enough.
            auto* window = zr::LayerGetItemSelect::createLayer(parts(c.items), {}, Vec2(800, 230), false);
            ASSERT_NE(window, nullptr);
            scene->addChild(window);
            pages = window->getPageView();
            probe = window->getButton(c.probe);
        }
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->getItems().size(), c.pages);
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page);
        if (c.probe >= 0) {
            ASSERT_NE(probe, nullptr);
            const int page = c.probe / c.perPage;
            // The button's parent has to be the column node itself, which pins both the page and
            // the column; a button on the right page but in the wrong column fails here.
            EXPECT_EQ(probe->getParent(), pages->getItem(page)->getChildren().at(static_cast<size_t>(c.column)));
            EXPECT_NE(probe->getChildByTag(c.perPage == 12 ? zr::LayerItemSelect::kTagItem : zr::LayerGetItemSelect::kTagItem),
                      nullptr);
        }
        // Clears this round's window so that the next case starts with an empty scene.
        scene->removeAllChildren();
    }
}

TEST_F(ShopWindowTest, ChoiceWindowIgnoresTapsWhileOpeningAndClosing) {
    zr::LayerItemSelect* window = chooser(6, -1, true);
    ASSERT_NE(window, nullptr);
    // chooser() has stepped only two frames, so this tap falls inside the opening animation.
    harness->tap(centreOf(window->getButton(0)));
    EXPECT_TRUE(answers.empty()) << "the window is still opening";
    frames(40);
    // A drawn frame is needed before centreOf, or the tap could aim at a place the button has not
    // reached.
    harness->step(1, true);
    harness->tap(centreOf(window->getButton(2)));
    // Exactly one entry also shows that the tap made during the opening was dropped and not kept
    // for later.
    ASSERT_EQ(answers, std::vector<int>{2});
    EXPECT_EQ(window->getSelectedButton(), window->getButton(2));
    // Waits out the rest of the tapped button; without it the second tap on the same button would
    // not count.
    frames(30);  // the tapped button rests 0.3 s
    harness->tap(centreOf(window->getButton(2)));
    EXPECT_EQ(answers, (std::vector<int>{2, 2})) << "a tap on the blinking icon answers it again";

    int done = 0;
    window->removeLayer([&] { ++done; });
    // The two callbacks add different amounts so that the total tells which ran: 1 is the first
    // alone, 10 the second alone and 11 both.
    window->removeLayer([&] { done += 10; });
    harness->tap(centreOf(window->getButton(3)));
    EXPECT_EQ(answers.size(), 2u) << "taps after removeLayer are ignored";
    frames(40);
    EXPECT_EQ(done, 1) << "the second close does nothing";
    // Closing takes the window out of the scene, so the window pointer is not used after these
    // frames.
    EXPECT_EQ(scene->getChildByTag(zr::LayerItemSelect::kTagLayer), nullptr);
}

TEST_F(ShopWindowTest, ObtainedItemsAnswerAtOnceAndCloseOnce) {
    std::vector<int> got;
    engine::Vector<zr::Item> items = parts(3);
    zr::Item* shownElsewhere = items.at(0);
    // The item gets its parent before the window is built, because the case under test is an item
    // that is already on show somewhere else.
    scene->addChild(shownElsewhere);  // the battle's won item stays where it is
    auto* window = zr::LayerGetItemSelect::createLayer(items, [&](int i) { got.push_back(i); }, Vec2(800, 230), true);
    ASSERT_NE(window, nullptr);
    scene->addChild(window);
    frames(1);
    harness->step(1, true);
    EXPECT_EQ(shownElsewhere->getParent(), scene) << "a fresh icon is shown in its place";
    // Unlike the choice window, this one answers while its opening animation runs; only two frames
    // have passed here.
    harness->tap(centreOf(window->getButton(1)));
    EXPECT_EQ(got, std::vector<int>{1}) << "taps count during the opening";
    int done = 0;
    // Both callbacks add one, so a close that reported twice would leave done at 2.
    window->removeLayer([&] { ++done; });
    window->removeLayer([&] { ++done; });
    frames(40);
    EXPECT_EQ(done, 1);
}

TEST_F(ShopWindowTest, EquippedPartsAreTintedByTheMainSetOnly) {
    EXPECT_EQ(zr::equippedPartsTint(true, false), engine::Color3B(255, 0, 0));
    // The first flag stands for the weapon's parts and the second for the armour's; a part in both
    // gets yellow, a colour of its own.
    EXPECT_EQ(zr::equippedPartsTint(false, true), engine::Color3B(0, 0, 255));
    EXPECT_EQ(zr::equippedPartsTint(true, true), engine::Color3B(255, 255, 0));
    auto& hero = playdata->getPdata().hero;
    // Each array holds part numbers, with 0 for an empty slot. Buttons 0 to 3 carry parts 1 to 4:
    // part 1 is in the weapon only (red), part 2 in weapon and armour (yellow), part 3 only in the
    // sub armour and part 4 nowhere (both white).
    hero.partsWeapon = {1, 2, 0, 0};
    hero.partsArmor = {2, 0, 0, 0};
    hero.partsArmorSub = {3, 0, 0, 0};  // the sub set is not consulted
    // The second round keeps the same equipment but turns marking off, so every button has to stay
    // white.
    for (bool mark : {true, false}) {
        zr::LayerItemSelect* window = chooser(4, -1, false, mark);
        ASSERT_NE(window, nullptr);
        const engine::Color3B white(255, 255, 255);
        EXPECT_EQ(window->getButton(0)->getColor(), mark ? engine::Color3B(255, 0, 0) : white);
        EXPECT_EQ(window->getButton(1)->getColor(), mark ? engine::Color3B(255, 255, 0) : white);
        EXPECT_EQ(window->getButton(2)->getColor(), white);
        EXPECT_EQ(window->getButton(3)->getColor(), white);
        scene->removeAllChildren();
    }
}

TEST_F(ShopWindowTest, StatusRowsFollowTheirSignsRatesAndUnits) {
    const engine::Color3B green(50, 128, 0), red(230, 0, 0), black(0, 0, 0);
    struct Case {
        int value;
        float rate;
        const char* unit;
        bool plus;
        float font;
        const char* text;
        // Shift of the value text by half the font size in whole numbers: left when a sign is
        // shown, right for zero, none for a positive value with a leading space. Font 18 gives -9,
        // and font 21 gives -10 because 21 / 2 drops the half.
        float offset;
        engine::Color3B colour;
        const char* rate_text;  // null: no rate shown
        engine::Color3B rateColour;
    };
    // The value's colour follows its sign: green above zero, red below, black at zero. The rate is
    // left out at exactly 1.0 and otherwise is green above 1 and red below. The plus flag swaps
    // the leading space of a positive value for "+".
    for (const Case& c : {Case{12, 1.2f, "", false, 22, " 12", 0, green, "\bx  1.2", green},
                          Case{5, 1.0f, "%", true, 18, "+5%", -9, green, nullptr, {}},
                          Case{-3, 0.8f, "%cut", false, 22, "-3%cut", -11, red, "\bx  0.8", red},
                          Case{0, 1.0f, "/s", false, 22, "0/s", 11, black, nullptr, {}},
                          Case{7, 1.5f, "", true, 21, "+7", -10, green, "\bx  1.5", green}}) {
        SCOPED_TRACE(c.text);
        const zr::StatusRowLook look = zr::statusRowLook(c.value, c.rate, c.unit, c.plus, c.font);
        EXPECT_EQ(look.valueText, c.text);
        EXPECT_FLOAT_EQ(look.valueOffset, c.offset);
        EXPECT_EQ(look.valueColor, c.colour);
        EXPECT_EQ(look.showRate, c.rate_text != nullptr);
        if (c.rate_text) {
            EXPECT_EQ(look.rateText, c.rate_text);
            EXPECT_EQ(look.rateColor, c.rateColour);
        }
    }
}

TEST_F(ShopWindowTest, PartsRowsAreGatedBySlotKindAndSlotsFallBackToTheRecord) {
    struct Case {
        EItemKind slot;
        bool weaponGroup, armorGroup;
    };
    // A slot of None shows both groups of rows, a weapon or armour slot only its own. The element
    // row is expected in all three cases.
    for (const Case& c : {Case{EItemKind::None, true, true}, Case{EItemKind::Weapon, true, false},
                          Case{EItemKind::Armor, false, true}}) {
        zr::Item* part = zr::makeItemIcon(EItemKind::Parts, 1);  // reticle 5, heal -2, element 3
        auto* window = zr::LayerItemStatus::createLayer(part, false, c.slot, Vec2(850, 470));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getKind(), EItemKind::Parts);
        EXPECT_EQ(findLabel(window, "+5%") != nullptr, c.weaponGroup) << static_cast<int>(c.slot);
        EXPECT_EQ(findLabel(window, "-2/s") != nullptr, c.armorGroup) << static_cast<int>(c.slot);
        EXPECT_NE(findLabel(window, "THUNDER"), nullptr);
    }
    // Weapon 2 opens 4 slots when bought: unowned it shows 4, owned with 1 opened it shows 1.
    for (bool owned : {false, true}) {
        // An entry in weaponSlots is what marks the weapon as owned, and its value is the number
        // of opened slots. Erasing it makes the window fall back to the record's 4.
        if (owned) playdata->getPdata().weaponSlots[2] = 1;
        else playdata->getPdata().weaponSlots.erase(2);
        auto* window = zr::LayerItemStatus::createLayer(zr::makeItemIcon(EItemKind::Weapon, 2), false, EItemKind::None,
                                                        Vec2(850, 470));
        ASSERT_NE(window, nullptr);
        EXPECT_NE(findLabel(window, owned ? " 1" : " 4"), nullptr);
    }
    // Element 0 reads "NONE" in black without an outline; a null item gives an empty window.
    auto* plain = zr::LayerItemStatus::createLayer(zr::makeItemIcon(EItemKind::Weapon, 3), false, EItemKind::None,
                                                   Vec2(850, 470));
    ASSERT_NE(plain, nullptr);
    engine::Label* none = findLabel(plain, "NONE");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getTextColor(), engine::Color4B(0, 0, 0, 255));
    auto* empty = zr::LayerItemStatus::createLayer(nullptr, false, EItemKind::None, Vec2(850, 470));
    ASSERT_NE(empty, nullptr);
    // A null item still yields a window, so callers get a valid node that merely has no labels.
    EXPECT_TRUE(shoptest::labelsOf(empty).empty());
}

TEST_F(ShopWindowTest, SummaryShowsPicturesByKindAndStaysEmptyForOtherKinds) {
    auto* weapon = zr::LayerItemSummary::createLayer(EItemKind::Weapon, 1, Vec2(370, 370));
    auto* part = zr::LayerItemSummary::createLayer(EItemKind::Parts, 1, Vec2(370, 370));
    auto* other = zr::LayerItemSummary::createLayer(EItemKind::None, 1, Vec2(230, 360));
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(other, nullptr);
    engine::Node* window = other->getChildByTag(zr::LayerItemSummary::kTagWindow);
    ASSERT_NE(window, nullptr);
    // The inner window node exists even for a kind without a picture; only its contents are
    // missing.
    EXPECT_EQ(window->getChildrenCount(), 0u) << "a won item of another kind has nothing to show";
    engine::Node* partWindow = part->getChildByTag(zr::LayerItemSummary::kTagWindow);
    ASSERT_NE(partWindow, nullptr);
    // The part's node has to be the first child of the inner window, so a change in the order of
    // adding children breaks this check.
    EXPECT_NE(dynamic_cast<zr::Parts*>(partWindow->getChildren().at(0)), nullptr) << "a part shows its own node";
    EXPECT_EQ(shoptest::labelsOf(weapon).size(), 2u) << "the name and the summary";
}

TEST_F(ShopWindowTest, HeroWindowCollectsElementsAndShowsFactorsTimesHundred) {
    auto& hero = playdata->getPdata().hero;
    hero.weapon = 1;          // fire
    hero.partsWeapon = {1, 2, 3, 0};  // thunder, thunder, wind
    hero.weaponSub = 3;       // none
    hero.partsWeaponSub = {1, 0, 0, 0};
    hero.armor = 2;           // none, no parts
    // The main weapon gives 1 and its parts 3, 3 and 5; the repeated 3 is listed once. In the sub
    // set the weapon's element 0 is dropped, which leaves the 3 of part 1. The first argument
    // picks weapon or armour, the second the sub set.
    EXPECT_EQ(zr::setElements(true, false), (std::vector<uint32_t>{1, 3, 5}));
    EXPECT_EQ(zr::setElements(true, true), (std::vector<uint32_t>{3}));
    EXPECT_TRUE(zr::setElements(false, false).empty());
    // The product is cut towards zero and not rounded: 1.256 gives 125.6 and shows 125.
    for (auto [factor, shown] : {std::pair{1.256f, 125}, {0.1f, 10}, {1.0f, 100}, {-0.5f, -50}})
        EXPECT_EQ(zr::shownPercent(factor), shown) << factor;

    hero.level = 1;
    // Armour 1 replaces the element-less armour 2 from above; otherwise the defence row would show
    // a "NONE" as well and the search below could find the wrong label.
    hero.armor = 1;
    hero.partsWeapon = {0, 0, 0, 0};
    const zr::SDataHero* record = zr::CmUtil::getIns()->getDataHero(1);
    ASSERT_NE(record, nullptr);
    zr::MyHero* myHero = zr::MyHero::createMyHero(*record, hero);
    ASSERT_NE(myHero, nullptr);
    auto* window = zr::LayerStatus::createLayer(myHero, false, false, false, Vec2(640, 470), 13001);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTag(), 13001);
    // Hero record 2 fires HaloBeam on the up flick; the name follows the localised label.
    engine::Label* beam = findLabel(window, "HALO BEAM");
    ASSERT_NE(beam, nullptr);
    const float labelChars = static_cast<float>(zrutil::Util::getIns()->getCharNum(
        zrutil::Util::getIns()->getLocalized("word_sp_up")));
    // The name starts 20 past a label counted at 20 per character from x 20, so a label of five
    // characters would put it at 140. Reading the localised text keeps the check valid when the
    // wording changes.
    EXPECT_FLOAT_EQ(beam->getPositionX(), 20 + 20 * labelChars + 20);
    EXPECT_NE(findLabel(window, "WARP MISSILE"), nullptr);
    engine::Label* none = findLabel(window, "NONE");  // the defence row's stone armour has an icon, so this is SPA
    ASSERT_NE(none, nullptr);
    EXPECT_FLOAT_EQ(none->getPositionY(), 30);
    int done = 0;
    scene->addChild(window);

    // An icon missing from the packages leaves its slot empty: the elements after it keep their places.
    hero.partsWeapon = {1, 2, 3, 0};  // fire, thunder, wind
    engine::SpriteFrame* fire = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("ui_cm_element_1.png");
    ASSERT_NE(fire, nullptr);
    // The width is read before the frame is removed, since the cache may hold the last reference
    // to it.
    const float iconWidth = fire->getOriginalSize().width;
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("ui_cm_element_1.png");
    auto* gap = zr::LayerStatus::createLayer(myHero, false, false, false, Vec2(640, 470), 13001);
    ASSERT_NE(gap, nullptr);
    std::vector<float> attackIcons;
    // Sprites at height 100 are the attack row's element icons; other sprites in the window are
    // passed over.
    for (engine::Node* child : gap->getChildByTag(zr::LayerStatus::kTagWindow)->getChildren())
        if (dynamic_cast<engine::Sprite*>(child) && child->getPositionY() == 100) attackIcons.push_back(child->getPositionX());
    // Slot i sits at 120 + i * iconWidth. Fire would be slot 0, so thunder stays in slot 1 and
    // wind in slot 2; with icons 40 wide that is 160 and 200. Closing the gap would move them to
    // 120 and 160.
    EXPECT_EQ(attackIcons, (std::vector<float>{120 + iconWidth, 120 + 2 * iconWidth}));

    // Only the first window was added to the scene, so the frames stepped below can carry its
    // closing through to the callback.
    window->removeLayer([&] { ++done; }, true);
    window->removeLayer([&] { ++done; }, true);
    frames(40);
    EXPECT_EQ(done, 1);
}

}  // namespace
