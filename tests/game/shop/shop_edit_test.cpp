// The equipment screen frame-stepped on a small save: slot counts of the main and sub views, buying a slot,
// swapping main and sub, moving, refusing and removing parts, and the first visit's page and notices.

#include "tests/game/shop/ShopTestSupport.h"

#include "engine/scene/Director.h"
#include "engine/ui/controls/Button.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/scenes/menu/LayerMenu.h"
#include "game/shop/SceneEdit.h"
#include "game/shop/windows/LayerItemSelect.h"
#include "game/shop/windows/LayerItemStatus.h"
#include "game/shop/windows/LayerStatus.h"

namespace {
using engine::Vec2;
using shoptest::centreOf;
using zr::EItemKind;
using zr::SceneEdit;
namespace fs = std::filesystem;

// Puts the equipment screen on a prepared save and gives the tests short ways to work it. SetUp
// writes the save, show() builds the scene from it and keeps the screen in edit. The tap helpers
// send touches to the middle of a node, while chooseTwice and answer call the handlers directly,
// so they don't depend on where a list row or a button lies. The outcome is read from the save,
// from selectMode (0 closed, 1 weapons, 2 armours, 3 parts) and from which windows exist under
// their tags.
class SceneEditTest : public shoptest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // Weapons 1 and 2, armours 1 and 2; main 1, sub 2 of each; part 1 owned once, part 2 three times.
        auto& save = playdata->getPdata();
        save.weapons = {1, 2};
        save.armors = {1, 2};
        // Keyed by item number, with the count of opened slots as the value: weapon 1 has indices
        // 0 to 2 open, so index 3 is the next one to buy.
        save.weaponSlots = {{1, 3}, {2, 1}};
        save.armorSlots = {{1, 3}, {2, 2}};
        save.hero.level = 1;
        save.hero.weapon = 1;
        save.hero.weaponSub = 2;
        save.hero.armor = 1;
        save.hero.armorSub = 2;
        // The counts include copies that are already fitted: part 1 sitting in one slot leaves no
        // spare.
        save.parts = {{1, 1}, {2, 3}};
        // Pays for one slot at 3000 and leaves 2000, the balance that the replay test checks.
        save.gold = 5000;
        // Flag 30 marks the first visit as done. Without it the page with its three-second lock
        // would lie over the screen and swallow the taps of the other tests.
        playdata->setEventFlag(zr::EEventFlag(30), true);
    }

    // Replaces the running scene with a new equipment screen, so a test may call it again after
    // changing the save. Returns null when the scene has no second child or that child is another
    // type; callers assert on the result before they use edit.
    SceneEdit* show() {
        engine::Director::getInstance()->replaceScene(SceneEdit::createScene());
        frames(2);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        // The screen is the scene's second child, so the count is tested before at(1) is read.
        edit = running && running->getChildrenCount() > 1 ? dynamic_cast<SceneEdit*>(running->getChildren().at(1)) : nullptr;
        frames(70);  // the switch buttons have slid in
        return edit;
    }
    // Gives null both for a missing node and for one that is not a button.
    engine::ui::Button* slot(EItemKind kind, int i) const {
        return dynamic_cast<engine::ui::Button*>(edit->getChildByTag(SceneEdit::getSlotTag(kind, i)));
    }
    // The assertion leaves this helper alone, not the calling test: after a missing node the test
    // runs on and its later checks fail too.
    void tapNode(int tag) {
        engine::Node* node = edit->getChildByTag(tag);
        ASSERT_NE(node, nullptr) << tag;
        harness->tap(centreOf(node));
        frames(45);  // past the input lock and the windows' animations
    }
    void tapSlot(EItemKind kind, int i) { tapNode(SceneEdit::getSlotTag(kind, i)); }
    // Highlights and then equips entry index of the open list.
    void chooseTwice(int index) {
        // The handler takes a first call on an entry as highlighting and a second call on the same
        // entry as the choice, so the index must be the same in both.
        edit->onEntry(index);
        frames(2);
        edit->onEntry(index);
        frames(45);
    }
    // Offers and notices share one tag on the screen, so null means that neither is open.
    zr::LayerMsgWindow* message() const {
        return dynamic_cast<zr::LayerMsgWindow*>(edit->getChildByTag(zr::LayerMsgWindow::kTagLayer));
    }
    // Calls the window's callback as its yes or no button would, then runs 40 frames so that the
    // window has closed, or a following one has opened, before the test looks again.
    void answer(bool yes) {
        zr::LayerMsgWindow* window = message();
        ASSERT_NE(window, nullptr);
        window->yesnoCb(yes);
        frames(40);
    }

    // Borrowed from the running scene and never deleted here; each show() points it at the new
    // screen.
    SceneEdit* edit = nullptr;
};

// Each case builds a new screen and compares all four buttons. With 3 opened, the main view shows
// 3 and also enables index 3, the one for sale, while the sub view shows 1 and enables index 0
// alone, since nothing is sold there. With 4 opened no locked slot is left to buy.
TEST_F(SceneEditTest, SlotCountsFollowTheViewAndOnlyTheNextLockedSlotTakesATap) {
    struct Case {
        uint32_t opened;
        bool sub;
        uint32_t shown;
        int tappableLocked;  // -1 none
    };
    for (const Case& c : {Case{3, false, 3, 3}, Case{3, true, 1, -1}, Case{1, false, 1, 1}, Case{1, true, 0, -1},
                          Case{0, false, 0, 0}, Case{4, false, 4, -1}}) {
        SCOPED_TRACE(testing::Message() << c.opened << (c.sub ? " as sub" : " as main"));
        // Both weapons get the same count, so the result depends on the view and not on which
        // weapon is main.
        playdata->getPdata().weaponSlots[1] = c.opened;
        playdata->getPdata().weaponSlots[2] = c.opened;
        ASSERT_NE(show(), nullptr);
        if (c.sub) {
            // The screen opened in the main view. The flag and the swapped numbers are set by
            // hand, and updateSlot() is needed to bring the buttons in line with them.
            edit->viewSubWeapon = true;  // the same number as sub
            playdata->getPdata().hero.weaponSub = 1;
            playdata->getPdata().hero.weapon = 2;
            edit->updateSlot();
        }
        EXPECT_EQ(edit->getViewWeaponSlot(), c.shown);
        for (int i = 0; i < 4; ++i) {
            engine::ui::Button* button = slot(EItemKind::Weapon, i);
            ASSERT_NE(button, nullptr);
            // Slots open from index 0 upwards: with c.shown at 1, index 0 is open and 1 to 3 are
            // locked.
            const bool open = static_cast<uint32_t>(i) < c.shown;
            EXPECT_EQ(button->isEnabled(), open || i == c.tappableLocked) << "slot " << i;
        }
        // The next show() reads the same save, so weapon 1 must be main again. The view flag needs
        // no reset, because it belongs to the screen that is replaced.
        playdata->getPdata().hero.weapon = 1;
        playdata->getPdata().hero.weaponSub = 2;
    }
}

// Tests both sides of the price: 2999 is refused and left whole, 3000 goes down to exactly 0.
TEST_F(SceneEditTest, ASlotOpensForThreeThousandGoldAndNotForLess) {
    for (int gold : {2999, 3000}) {
        SCOPED_TRACE(gold);
        playdata->getPdata().gold = gold;
        // One slot open makes index 1 the next one for sale. It is set anew in each pass so that
        // both start alike.
        playdata->getPdata().armorSlots[1] = 1;
        ASSERT_NE(show(), nullptr);
        // Drops the sounds of the pass before and of the screen's opening, so that the refusal
        // sound found below comes from this tap.
        engine::AudioEngine::getInstance()->clearJournal();
        tapSlot(EItemKind::Armor, 1);
        ASSERT_NE(message(), nullptr) << "the offer";
        answer(true);
        if (gold < 3000) {
            EXPECT_EQ(playdata->getArmorSlot(1), 1u);
            EXPECT_EQ(playdata->getPdata().gold, 2999);
            ASSERT_NE(message(), nullptr) << "not enough gold";
            const auto played = playedEffects();
            EXPECT_NE(std::find(played.begin(), played.end(), "se_no4.ogg"), played.end());
            // Closes the notice, so that it can't be taken for the next pass's offer.
            answer(true);
        } else {
            EXPECT_EQ(playdata->getArmorSlot(1), 2u);
            EXPECT_EQ(playdata->getPdata().gold, 0);
            EXPECT_FALSE(playdata->isDirty()) << "a paid slot is saved at once";
            EXPECT_TRUE(slot(EItemKind::Armor, 1)->isEnabled());
            EXPECT_EQ(message(), nullptr);
        }
    }
}

// A weapon can't be main and sub at once. Choosing main weapon 1 for the sub place therefore moves
// weapon 2 to main, and the parts fitted to either are taken off.
TEST_F(SceneEditTest, ChoosingTheMainWeaponInTheSubViewSwapsThemAndEmptiesBothLists) {
    // A reference into the live save, so the checks below see what the screen wrote without
    // fetching it again.
    auto& hero = playdata->getPdata().hero;
    hero.partsWeapon = {1, 0, 0, 0};
    hero.partsWeaponSub = {2, 0, 0, 0};
    ASSERT_NE(show(), nullptr);
    tapNode(SceneEdit::kTagSwitchWeapon);
    ASSERT_TRUE(edit->viewSubWeapon);
    tapNode(SceneEdit::kTagChooseWeapon);
    ASSERT_EQ(edit->selectMode, 1);
    // The list holds weapons 1 and 2, so weapon 2 is index 1.
    EXPECT_EQ(edit->selectIndex, 1) << "the viewed sub weapon is highlighted";
    EXPECT_NE(edit->getChildByTag(SceneEdit::kTagItemStatus), nullptr);
    EXPECT_EQ(edit->getChildByTag(SceneEdit::kTagHeroStatus), nullptr);
    chooseTwice(0);  // the main weapon
    EXPECT_EQ(hero.weapon, 2u);
    EXPECT_EQ(hero.weaponSub, 1u);
    EXPECT_EQ(hero.partsWeapon, (std::array<uint32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(hero.partsWeaponSub, (std::array<uint32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(edit->selectMode, 0);
    EXPECT_NE(edit->getChildByTag(SceneEdit::kTagHeroStatus), nullptr) << "the hero window is back";
}

// Taps go straight through the harness here, because tapNode would run 45 frames and outlast the
// lock. The third tap comes 25 frames, about 0.4 s, after the ignored one, so it also shows that
// an ignored tap does not start the lock again.
TEST_F(SceneEditTest, TapsWithinTheInputLockAreIgnored) {
    ASSERT_NE(show(), nullptr);
    const Vec2 weapons = centreOf(edit->getChildByTag(SceneEdit::kTagChooseWeapon));
    const Vec2 armours = centreOf(edit->getChildByTag(SceneEdit::kTagChooseArmor));
    harness->tap(weapons);
    ASSERT_EQ(edit->selectMode, 1);
    frames(20);
    harness->tap(armours);
    EXPECT_EQ(edit->selectMode, 1) << "0.3 s after the first tap";
    frames(25);
    harness->tap(armours);
    EXPECT_EQ(edit->selectMode, 2) << "the lock is over after 0.6 s";
}

// Two rules for a part without a spare copy: if it is owned once it leaves its old slot for the
// new one, if it is owned more often the choice is refused and nothing moves.
TEST_F(SceneEditTest, APartOwnedOnceMovesAndOneWithoutASpareIsRefused) {
    auto& hero = playdata->getPdata().hero;
    // Part 2 sits here in weapon slot 1 and in the first slot of both armours, which makes three
    // fitted of three owned.
    hero.partsWeapon = {1, 2, 0, 0};
    hero.partsArmor = {2, 0, 0, 0};
    hero.partsArmorSub = {2, 0, 0, 0};  // all three copies of part 2 are in use
    ASSERT_NE(show(), nullptr);
    tapSlot(EItemKind::Armor, 2);
    ASSERT_EQ(edit->selectMode, 3);
    EXPECT_EQ(edit->selectIndex, -1) << "the slot is empty";
    chooseTwice(0);  // part 1, owned once, sits in the weapon's slot 0
    EXPECT_EQ(hero.partsArmor[2], 1u);
    EXPECT_EQ(hero.partsWeapon[0], 0u) << "a lone copy moves";
    EXPECT_TRUE(slot(EItemKind::Armor, 2)->isBright());

    // Weapon slot 2 is open and empty, so the refusal can come from the part alone.
    tapSlot(EItemKind::Weapon, 2);
    chooseTwice(1);  // part 2: three copies, none spare
    EXPECT_NE(message(), nullptr) << "text_can_not_use_parts";
    EXPECT_EQ(hero.partsWeapon, (std::array<uint32_t, 4>{0, 2, 0, 0}));
    EXPECT_EQ(edit->selectMode, 3) << "the list stays open";
    // Only the notice is answered; the parts list for weapon slot 2 stays open, which the next tap
    // depends on.
    answer(true);

    tapSlot(EItemKind::Weapon, 2);
    EXPECT_EQ(edit->selectMode, 0) << "tapping the open list's slot closes it";
}

// The button made for slot 0 survives the move to slot 1. Pressing it turns {1, 2, 0, 0} into {0,
// 2, 0, 0} although slotIndex is 1 by then.
TEST_F(SceneEditTest, TheRemoveButtonStaysBoundToTheSlotItWasMadeFor) {
    auto& hero = playdata->getPdata().hero;
    hero.partsWeapon = {1, 2, 0, 0};
    ASSERT_NE(show(), nullptr);
    tapSlot(EItemKind::Weapon, 0);
    engine::Node* remove = edit->getChildByTag(SceneEdit::kTagRemove);
    ASSERT_NE(remove, nullptr);
    tapSlot(EItemKind::Weapon, 1);
    EXPECT_EQ(edit->getChildByTag(SceneEdit::kTagRemove), remove) << "the first slot's button stays";
    EXPECT_EQ(edit->slotIndex, 1);
    tapNode(SceneEdit::kTagRemove);
    EXPECT_EQ(hero.partsWeapon, (std::array<uint32_t, 4>{0, 2, 0, 0}));
    EXPECT_EQ(edit->selectMode, 0);
    EXPECT_EQ(edit->getChildByTag(SceneEdit::kTagRemove), nullptr);
}

// The scene is built by hand, since show() would run 70 more frames and blur the timing. The first
// tap falls about one second in, the second after some 194 frames, or 3.2 s.
TEST_F(SceneEditTest, FirstVisitLocksThePageThreeSecondsThenAsksForSubItems) {
    playdata->setEventFlag(zr::EEventFlag(30), false);
    auto& hero = playdata->getPdata().hero;
    // Zero means no sub item. This is what makes the two notices appear once the page is closed.
    hero.weaponSub = 0;
    hero.armorSub = 0;
    engine::Director::getInstance()->replaceScene(SceneEdit::createScene());
    frames(2);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    edit = dynamic_cast<SceneEdit*>(running->getChildren().at(1));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->layerZ2->getChildByTag(SceneEdit::kTagParameter), nullptr);
    frames(60);
    harness->tap(Vec2(1000, 600));
    frames(2);
    EXPECT_NE(edit->layerZ2->getChildByTag(SceneEdit::kTagParameter), nullptr) << "locked for 3 s";
    frames(130);
    harness->tap(Vec2(1000, 600));
    frames(2);
    EXPECT_EQ(edit->layerZ2->getChildByTag(SceneEdit::kTagParameter), nullptr);
    EXPECT_TRUE(zr::Playdata::getEventFlag(zr::EEventFlag(30)));
    ASSERT_NE(message(), nullptr) << "the sub-weapon notice";
    // The notices come one after the other, so the armour is still untouched while the weapon's is
    // open.
    EXPECT_EQ(hero.armorSub, 0u);
    answer(true);
    // Weapon 1 is main, which leaves weapon 2 as the one that can fill the sub place.
    EXPECT_EQ(hero.weaponSub, 2u);
    frames(2);
    ASSERT_NE(message(), nullptr) << "then the sub-armour notice";
    answer(true);
    EXPECT_EQ(hero.armorSub, 2u);
    frames(2);
    EXPECT_EQ(message(), nullptr);
    EXPECT_EQ(edit->step, 2);
}

TEST_F(SceneEditTest, ReplayFromTheMenuBarAndPictureOfThePartsList) {
    // The stage map's bar leads to the screen through its fade.
    for (int flag : {1, 2}) playdata->setEventFlag(zr::EEventFlag(flag), true);
    engine::Scene* start = engine::Scene::create();
    zr::LayerMenu* bar = zr::LayerMenu::createLayer(zr::EMenuKindStage);
    ASSERT_NE(bar, nullptr);
    start->addChild(bar);
    engine::Director::getInstance()->replaceScene(start);
    frames(3);
    // Tags in the bar run with the menu kind: kind 1 has 16002, and each higher kind adds one.
    engine::Node* button = bar->getChildByTag(16002 + zr::EMenuKindEdit - 1);
    ASSERT_NE(button, nullptr);
    // A node's position is given in its parent's space, so the parent converts it to the point to
    // touch.
    harness->tap(button->getParent()->convertToWorldSpace(button->getPosition()));
    frames(90);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    edit = running->getChildrenCount() > 1 ? dynamic_cast<SceneEdit*>(running->getChildren().at(1)) : nullptr;
    ASSERT_NE(edit, nullptr);
    frames(60);

    auto& hero = playdata->getPdata().hero;
    tapNode(SceneEdit::kTagSwitchWeapon);  // main and sub
    tapNode(SceneEdit::kTagSwitchWeapon);
    EXPECT_FALSE(edit->viewSubWeapon);
    tapSlot(EItemKind::Weapon, 0);  // fill a slot
    chooseTwice(0);
    EXPECT_EQ(hero.partsWeapon[0], 1u);
    tapSlot(EItemKind::Weapon, 0);  // and empty it again
    tapNode(SceneEdit::kTagRemove);
    EXPECT_EQ(hero.partsWeapon[0], 0u);
    tapSlot(EItemKind::Weapon, 3);  // open the fourth slot
    answer(true);
    EXPECT_EQ(playdata->getWeaponSlot(1), 4u);
    // 5000 less the 3000 for the slot.
    EXPECT_EQ(playdata->getPdata().gold, 2000);

    hero.partsArmor[0] = 2;  // the parts list beside the status window of the part in the slot
    // The part was written straight into the save, so the slot button has to be refreshed before
    // the tap.
    edit->updateSlot();
    tapSlot(EItemKind::Armor, 0);
    ASSERT_NE(edit->getChildByTag(SceneEdit::kTagItemSelect), nullptr);
    ASSERT_NE(edit->getChildByTag(SceneEdit::kTagItemStatus), nullptr);
    EXPECT_TRUE(harness->screenshot((fs::path(TOLVARN_TEST_OUTPUT_DIR) / "shop_edit_parts_list.png").string()));
    // Tests a single point in the red channel, with room below 255 for slight differences in
    // drawing.
    EXPECT_GT(harness->pixel(370, 600).r, 200) << "the white window of the parts list";
    EXPECT_GT(harness->pixel(1050, 400).r, 200) << "the white item status window beside it";
}

}  // namespace
