// The parts draw: the rarity roll and its retry order, the candidates, the single and the twelve-part draw
// with what they charge, add and save at the tap, their timing, and the way out when nothing can be drawn.

#include "tests/game/shop/ShopTestSupport.h"

#include <cmath>
#include <limits>

#include "engine/scene/Director.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/shop/gacha/GachaLottery.h"
#include "game/shop/gacha/SceneGacha.h"
#include "game/shop/windows/LayerGetItemSelect.h"
#include "game/shop/windows/LayerItemStatus.h"

namespace {
using zr::EGachaKind;
using zr::SceneGacha;

TEST(GachaRoll, BoundsPickTheRarityAndEachRarityTriesTheNextOneUp) {
    const struct {
        float roll;
        uint32_t rarity;
        std::array<uint32_t, 3> order;
    } cases[] = {
        {0.0f, 3, {3, 1, 2}},   {4.99f, 3, {3, 1, 2}}, {5.0f, 2, {2, 3, 1}},
        {24.99f, 2, {2, 3, 1}}, {25.0f, 1, {1, 2, 3}}, {100.0f, 1, {1, 2, 3}},
        {std::numeric_limits<float>::quiet_NaN(), 1, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zr::gachaRarityOf(c.roll), c.rarity) << c.roll;
        EXPECT_EQ(zr::gachaRarityOrder(c.rarity), c.order) << c.roll;
    }
}

class SceneGachaTest : public shoptest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // Parts 11 and 12 are rarity 1, 13 rarity 2; none of rarity 3.
        packRarePart(11, 1);
        packRarePart(12, 1);
        packRarePart(13, 2);
        setDrawList({11, 12, 11, 13});
        playdata->getPdata().gold = 12000;
    }
    void packRarePart(uint32_t no, uint32_t rare) {
        const std::string n = std::to_string(no);
        packRecord("parts_no" + n, "<root no=\"" + n + "\"><cm name=\"word_parts_no" + n + "\"/><item rare=\"" +
                                       std::to_string(rare) + "\"><status hp=\"1\"/></item><parts element=\"1\"/></root>");
    }
    void setDrawList(const std::vector<uint32_t>& parts) {
        std::string list;
        for (uint32_t no : parts) list += "<item no=\"" + std::to_string(no) + "\"/>";
        packRecord("shop_no1", "<root no=\"1\"><shop><gacha><parts>" + list + "</parts></gacha></shop></root>");
        zr::CmUtil::destroyIns();
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    SceneGacha* show(EGachaKind kind, float roll) {
        engine::Director::getInstance()->replaceScene(SceneGacha::createScene(kind));
        frames(3);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        gacha = running && running->getChildrenCount() > 1 ? dynamic_cast<SceneGacha*>(running->getChildren().at(1))
                                                           : nullptr;
        if (gacha) {
            gacha->roll = [roll] { return roll; };
            gacha->pick = [](int) { return 0; };
        }
        return gacha;
    }
    // Seconds of frames at 60 a second.
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }

    SceneGacha* gacha = nullptr;
};

TEST_F(SceneGachaTest, CandidatesRepeatListedPartsAndStopAtTwelve) {
    auto& save = playdata->getPdata();
    save.parts = {{12, 11}};
    EXPECT_EQ(zr::gachaCandidates({11, 12, 11, 13}, 1), (std::vector<uint32_t>{11, 12, 11}));
    save.parts = {{11, 12}, {12, 11}};
    EXPECT_EQ(zr::gachaCandidates({11, 12, 11, 13}, 1), (std::vector<uint32_t>{12}));
    EXPECT_EQ(zr::gachaCandidates({11, 12, 11, 13}, 3), (std::vector<uint32_t>{}));
    save.parts = {{12, 10}};
    EXPECT_EQ(zr::gachaCandidates({11, 12, 11, 13}, 1, {12}), (std::vector<uint32_t>{11, 12, 11}));
    EXPECT_EQ(zr::gachaCandidates({11, 12, 11, 13}, 1, {12, 12}), (std::vector<uint32_t>{11, 11}));
}

TEST_F(SceneGachaTest, SingleDrawChargesAndSavesAtTheTapAndShowsItsResultAtFourSeconds) {
    ASSERT_NE(show(EGachaKind::Gold, 2.0f), nullptr);  // rolls rarity 3: none, so rarity 1 is drawn
    auto& save = playdata->getPdata();
    save.parts = {{11, 11}};
    gacha->onTap();
    EXPECT_EQ(gacha->drawnNo, 11u);
    EXPECT_EQ(playdata->getParts(11), 12u);
    EXPECT_EQ(save.gold, 12000 - 5000);
    EXPECT_FALSE(playdata->isDirty());  // written at once
    ASSERT_FALSE(gacha->motions.empty());
    EXPECT_EQ(gacha->motions.front(), 3u);  // the motion follows the roll, not the part
    gacha->onTap();  // the touch area works once
    EXPECT_EQ(save.gold, 12000 - 5000);

    seconds(3.9f);
    EXPECT_NE(gacha->seq, 2);
    seconds(0.2f);
    EXPECT_EQ(gacha->seq, 2);
    frames(2);
    EXPECT_NE(gacha->getChildByTag(SceneGacha::kTagItemStatus), nullptr);
    EXPECT_NE(gacha->getChildByTag(SceneGacha::kTagBar), nullptr);
}

TEST_F(SceneGachaTest, TwelveDrawShowsWhatItGrantsNeverPastTwelveAndRevealsEachPart) {
    const std::vector<uint32_t> twelveOf11(12, 11u);
    std::vector<uint32_t> oneOf11ThenOf12{11};
    oneOf11ThenOf12.insert(oneOf11ThenOf12.end(), 11, 12u);
    const struct {
        std::vector<uint32_t> list;
        uint32_t owned11, owned12;
        std::vector<uint32_t> drawn;
        uint32_t after11, after12;
    } cases[] = {
        {{11}, 0, 0, twelveOf11, 12, 0},            // one part owned 0 times gives twelve copies
        {{11, 11}, 10, 0, {11, 11}, 12, 0},         // ten owned: two copies, then nothing is left to draw
        {{11, 12}, 11, 0, oneOf11ThenOf12, 12, 11}, // the copy drawn first counts: the rest go to part 12
    };
    for (const auto& c : cases) {
        setDrawList(c.list);
        playdata->getPdata().parts = {{11, c.owned11}, {12, c.owned12}};
        ASSERT_NE(show(EGachaKind::Twelve, 50.0f), nullptr);
        gacha->onTap();
        EXPECT_EQ(gacha->drawnList, c.drawn);
        EXPECT_EQ(playdata->getParts(11), c.after11);
        EXPECT_EQ(playdata->getParts(12), c.after12);
        EXPECT_EQ(playdata->getPdata().gold, 12000);  // no gold taken
        EXPECT_FALSE(playdata->isDirty());
        // Each part is revealed 0.3 s after the one before, from 2.0 s; the result comes 0.3 s after the last.
        const float end = 2.0f + 0.3f * static_cast<float>(c.drawn.size());
        seconds(end - 0.1f);
        EXPECT_NE(gacha->seq, 2);
        seconds(0.2f);
        EXPECT_EQ(gacha->seq, 2);
        // attack 4 at the start, a reveal (rarity 1: attack 5) for each part, attack 8 at the end
        std::vector<uint32_t> motions{4};
        motions.insert(motions.end(), c.drawn.size(), 5u);
        motions.push_back(8);
        EXPECT_EQ(gacha->motions, motions);
        frames(2);
        auto* window = dynamic_cast<zr::LayerGetItemSelect*>(gacha->getChildByTag(SceneGacha::kTagGetItem));
        ASSERT_NE(window, nullptr);
        const int shown = static_cast<int>(c.drawn.size());
        EXPECT_NE(window->getButton(shown - 1), nullptr);  // one icon for each copy granted, no more
        EXPECT_EQ(window->getButton(shown), nullptr);
    }
}

TEST_F(SceneGachaTest, NothingToDrawChargesNothingAndOffersTheWayBack) {
    playdata->getPdata().parts = {{11, 12}, {12, 12}, {13, 12}};
    for (EGachaKind kind : {EGachaKind::Gold, EGachaKind::Twelve}) {
        ASSERT_NE(show(kind, 50.0f), nullptr);
        gacha->onTap();
        EXPECT_EQ(gacha->seq, 1);
        EXPECT_EQ(playdata->getPdata().gold, 12000);
        EXPECT_EQ(playdata->getParts(11), 12u);
        frames(2);
        EXPECT_NE(gacha->getChildByTag(SceneGacha::kTagBar), nullptr);
    }
}

}  // namespace
