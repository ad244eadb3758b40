// The hero's companions: the bonus character joins when the hero touches it; the support character a tool
// calls in arrives, heals the hero to full and raises its barrier, and leaves once it is beaten.

#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"
#include "game/common/media/Sound.h"
#include "tests/game/battle/BattleHeroSupport.h"

namespace {

using namespace battletest;
using zr::MngGame;

// Covers the battle's two companions by advancing the hero frames in small steps and reading the
// state between them. The manager finds a companion by its tag on layer 1, so a test can plant a
// node under that tag or ask for one and then watch the following frames pick it up. The support's
// barrier is a separate node on layer 3, with a life that has to end together with its owner's.
class BattleHeroCompanions : public BattleHeroFixture {};

TEST_F(BattleHeroCompanions, TheBonusCharacterJoinsWhenTouchedAndIsForgottenWhenGone) {
    MngGame* mng = start();
    zr::Enemy* bonus = bonusChar();
    bonus->setPosition(900, 150);
    mng->game.layers[1]->addChild(bonus, 5, MngGame::kTagBonus);
    bonus->addChild(engine::Node::create(), 1, MngGame::kTagBonusTwinkle);
    heroFrames(mng, 2);
    EXPECT_FALSE(mng->bonusAlways) << "apart, nothing happens";

    bonus->setPosition(mng->getHero()->getPosition());
    heroFrames(mng, 1);
    EXPECT_TRUE(mng->bonusAlways);
    EXPECT_TRUE(bonus->getInvincible());
    // At 60 frames a second this is about 1.03 s, enough for the bonus character to reach its
    // place beside the hero and drop its invincibility.
    heroFrames(mng, 62);
    EXPECT_EQ(bonus->getPosition(), Vec2(200, 150));
    EXPECT_FALSE(bonus->getInvincible());
    EXPECT_EQ(bonus->getLocalZOrder(), 1);
    EXPECT_EQ(bonus->getChildByTag(MngGame::kTagBonusTwinkle), nullptr);

    // The node goes without the manager being told, so the next frame has to notice that the tag
    // is gone and clear the flag.
    bonus->removeFromParent();
    heroFrames(mng, 1);
    EXPECT_FALSE(mng->bonusAlways);
}

TEST_F(BattleHeroCompanions, TheSupportArrivesHealsTheHeroAndLeavesWhenBeaten) {
    // The quest's music and music 12 must really play for the hand-over to be seen.
    engine::FileUtils::getInstance()->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Sound/BGM");
    MngGame* mng = start();
    zr::Hero* hero = mng->getHero();
    hero->setLevel(2);
    hero->setHP(20);
    zr::Sound::getIns()->play(static_cast<zr::ESoundBgm>(4), true);
    // This only leaves a request; the next hero frame creates the node and clears supportRequest.
    mng->setSupport(7);
    heroFrames(mng, 1);
    auto* support = dynamic_cast<zr::Char*>(mng->layerChild(1, MngGame::kTagSupport));
    ASSERT_NE(support, nullptr);
    EXPECT_FALSE(mng->supportRequest);
    EXPECT_EQ(support->getPosition(), Vec2(350, 155));
    EXPECT_EQ(support->getData().level, 2u) << "the hero's level";
    EXPECT_EQ(support->getScaleX(), 0.0f);
    EXPECT_TRUE(support->getInvincible());
    EXPECT_TRUE(shadows->has(support));
    EXPECT_EQ(hero->getStatusNow().hp, 20u) << "not before it has scaled in";

    heroFrames(mng, 40);
    EXPECT_EQ(support->getScaleX(), 1.0f);
    EXPECT_FALSE(support->getInvincible());
    EXPECT_EQ(hero->getStatusNow().hp, hero->getStatusMax().hp);
    EXPECT_NE(mng->layerChild(3, MngGame::kTagSupportBarrier), nullptr);
    EXPECT_TRUE(zr::Sound::getIns()->isPlaying(static_cast<zr::ESoundBgm>(12)));

    // The death flag is read through the pointer, so the node must outlive these two frames; its
    // removal is then checked by tag.
    support->forceDeath();
    heroFrames(mng, 2);
    EXPECT_TRUE(support->getDeathFlag());
    EXPECT_EQ(mng->layerChild(3, MngGame::kTagSupportBarrier), nullptr);
    heroFrames(mng, 40);
    EXPECT_EQ(mng->layerChild(1, MngGame::kTagSupport), nullptr);
    EXPECT_FALSE(shadows->has(support));
}

}  // namespace
