// The battle's two panels: the equipment panel's icons, its main/sub swap and element rows, and the element
// explanation page's lines.

#include <gtest/gtest.h>

#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "game/battle/layers/LayerBattleInfo.h"
#include "game/battle/layers/LayerElements.h"
#include "game/common/Util.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using namespace battletest;
using zr::LayerBattleInfo;

class BattlePanels : public BattleFixture {
protected:
    // One white 8 by 8 texture, four bytes a pixel, serves all the icon names, since the tests
    // look at places and labels and not at the pictures.
    void SetUp() override {
        BattleFixture::SetUp();
        std::vector<uint8_t> pixels(static_cast<size_t>(8 * 8 * 4), 255);
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(pixels.data(), 8, 8);
        auto* cache = engine::SpriteFrameCache::getInstance();
        std::vector<std::string> names = {"weapon_icon_no2.png", "weapon_icon_no3.png", "armor_icon_no2.png",
                                          "armor_icon_no3.png", "ui_tuto_elements.png"};
        // Element icons exist for 1 to 12, which makes 13 the first number without one.
        for (int i = 1; i <= 12; ++i) names.push_back("ui_cm_element_" + std::to_string(i) + ".png");
        for (const std::string& name : names)
            cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 8, 8)), name);
    }
    // Gives an empty string when the tag is missing or belongs to something other than a label, so
    // the comparison fails with a message and the test does not crash.
    static std::string labelText(engine::Node* panel, int tag) {
        auto* label = dynamic_cast<engine::Label*>(panel->getChildByTag(tag));
        return label ? label->getString() : "";
    }
};

TEST_F(BattlePanels, WithoutASubWeaponTheSwapChangesNothing) {
    LayerBattleInfo* panel = LayerBattleInfo::createLayer(zr::ELayerBattleInfoKind::Equip);
    ASSERT_NE(panel, nullptr);
    scene->addChild(panel);
    EXPECT_EQ(panel->getTag(), LayerBattleInfo::kTagLayer);
    EXPECT_NE(panel->getChildByTag(LayerBattleInfo::kTagWeapon), nullptr);
    EXPECT_EQ(panel->getChildByTag(LayerBattleInfo::kTagWeaponSub), nullptr);
    // Asks for the sub weapon; as the hero has none, the label has to stay on the main one.
    panel->chgWeapon(true);
    EXPECT_EQ(labelText(panel, LayerBattleInfo::kTagWeaponLabel), "Main");
    panel->setElementsAtk(13, true);  // no such icon: ignored
    EXPECT_TRUE(LayerBattleInfo::createLayer(zr::ELayerBattleInfoKind::None)->getChildren().empty());
}

TEST_F(BattlePanels, TheSubSetSwapsPlacesWithTheMainOne) {
    zr::SPlaydataHero& hero = zr::Playdata::getIns()->getPdataForDebug().hero;
    // The sub equipment is set before the panel is created, because the panel makes its sub icons
    // at creation.
    hero.weaponSub = 3;
    hero.armorSub = 3;
    LayerBattleInfo* panel = LayerBattleInfo::createLayer(zr::ELayerBattleInfoKind::Equip);
    scene->addChild(panel);
    engine::Node* main = panel->getChildByTag(LayerBattleInfo::kTagWeapon);
    engine::Node* sub = panel->getChildByTag(LayerBattleInfo::kTagWeaponSub);
    ASSERT_NE(sub, nullptr);
    // The waiting place, behind and to the right of the main icon at (285, 70); the swap exchanges
    // these two positions.
    EXPECT_EQ(sub->getPosition(), Vec2(310, 70));
    EXPECT_EQ(sub->getOpacity(), 200);
    panel->chgWeapon(true);
    panel->chgArmor(true);
    // 20 frames are a third of a second, enough for the icons to arrive.
    harness->step(20);
    EXPECT_EQ(labelText(panel, LayerBattleInfo::kTagWeaponLabel), "Sub");
    EXPECT_EQ(labelText(panel, LayerBattleInfo::kTagArmorLabel), "Sub");
    EXPECT_EQ(sub->getPosition(), Vec2(285, 70));
    EXPECT_FLOAT_EQ(sub->getScale(), 0.5f);
    EXPECT_EQ(main->getPosition(), Vec2(310, 70));
    EXPECT_EQ(main->getLocalZOrder(), 0);
    // The armor row uses the same two columns as the weapons, 45 lower.
    EXPECT_EQ(panel->getChildByTag(LayerBattleInfo::kTagArmorSub)->getPosition(), Vec2(285, 25));
    panel->chgWeapon(false);
    harness->step(20);
    EXPECT_EQ(labelText(panel, LayerBattleInfo::kTagWeaponLabel), "Main");
    EXPECT_EQ(main->getPosition(), Vec2(285, 70));
}

TEST_F(BattlePanels, TheElementPageHasALinePerElement) {
    const bool japanese = zrutil::Util::isDeviceJapanese();
    // The language is a global setting, so the old value is kept above and put back at the end for
    // the tests that follow.
    zrutil::Util::setDeviceJapanese(false);
    bool closed = false;
    zr::LayerElements* page = zr::LayerElements::createLayer([&] { closed = true; });
    ASSERT_NE(page, nullptr);
    scene->addChild(page);
    int icons = 0;
    float lowest = 1000;
    for (engine::Node* child : page->getChildren()) {
        // The icons are told from the page's other children by their column at x 670, as they are
        // not looked up by tag.
        if (child->getPositionX() == 670.0f) {
            ++icons;
            lowest = std::min(lowest, child->getPositionY());
        }
    }
    EXPECT_EQ(icons, 12);
    EXPECT_FLOAT_EQ(lowest, 38.0f) << "the last line (DARK)";
    // A tap on the page has to run the callback given at creation.
    harness->tap({300, 300});
    EXPECT_TRUE(closed);
    zrutil::Util::setDeviceJapanese(japanese);
}

}  // namespace
