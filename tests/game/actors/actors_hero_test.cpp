// The hero: its standing places and the moves between them, the action-state gate of each command, shot
// reload (also with a weapon set without rapid) and the melee combo window by frame, the guard, knockback,
// experience, acting and the equipment parameters of the sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "engine/particles/ParticleSystem.h"
#include "game/actors/heroes/MyHero.h"
#include "game/actors/heroes/SuperHero.h"
#include "tests/game/actors/ActorsTestSupport.h"

using zr::EHeroState;
using zr::Hero;
using zr::MyHero;

namespace {

// Holds the equipment and level table that heroRecord and save refer to by number 1. Many expected
// values in the tests are derived from these few figures, so a change here shifts them.
class HeroTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        packWeapon(1, 0.5f, 100, 3);
        packRecord("armor_no1", R"(<root no="1"><item><status hp="0" atk="0" def="0" en="0"/>)"
                                R"(<rate hp="1" atk="1" def="1" en="1"/></item><armor element="0"/></root>)");
        // Three steps make level 3 the last one, which the experience test relies on.
        packRecord("levelup_no1", R"(<root no="1"><levelup><lv1 exp="10"/><lv2 exp="20"/><lv3 exp="40"/></levelup></root>)");
    }

    // A weapon whose shot reloads in reload seconds at a rapid assist of rapid (100 = factor 1), with a fight
    // list of strikes entries.
    void packWeapon(uint32_t no, float reload, int rapid, int strikes, int reticle = 0) {
        std::string fight;
        // The number of entries sets the length of the combo; the entries themselves are alike.
        for (int i = 0; i < strikes; ++i) fight += R"(<attack skill="2"/>)";
        const std::string n = std::to_string(no);
        packRecord("weapon_no" + n, "<root no=\"" + n + R"("><item><status hp="0" atk="0" def="0" en="0"/>)"
                                    R"(<rate hp="1" atk="1" def="1" en="1"/></item><weapon element="0">)"
                                    "<status rapid=\"" + std::to_string(rapid) + "\" reticle=\"" + std::to_string(reticle) +
                                    R"(" charge="100"/><shot reload=")" + std::to_string(reload) +
                                    R"(" rapid="3" interval="0.1" charge1="60" charge2="120"/><fight>)" + fight +
                                    "</fight></weapon></root>");
    }

    // Maximum HP 100 and defence 10 make the sums easy to follow: damage less 10 is directly the
    // percentage that knockback goes by.
    static zr::SDataHero heroRecord() {
        zr::SDataHero h;
        h.no = 1;
        h.image = zr::EImage::Spine;
        h.status.hp = 100;
        h.status.def = 10;
        h.guard.rate = 1.0f;
        h.hitbox = {-1, -1, 1.0f, 0, 0};
        h.levelup = 1;
        return h;
    }
    // The exp of 10 is the whole first step of the level table, still to be earned, as exp counts
    // down towards the next level.
    static zr::SPlaydataHero save() {
        zr::SPlaydataHero s;
        s.level = 1;
        s.exp = 10;
        s.weapon = 1;
        s.armor = 1;
        return s;
    }
    template <class T = MyHero>
    T* addHero(const zr::SPlaydataHero& block = save()) {
        T* hero = nullptr;
        // The two creators belong to different classes, so the choice is made at compile time; a
        // plain if would have to compile both assignments for either T.
        if constexpr (std::is_same_v<T, zr::SuperHero>) hero = zr::SuperHero::createSuperHero(heroRecord(), block);
        else hero = MyHero::createMyHero(heroRecord(), block);
        // An ASSERT cannot be used in a function that returns a value, hence the EXPECT followed
        // by a return of null.
        EXPECT_NE(hero, nullptr);
        if (!hero) return nullptr;
        hero->setPosition(Hero::kStandX, Hero::kGroundY);
        scene->addChild(hero);
        frames(2);
        return hero;
    }
    // Rounds up to whole frames at 60 a second and adds one, so that a move of this length has
    // surely ended: 0.2 s gives 12 + 1 = 13 frames.
    void seconds(float s) { frames(static_cast<int>(std::ceil(s * 60.0f)) + 1); }
};

// The flag of dash and backstep means a target only together with the current state. From stand,
// dash(true) stops at the forward stand and dash(false) goes through to the fight stance; from the
// fight stance, backstep(true) stops at the forward stand and backstep(false) goes home. The steps
// build on each other, each starting where the last one ended.
TEST_F(HeroTest, TheThreeStandingPlacesAndTheMovesBetweenThem) {
    MyHero* hero = addHero();
    ASSERT_EQ(hero->getState(), EHeroState::Stand);
    EXPECT_FLOAT_EQ(hero->getReticle(), 0.0f) << "the reticle of a set without reticle assist";

    ASSERT_TRUE(hero->dash(true)) << "stand, back: to the forward stand";
    EXPECT_EQ(hero->getState(), EHeroState::Dash);
    seconds(0.2f);
    EXPECT_EQ(hero->getState(), EHeroState::Forward);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(Hero::kForwardX, Hero::kGroundY));

    ASSERT_TRUE(hero->dash(false)) << "forward stand: to the fight stance";
    seconds(0.2f);
    EXPECT_EQ(hero->getState(), EHeroState::Fight);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(Hero::kFightX, Hero::kGroundY));

    ASSERT_TRUE(hero->backstep(true)) << "a far backstep from the fight stance ends in the forward stand";
    EXPECT_EQ(hero->getState(), EHeroState::Backstep);
    seconds(0.1f);
    EXPECT_EQ(hero->getState(), EHeroState::Forward);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(Hero::kForwardX, Hero::kGroundY));

    ASSERT_TRUE(hero->backstep(false)) << "a near backstep goes home";
    seconds(0.1f);
    EXPECT_EQ(hero->getState(), EHeroState::Stand);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(Hero::kStandX, Hero::kGroundY));

    ASSERT_TRUE(hero->dash(false)) << "a spark dash from stand straight to the fight stance";
    seconds(0.3f);
    EXPECT_EQ(hero->getState(), EHeroState::Fight);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(Hero::kFightX, Hero::kGroundY));
    ASSERT_TRUE(hero->backstep(false));
    seconds(0.2f);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(Hero::kStandX, Hero::kGroundY));
}

TEST_F(HeroTest, EachStateAllowsItsOwnCommands) {
    struct Command {
        const char* name;
        std::function<bool(Hero*)> run;
        std::set<EHeroState> allowed;
    };
    using S = EHeroState;
    // Each set lists the states in which the command succeeds, and every other state must refuse
    // it. The knockback amount of 100 is far above the defence of 10, so a refusal there can only
    // come from the state and not from a weak hit.
    const Command commands[] = {
        {"walk", [](Hero* h) { return h->walk(); }, {S::Stand}},
        {"dash", [](Hero* h) { return h->dash(false); }, {S::Stand, S::JumpStand, S::Guard, S::Forward, S::JumpForward}},
        {"jump", [](Hero* h) { return h->jump(1.0f); }, {S::Stand, S::Guard, S::Forward, S::Fight}},
        {"guard", [](Hero* h) { return h->guard(); }, {S::Stand}},
        {"backstep", [](Hero* h) { return h->backstep(false); }, {S::Forward, S::Fight}},
        {"knockback", [](Hero* h) { return h->knockback(100, true, engine::Vec2()); }, {S::Stand, S::Forward, S::Fight}},
        {"shot or strike", [](Hero* h) { return h->attack(0, nullptr, 0.0f); },
         {S::Stand, S::JumpStand, S::Guard, S::Forward, S::JumpForward, S::Fight, S::JumpFight}},
        {"acting", [](Hero* h) { return h->acting(zr::EActing::Call, nullptr); }, {S::Stand}},
    };
    for (const Command& command : commands) {
        for (int s = 1; s <= 10; ++s) {
            // Each pair of command and state gets a new hero, because a successful command changes
            // the state and a shot starts the reload, either of which would spoil the next check.
            MyHero* hero = addHero();
            // The state is forced while the hero stays at the standing place, so only the state
            // decides.
            hero->setState(static_cast<S>(s));
            const bool expected = command.allowed.count(static_cast<S>(s)) > 0;
            EXPECT_EQ(command.run(hero), expected) << command.name << " in state " << s;
            hero->removeFromParent();
        }
    }
}

TEST_F(HeroTest, ShotReloadByFrameAndAWeaponSetWithoutRapid) {
    MyHero* hero = addHero();
    EXPECT_FLOAT_EQ(hero->getShotReload(), 0.5f) << "reload 0.5 over a rapid factor of 1";
    ASSERT_TRUE(hero->attack(0, nullptr, 0.0f));
    EXPECT_FALSE(hero->attack(0, nullptr, 0.0f)) << "a second shot in the same frame";
    // 29 frames are 0.483 s, just short of the reload, and the two after them make 0.517 s. The
    // refused attempts in between do not start the reload again, or the last one would fail.
    frames(29);
    EXPECT_FALSE(hero->attack(0, nullptr, 0.0f)) << "still reloading after 29 frames";
    frames(2);
    EXPECT_TRUE(hero->attack(0, nullptr, 0.0f)) << "ready after 0.5 s";
    EXPECT_EQ(hero->getShotRapidNum(), 3u);
    EXPECT_FLOAT_EQ(hero->getShotRapidInterval(), 0.1f);
    // The charge times of the weapon, 60 and 120, are divided by the factor: 60 / 2 = 30 and 120 /
    // 2 = 60.
    hero->setCharge(2.0f);
    EXPECT_EQ(hero->getChargeTime(1), 30);
    EXPECT_EQ(hero->getChargeTime(2), 60);
    EXPECT_EQ(hero->getChargeTime(3), 5000) << "any other level: 10000 over the charge factor";
    // A factor of 0 cannot be divided by, so the largest int stands for a charge that is never
    // reached.
    hero->setCharge(0.0f);
    EXPECT_EQ(hero->getChargeTime(1), 2147483647) << "without a charge factor it never charges, not an undefined value";

    // Weapon 2 differs in its rapid of 0, which would make the reload 0.5 / 0. The factor is held
    // at kMinRapid, so the result stays finite.
    packWeapon(2, 0.5f, 0, 1);
    zr::SPlaydataHero block = save();
    block.weapon = 2;
    MyHero* slow = addHero(block);
    EXPECT_FLOAT_EQ(slow->getShotReload(), 0.5f / Hero::kMinRapid)
        << "no rapid assist reloads as slowly as the smallest positive rapid, never endlessly";
    EXPECT_TRUE(std::isfinite(slow->getShotReload()));
}

TEST_F(HeroTest, TheComboWindowByFrame) {
    MyHero* hero = addHero();
    // In the fight stance attack strikes instead of shooting, so the combo list applies and not
    // the shot reload.
    hero->setState(EHeroState::Fight);
    // Three strikes: 0.2 s each, each offered the next index once the window opens 0.1 s after it.
    for (int expected = 1; expected <= 3; ++expected) {
        ASSERT_TRUE(hero->attack(0, nullptr, 0.0f)) << "strike " << expected;
        EXPECT_FALSE(hero->attack(0, nullptr, 0.0f)) << "no second strike while one runs";
        frames(13);  // 0.2 s strike
        ASSERT_TRUE(hero->getAttackReady());
        EXPECT_EQ(hero->getFightCombo(), 0) << "the window is not open yet";
        frames(7);  // 0.1 s
        EXPECT_EQ(hero->getFightCombo(), expected) << "the window offers the next strike";
    }
    // This call is accepted but holds the hero for 0.4 s: not ready at 0.217 s, ready at 0.433 s.
    // The window follows 0.1 s after that and offers 1, as it does after a first strike.
    ASSERT_TRUE(hero->attack(0, nullptr, 0.0f)) << "past the end of the list";
    EXPECT_EQ(hero->getFightCombo(), 0) << "the list restarts";
    frames(13);
    EXPECT_FALSE(hero->getAttackReady()) << "the restart waits 0.4 s";
    frames(13);
    ASSERT_TRUE(hero->getAttackReady());
    frames(7);
    EXPECT_EQ(hero->getFightCombo(), 1);
    frames(19);  // 0.3 s: the window closes
    EXPECT_EQ(hero->getFightCombo(), 0);

    // The support hero has a later and shorter window. Counted from the strike it opens at 0.2 +
    // 0.3 = 0.5 s and closes at 0.6 s: 26 frames (0.433 s) are too early, 32 (0.533 s) are inside
    // and 39 (0.65 s) are past it.
    zr::SuperHero* support = addHero<zr::SuperHero>();
    support->setState(EHeroState::Fight);
    ASSERT_TRUE(support->attack(0, nullptr, 0.0f));
    frames(13 + 13);
    EXPECT_EQ(support->getFightCombo(), 0) << "the support hero's window opens after 0.3 s";
    frames(6);
    EXPECT_EQ(support->getFightCombo(), 1);
    frames(7);
    EXPECT_EQ(support->getFightCombo(), 0) << "and closes 0.1 s later";
}

TEST_F(HeroTest, AStrikeFromAJumpDivesToTheFightStance) {
    MyHero* hero = addHero();
    // The jump is only staged by setting place and state by hand. The dive takes longer the higher
    // it starts, and 21 frames (0.35 s) cover the 0.32 s from here.
    hero->setPosition(Hero::kFightX, 400);
    hero->setState(EHeroState::JumpFight);
    ASSERT_TRUE(hero->attack(0, nullptr, 0.0f));
    frames(21);  // 0.0008 * 400 = 0.32 s
    EXPECT_EQ(hero->getState(), EHeroState::Fight);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(Hero::kFightX, Hero::kGroundY));
}

TEST_F(HeroTest, GuardCutsDamageAndAJumpLeavesIt) {
    // The sound has to be found on disk, because the checks below need a real player id, not 0.
    engine::FileUtils::getInstance()->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Sound/SE");
    MyHero* hero = addHero();
    ASSERT_TRUE(hero->guard());
    // The effect number 21 and the id under which the engine plays it are different things;
    // isEffectPlaying takes the id.
    const unsigned barrierSound = zr::Sound::getIns()->getSeId(static_cast<zr::ESoundSe>(21));
    ASSERT_NE(barrierSound, 0u);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isEffectPlaying(barrierSound)) << "the barrier's sound, effect 21";
    auto* barrier = dynamic_cast<engine::ParticleSystem*>(hero->getChildByTag(Hero::kTagGuard));
    ASSERT_NE(barrier, nullptr);
    EXPECT_FALSE(hero->guard()) << "guarding already";
    // The barrier takes its share first and the defence is subtracted after it: 100 x (1 - 0.25) =
    // 75, then 75 - 10 = 65. A direct hit skips both steps.
    hero->setBarier(0.25f);
    ASSERT_TRUE(hero->damage(100, false));
    EXPECT_EQ(hero->getDamageQueue().back(), 65u) << "75 after the barrier, less the defence 10";
    ASSERT_TRUE(hero->damage(100, true));
    EXPECT_EQ(hero->getDamageQueue().back(), 100u) << "a direct hit is not cut";

    ASSERT_TRUE(hero->jump(1.0f));
    // Looked up again by its tag, because the barrier pointer from above may no longer be valid
    // once the node is removed.
    EXPECT_EQ(hero->getChildByTag(Hero::kTagGuard), nullptr) << "the jump removes the barrier";
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isEffectPlaying(barrierSound)) << "and stops effect 21, not player 21";
    EXPECT_EQ(hero->getState(), EHeroState::JumpStand);
    // 21 frames (0.35 s) reach the middle of the jump, where the height is checked with some
    // tolerance, and after 44 in all the hero is back on the ground.
    frames(21);
    EXPECT_NEAR(hero->getPositionY(), Hero::kGroundY + 300, 5) << "300 points high at the middle";
    frames(23);
    EXPECT_EQ(hero->getState(), EHeroState::Stand) << "a jump from the guard lands in stand";
    EXPECT_EQ(hero->getPositionY(), Hero::kGroundY);
}

TEST_F(HeroTest, KnockbackStrengthFollowsTheShareOfMaximumHp) {
    struct Case {
        const char* what;
        uint32_t amount;
        bool push;
        bool result;
        const char* effect;
    };
    // The strength is the amount less the defence, as a share of the maximum HP: 40 gives (40 -
    // 10) / 100 = 30 %. The push flag matters in the small case, where it decides between refused
    // and accepted; the small effect is heard either way. At 10 nothing is left after the defence,
    // so not even a push helps and no sound is played.
    const Case cases[] = {
        {"not above the defence", 10, true, false, nullptr},
        {"30 % of the maximum HP: medium", 40, false, true, "se_no18.ogg"},
        {"60 %: large", 70, false, true, "se_no19.ogg"},
        {"10 % without a push: small and refused", 20, false, false, "se_no17.ogg"},
        {"10 % pushed", 20, true, true, "se_no17.ogg"},
    };
    for (const Case& k : cases) {
        // Without this the last effect of the case before would still be in the journal and count
        // for this one.
        engine::AudioEngine::getInstance()->clearJournal();
        MyHero* hero = addHero();
        EXPECT_EQ(hero->knockback(k.amount, k.push, engine::Vec2()), k.result) << k.what;
        const auto played = playedEffects();
        if (k.effect) {
            ASSERT_FALSE(played.empty()) << k.what;
            EXPECT_NE(played.back().find(k.effect), std::string::npos) << k.what;
        } else {
            EXPECT_TRUE(played.empty()) << k.what;
        }
        hero->removeFromParent();
    }
    MyHero* hero = addHero();
    ASSERT_TRUE(hero->knockback(40, false, engine::Vec2()));
    float farthest = Hero::kStandX;
    // The way back and forth takes 12 frames, with the turning point in the middle, so the
    // smallest x is collected frame by frame. After 14 frames the hero must be home.
    for (int i = 0; i < 14; ++i) {
        frames(1);
        farthest = std::min(farthest, hero->getPositionX());
    }
    EXPECT_NEAR(farthest, Hero::kStandX - 20, 0.5f) << "pushed 20 points back in 0.1 s";
    EXPECT_NEAR(hero->getPositionX(), Hero::kStandX, 0.01f) << "and forth again";

    // With a maximum of 0 the share cannot be computed by division. The same 20 without a push was
    // refused above, so true here shows that the strongest case was chosen.
    hero->getStatusMax().hp = 0;
    EXPECT_TRUE(hero->knockback(20, false, engine::Vec2())) << "no maximum HP counts as the whole of it: large";
}

TEST_F(HeroTest, ExperienceRaisesLevelsUntilTheTableEnds) {
    MyHero* hero = addHero();
    EXPECT_FALSE(hero->addExp(0));
    // True is returned only for a rise in level; here the 10 still missing just drop to 6.
    EXPECT_FALSE(hero->addExp(4));
    EXPECT_EQ(hero->getPlaydata().exp, 6u);
    // Set low so that the refill by the level-up shows.
    hero->getStatusNow().hp = 1;
    // Of the 100, 6 finish level 1 and 20 finish level 2. The 74 left over are not credited to
    // level 3, whose step stays at its full 40.
    EXPECT_TRUE(hero->addExp(100)) << "6 to level 2, 20 to level 3, the last of the table";
    EXPECT_EQ(hero->getPlaydata().level, 3u);
    EXPECT_EQ(hero->getData().level, 3u);
    EXPECT_EQ(hero->getStatusNow().hp, hero->getStatusMax().hp) << "full HP at the new level";
    EXPECT_EQ(hero->getPlaydata().exp, 40u) << "the rest of the gain is dropped";
    EXPECT_FALSE(hero->addExp(100)) << "nothing more at the last level";
}

TEST_F(HeroTest, ActingCallsBackInTheSecondUpdateAndEndsAfter182More) {
    MyHero* hero = addHero();
    int calls = 0;
    // The callback holds calls by reference, so the counter has to outlive the acting.
    ASSERT_TRUE(hero->acting(zr::EActing::Shot, [&calls](zr::EActing kind) {
        EXPECT_EQ(kind, zr::EActing::Shot);
        ++calls;
    }));
    EXPECT_EQ(hero->getState(), EHeroState::Acting);
    EXPECT_FALSE(hero->acting(zr::EActing::Shot, nullptr)) << "only from stand";
    frames(1);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    // The 182 updates count from the callback in the second one: after 181 the hero is still
    // acting, and one more brings it back to stand. The last check makes sure that the callback
    // was not repeated on the way.
    frames(181);
    EXPECT_EQ(hero->getState(), EHeroState::Acting);
    frames(1);
    EXPECT_EQ(hero->getState(), EHeroState::Stand);
    EXPECT_EQ(calls, 1);
}

TEST_F(HeroTest, DefeatSqueezesTheHeroIntoABlackHoleThatFollowsIt) {
    MyHero* hero = addHero();
    EXPECT_FALSE(hero->getRunDeath());
    hero->forceDeath();
    frames(1);
    // The particle is a child of the scene and not of the hero, so the squeezing does not scale
    // it, but its position has to be carried along, which the move to 320 checks.
    engine::Node* hole = scene->getChildByTag(Hero::kTagDefeat);
    ASSERT_NE(hole, nullptr) << "the defeat particle beside the hero";
    hero->setPositionX(320);
    frames(1);
    EXPECT_EQ(hole->getPosition(), engine::Vec2(320, Hero::kGroundY + hero->getContentSize().height / 2)) << "it follows the hero";
    seconds(1.0f);
    // Only the width shrinks; the height stays as it was.
    EXPECT_FLOAT_EQ(hero->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(hero->getScaleY(), 1.0f);
    int holes = 0;
    // Each comparison adds 1 or 0, so the sum is the number of defeat particles in the scene.
    for (engine::Node* child : scene->getChildren()) holes += child->getTag() == Hero::kTagDefeat;
    EXPECT_EQ(holes, 1) << "played once";
}

TEST_F(HeroTest, EquipmentParametersOfTheSets) {
    // Part 5: reticle 30 and rate 2.0; part 6: reticle 90 (over the cap with the weapon's 20).
    packRecord("parts_no5", R"(<root no="5"><item><rate hp="1" atk="1" def="1" en="1"/></item><parts element="0"><status reticle="30" heal="3"/>)"
                            R"(<rate reticle="2.0" rapid="1" charge="1" accuracy="1" heal="1.5" barier="1" dash="1" collect="1"/></parts></root>)");
    packRecord("parts_no6", R"(<root no="6"><item><rate hp="1" atk="1" def="1" en="1"/></item><parts element="0"><status reticle="90" barier="-500"/>)"
                            R"(<rate reticle="1" rapid="1" charge="1" accuracy="1" heal="1" barier="1" dash="1" collect="1"/></parts></root>)");
    packWeapon(3, 0.5f, 100, 1, 20);
    zr::SPlaydataHero block = save();
    block.weaponSub = 3;
    // Slots of 0 are empty. The sub weapon and sub armor both carry part 5 and the main ones both
    // carry part 6, so a parameter that took in both lists would count a part twice.
    block.partsWeaponSub = {5, 0, 0, 0};
    block.partsWeapon = {6, 0, 0, 0};
    block.armorSub = 1;
    block.partsArmorSub = {5, 0, 0, 0};
    block.partsArmor = {6, 0, 0, 0};
    MyHero* hero = addHero(block);
    zr::CmUtil* cm = zr::CmUtil::getIns();
    // The flag selects the sub set whichever set is in use. The sub weapon gives 50 / 100 x 2.0 =
    // 1.0, right at the upper limit. The main set gives 0.9, and the heal of 4 comes from 4.5, so
    // part 6 and part 5 are each counted once.
    EXPECT_FLOAT_EQ(cm->getReticle(hero, true), 1.0f) << "(20 + 30) / 100 x 2.0, clamped";
    EXPECT_FLOAT_EQ(cm->getReticle(hero, false), 0.9f) << "0 + 90 under the cap";
    EXPECT_EQ(cm->getHeal(hero, true), 4u) << "truncate(1.5 x 3)";
    EXPECT_FLOAT_EQ(cm->getBarier(hero, false), 0.0f) << "a negative sum counts as 0";
    EXPECT_FLOAT_EQ(cm->getReticle(nullptr, false), 0.0f);

    // The switch has to reach both the weapon number in the character data and the parameters the
    // hero works with.
    hero->chgWeapon(true);
    EXPECT_EQ(hero->Char::getData().weapon, 3u);
    EXPECT_FLOAT_EQ(hero->getReticle(), 1.0f) << "the sub set's parameters";
    // Full reticle leaves no room for scatter, which makes this and the following results exact in
    // spite of their random share.
    EXPECT_FLOAT_EQ(cm->getReticlePosY(hero), 0.0f) << "a steady aim does not scatter";
    EXPECT_FLOAT_EQ(cm->getReticleRand(hero, 0.3f), 1.0f);
    // The jump state alone brings in the factor: (300 - 200) x 1.2 = 120.
    hero->setState(EHeroState::JumpStand);
    EXPECT_FLOAT_EQ(cm->getShotPos(hero, engine::Vec2(0, 300), engine::Vec2(0, 200)).y, 120.0f) << "1.2 x in a jump";
}

}  // namespace
