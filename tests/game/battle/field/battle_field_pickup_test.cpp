// What the hero picks up: option items and their status and rates (a rate the record leaves out changes
// nothing), the wild form that picks up no items, and gold coins with their single burst and the pull.

#include <gtest/gtest.h>

#include "engine/text/Label.h"
#include "game/actors/items/Option.h"
#include "game/common/ui/LayerGauge.h"
#include "tests/game/battle/field/BattleFieldSupport.h"

namespace {

using battlefieldtest::FieldFixture;
using engine::Vec2;
using zr::MngGame;

// Tests pack their own option records, lay options and coins on the hero, then call updateItem or
// updateGold directly. One call is one frame's worth of picking up, so the results can be checked
// call by call.
class FieldPickup : public FieldFixture {
protected:
    /// An option record: its item block's inner elements and its pick-up sound.
    void packOption(uint32_t no, const std::string& item, uint32_t se) {
        // The number goes into both the record's name and its root element: option 8302 is packed
        // as option_no8302 with no="8302". A record must be packed before dropOnHero asks for it.
        const std::string n = std::to_string(no);
        packRecord("option_no" + n, "<root no=\"" + n + "\"><item>" + item +
                                        R"(<hitbox width="40" height="40" rate="1"/></item><option duration="5"><reaction><get se=")" +
                                        std::to_string(se) + R"(" skill="0"/></reaction></option></root>)");
    }
    /// The option unit of record no, put on the hero's hit box.
    zr::Option* dropOnHero(uint32_t no) {
        const zr::SDataOption* record = zr::CmUtil::getIns()->getDataOption(no);
        EXPECT_NE(record, nullptr);
        if (!record) return nullptr;
        zr::Option* option = zr::Option::createOption(*record);
        option->setPosition(hero->getHitBox()->convertToWorldSpaceAR(Vec2(0, 0)));
        mng->getGame().layers[2]->addChild(option);
        mng->itemList.pushBack(option);
        harness->step(2);  // its hit box
        return option;
    }
    /// A coin of the given name (its value) with a 20-point square at p.
    engine::Sprite* coinAt(const std::string& name, Vec2 p) {
        // The name is the coin's worth as text, and an empty name marks a coin still in the air. A
        // sprite without a texture has no size of its own, so the texture rectangle gives it the
        // 20 points the touch test needs.
        engine::Sprite* coin = engine::Sprite::create();
        coin->setTextureRect(engine::Rect(0, 0, 20, 20));
        coin->setName(name);
        coin->setPosition(p);
        mng->getGame().layers[2]->addChild(coin);
        mng->goldList.pushBack(coin);
        return coin;
    }
    Vec2 heroBoxCentre() const { return hero->getHitBox()->convertToWorldSpaceAR(Vec2(0, 0)); }
};

TEST_F(FieldPickup, OptionRatesTheRecordLeavesOutChangeNothing) {
    packOption(8301, R"(<status hp="-20"/>)", 0);
    packOption(8302, R"(<status hp="10"/><rate hp="50"/>)", 0);
    // A rate below 0 stands for one the record does not give. A status differs: there a negative
    // hp, such as the -20 of 8301, is a real amount.
    const zr::SDataOption* none = zr::CmUtil::getIns()->getDataOption(8301);
    const zr::SDataOption* half = zr::CmUtil::getIns()->getDataOption(8302);
    ASSERT_TRUE(none && half);
    EXPECT_LT(none->rate.hp, 0);
    EXPECT_LT(none->rate.en, 0);
    EXPECT_LT(none->rate.sta, 0);
    EXPECT_FLOAT_EQ(half->rate.hp, 50.0f);
    EXPECT_LT(half->rate.en, 0) << "only the rate it gives";
}

TEST_F(FieldPickup, AnOptionAppliesItsStatusThenItsRates) {
    packOption(8301, R"(<status hp="-20"/>)", 12);
    packOption(8302, R"(<status hp="10"/><rate hp="50"/>)", 0);
    packOption(8303, R"(<status hp="10" en="15"/>)", 0);
    const uint32_t max = hero->getStatusMax().hp;
    // With at least 100 as the maximum, 80 is a valid hp and half the maximum cannot be mistaken
    // for the status alone: 30 + 10 = 40, against 50 or more.
    ASSERT_GE(max, 100u);
    zr::LayerGauge* en = mng->gauge(MngGame::kTagEnGauge);
    ASSERT_NE(en, nullptr);
    // The gauge starts empty, so the 15 read after the loop can only come from option 8303.
    en->setGauge(0, false, false);

    // One row is one option picked up: hp just before and just after updateItem, and what waits in
    // the damage queue. For 8301 hp stays at 80, because its 20 points are queued and not yet
    // taken off. For 8302 the order shows: a rate applied first would end at max / 2 + 10.
    struct Case {
        uint32_t no;
        uint32_t hpBefore;
        uint32_t hpAfter;
        uint32_t queued;  // damage waiting (0: none)
    };
    const Case cases[] = {
        {8301, 80, 80, 20},       // a negative hp hurts by its amount
        {8302, 30, max / 2, 0},   // the rate after the status: half the maximum
        {8303, 30, 40, 0},        // no rates: the status alone
    };
    for (const Case& c : cases) {
        // The queue is emptied for each case, or the 20 left by 8301 would be read again in the
        // next one.
        hero->clearDamage();
        hero->setHP(c.hpBefore);
        zr::Option* option = dropOnHero(c.no);
        ASSERT_NE(option, nullptr);
        engine::RefPtr<zr::Option> keep(option);
        mng->updateItem();
        EXPECT_EQ(hero->getStatusNow().hp, c.hpAfter) << c.no;
        // An empty queue has no front to read, so it counts as 0.
        EXPECT_EQ(hero->getDamageQueue().empty() ? 0u : hero->getDamageQueue().front(), c.queued) << c.no;
        EXPECT_TRUE(mng->itemList.empty()) << c.no;
        EXPECT_EQ(option->getParent(), nullptr) << c.no;
    }
    EXPECT_EQ(en->getGauge(), 15u);
    // Of the three records only 8301 names sound 12, so one pick-up gives exactly one.
    EXPECT_EQ(effectCount(12), 1);
}

TEST_F(FieldPickup, TheWildFormPicksUpNoItemsButStillGold) {
    packOption(8303, R"(<status hp="10"/>)", 0);
    zr::Option* option = dropOnHero(8303);
    // The tag and heroForm change together, and the assertion below makes sure getHero still finds
    // the same character in its wild form.
    hero->setTag(MngGame::kTagWildHero);
    mng->heroForm = 3;
    ASSERT_EQ(mng->getHero(), hero);
    // The coin lies on the same spot as the option, so the option is left behind because of the
    // form and not for want of reach.
    coinAt("7", heroBoxCentre());
    mng->updateItem();
    mng->updateGold();
    EXPECT_TRUE(mng->itemList.contains(option));
    EXPECT_NE(option->getParent(), nullptr);
    EXPECT_EQ(mng->goldCnt, 7u);
}

TEST_F(FieldPickup, CoinsTouchedTogetherGiveOneBurstAndTheirSum) {
    engine::Sprite* five = coinAt("5", heroBoxCentre());
    // Ten points aside still overlaps the hero's hit box, so both coins are taken in the same
    // call.
    engine::Sprite* twelve = coinAt("12", heroBoxCentre() + Vec2(10, 0));
    engine::RefPtr<engine::Sprite> keep5(five), keep12(twelve);
    engine::Sprite* unnamed = coinAt("", heroBoxCentre());  // still in the air
    engine::Sprite* hidden = coinAt("100", heroBoxCentre());
    hidden->setVisible(false);
    // The hidden coin is dropped from the list and the layer too, and its parent is read
    // afterwards.
    engine::RefPtr<engine::Sprite> keepHidden(hidden);
    engine::Sprite* far = coinAt("9", Vec2(1000, 500));
    mng->goldCnt = 3;
    mng->updateGold();
    // 3 held before, plus 5 and 12, is 20. The hidden 100, the unnamed coin and the far 9 add
    // nothing.
    EXPECT_EQ(mng->goldCnt, 20u);
    EXPECT_EQ(effectCount(31), 1);
    auto* label = dynamic_cast<engine::Label*>(mng->layerChild(4, MngGame::kTagGold));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "20");
    EXPECT_EQ(five->getParent(), nullptr);
    EXPECT_EQ(twelve->getParent(), nullptr);
    EXPECT_EQ(hidden->getParent(), nullptr) << "every hidden coin leaves the list";
    // Five coins went in. The two taken and the hidden one are out, which leaves the one in the
    // air and the far one.
    ASSERT_EQ(mng->goldList.size(), 2u);
    EXPECT_TRUE(mng->goldList.contains(unnamed));
    EXPECT_TRUE(mng->goldList.contains(far));
}

TEST_F(FieldPickup, ThePullClosesATenthOfTheDistancePerFrame) {
    // At the hero's own height, so that the x distance tells the whole story.
    engine::Sprite* coin = coinAt("1", hero->getPosition() - Vec2(200, 0));
    engine::Sprite* falling = coinAt("", hero->getPosition() - Vec2(200, 0));
    mng->goldPull = Vec2(10, 10);
    mng->updateGold();
    // A tenth of 200 is 20, leaving 180; the next call takes a tenth of what is left, 18, leaving
    // 162. The step shrinks with the distance.
    EXPECT_FLOAT_EQ(hero->getPositionX() - coin->getPositionX(), 180.0f);
    mng->updateGold();
    EXPECT_FLOAT_EQ(hero->getPositionX() - coin->getPositionX(), 162.0f);
    EXPECT_FLOAT_EQ(hero->getPositionX() - falling->getPositionX(), 200.0f) << "a coin still in the air stays";
    // Without a pull the coin stays at 162.
    mng->goldPull = Vec2(0, 0);
    mng->updateGold();
    EXPECT_FLOAT_EQ(hero->getPositionX() - coin->getPositionX(), 162.0f);
}

}  // namespace
