// The character base: the damage rules and the queue that applies them one a frame, HP limits and
// invincibility, the off-screen callback, motions on skeleton and sprite bodies, facing and the hit box, and
// the base machine's death.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/sprites/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/text/Label.h"
#include "game/common/Util.h"
#include "tests/game/actors/ActorsTestSupport.h"

using zr::Char;
using zr::EDirection;
using zr::EImage;

namespace {

// Each test makes its characters with addChar or Char::createChar, gives a command, and then steps
// the scene with frames(n). The split between call and step matters: a command's return value is
// checked at once, while queued damage, hit box rebuilds and changes of the sequence state are
// checked after the frames that carry them out. A test that drops or adds a frame therefore checks
// a different moment.
class CharTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        packPlainEquipment();
    }
    // Damage numbers shown on the character (in areas other than the main one they are its children).
    static int numbersOn(engine::Node* node) {
        int n = 0;
        // Only direct children are looked at. The comparison adds 1 for a Label and 0 for any
        // other node, so a number placed elsewhere in the scene is not counted.
        for (engine::Node* child : node->getChildren()) n += dynamic_cast<engine::Label*>(child) != nullptr;
        return n;
    }
};

TEST_F(CharTest, DamageIsCutByTheBarrierAndTheDefenceUnlessDirect) {
    // The flag queued stands for two expectations at once: what damage returns, and whether the
    // queue then holds one entry or none. The value is read only when queued is true.
    struct Case {
        const char* what;
        uint32_t amount;
        bool direct;
        float barrier;
        bool queued;
        uint32_t value;
    };
    // The cap is the largest signed 32-bit number, 2147483647, kept unsigned to compare with the
    // queue. 4000000000 read as a signed 32-bit number would be -294967296, which is the wrap
    // these cases rule out.
    const uint32_t kMaxQueued = std::numeric_limits<int32_t>::max();
    // The barrier is applied before the defence of 10: 100 at half barrier is 50, less 10 is 40,
    // whereas the other order would give 45. An amount that comes out at 0 is refused rather than
    // queued as 0. Taking 10 off 4000000000 still leaves it above the cap, so both large cases end
    // at the same value.
    const Case cases[] = {
        {"nothing", 0, true, 0.0f, false, 0},
        {"defence taken off", 30, false, 0.0f, true, 20},
        {"not above the defence", 10, false, 0.0f, false, 0},
        {"direct ignores defence and barrier", 5, true, 1.0f, true, 5},
        {"half barrier", 100, false, 0.5f, true, 40},
        {"a barrier above 1 lets nothing through", 1000, false, 1.5f, false, 0},
        {"a barrier below 0 counts as 0", 30, false, -2.0f, true, 20},
        {"amounts past 2^31 are clamped, never wrapped", 4000000000u, true, 0.0f, true, kMaxQueued},
        {"the same without direct", 4000000000u, false, 0.0f, true, kMaxQueued},
    };
    for (const Case& k : cases) {
        // A new character for each case starts with an empty queue and full HP, so one case cannot
        // leak into the next.
        Char* c = addChar(EImage::Sprite, 100, 10);
        c->setBarrierRate(k.barrier);
        EXPECT_EQ(c->damage(k.amount, k.direct), k.queued) << k.what;
        ASSERT_EQ(c->getDamageQueue().size(), k.queued ? 1u : 0u) << k.what;
        if (k.queued) {
            EXPECT_EQ(c->getDamageQueue().front(), k.value) << k.what;
        }
        EXPECT_EQ(c->getStatusNow().hp, 100u) << k.what << ": HP changes only in the standby";
    }
}

TEST_F(CharTest, TheQueueAppliesOneAmountAFrameMoreThanFiftyMillisecondsApart) {
    Char* c = addChar(EImage::Sprite, 100, 0);
    frames(2);  // init, then standby
    zrutil::Util* util = zrutil::Util::getIns();
    ASSERT_TRUE(c->damage(5, true));
    ASSERT_TRUE(c->damage(7, true));
    ASSERT_TRUE(c->damage(11, true));
    std::vector<uint32_t> hps;
    std::vector<uint64_t> times;
    // The loop ends at the third HP change. The limit of 30 frames turns a queue that stops
    // applying into a failed comparison instead of an endless loop.
    for (int i = 0; i < 30 && hps.size() < 3; ++i) {
        // HP is compared around a single frame. If 5 and 7 were applied together, one step from
        // 100 to 88 would be recorded and the list below would not match.
        const uint32_t before = c->getStatusNow().hp;
        frames(1);
        if (c->getStatusNow().hp != before) {
            hps.push_back(c->getStatusNow().hp);
            times.push_back(util->getTimeMs());
        }
    }
    EXPECT_EQ(hps, (std::vector<uint32_t>{95, 88, 77})) << "in order, one a frame";
    ASSERT_EQ(times.size(), 3u);
    // The gap must be strictly above 50 ms. At 60 frames a second three frames make 50 ms, which
    // is not enough, so the next amount falls on the fourth frame, about 66.7 ms after the last.
    EXPECT_GT(times[1] - times[0], 50u);
    EXPECT_GT(times[2] - times[1], 50u);
    EXPECT_LE(times[2] - times[1], 67u) << "the next frame past 50 ms, not later";
    EXPECT_EQ(c->getHpMin(), 77u);
}

TEST_F(CharTest, InvincibilityDrainsTheQueueWithoutHarmButPlainHpChangesStillApply) {
    Char* c = addChar(EImage::Sprite, 100, 0);
    c->setArea(zr::EQuestArea::Far);
    frames(2);
    c->setInvincible(true);
    c->damage(30, true);
    // Six frames are about 100 ms, longer than the queue's 50 ms gap, so the amount has had its
    // turn and an empty queue means it was consumed without effect.
    frames(6);
    EXPECT_TRUE(c->getDamageQueue().empty());
    EXPECT_EQ(c->getStatusNow().hp, 100u);
    EXPECT_EQ(numbersOn(c), 0) << "no damage number";
    EXPECT_FALSE(c->knockback(10, true, engine::Vec2()));
    // addHP does not go through the queue: it changes HP within the call, and invincibility does
    // not hold it back.
    EXPECT_TRUE(c->addHP(-40, false));
    EXPECT_EQ(c->getStatusNow().hp, 60u);

    c->setInvincible(false);
    EXPECT_TRUE(c->addHP(-10, true));
    EXPECT_EQ(numbersOn(c), 1) << "a number in a far area is the character's own child";
    // HP is 50 here, after 60 less 10, so adding 500 is cut to the maximum of 100. The call still
    // returns true when the amount is cut, and false only for a change that is refused.
    EXPECT_TRUE(c->addHP(500, false));
    EXPECT_EQ(c->getStatusNow().hp, 100u) << "never above the maximum";
    EXPECT_TRUE(c->addHP(-500, false));
    EXPECT_EQ(c->getStatusNow().hp, 0u) << "never below 0";
    EXPECT_FALSE(c->addHP(20, true)) << "no healing at 0";
    EXPECT_FALSE(c->addHP(0, false));
    // No frame has run since HP was last at 100, so the minimum has not seen 60, 50 or 0.
    EXPECT_EQ(c->getHpMin(), 100u) << "the minimum is taken in the standby only";
}

TEST_F(CharTest, TheOffscreenCallbackRunsEveryFrameOutsideAndNotOnTheEdge) {
    Char* c = addChar(EImage::Sprite, 100, 0);
    int calls = 0;
    // The count rises only if the listener is handed this very character, so a wrong argument
    // shows up as a missing call.
    c->setOffscreenListener([&](Char* who) { calls += who == c; });
    // The two opposite corners of the 1136 x 640 field count as inside, which makes the limits
    // inclusive on all four sides.
    for (engine::Vec2 edge : {engine::Vec2(0, 0), engine::Vec2(1136, 640)}) {
        c->setPosition(edge);
        frames(2);
    }
    EXPECT_EQ(calls, 0);
    // One point past the left edge is enough. Three frames give three calls, so the listener runs
    // for as long as the character stays outside and not just once on leaving.
    c->setPosition(engine::Vec2(-1, 150));
    frames(3);
    EXPECT_EQ(calls, 3);
    c->setPosition(engine::Vec2(300, 150));
    frames(2);
    EXPECT_EQ(calls, 3);
}

TEST_F(CharTest, MotionsPlayOnASkeletonAndASpriteBodyAcceptsOnlyIdle) {
    Char* hero = addChar(EImage::Spine, 100, 0);
    ASSERT_NE(hero->getSpineBody(), nullptr);
    engine::SkeletonNode* body = hero->getSpineBody();
    EXPECT_TRUE(hero->idle(false));
    // The track entry is kept so that the pointer can be compared after the second idle. A
    // restarted animation would have put another entry on the track.
    engine::TrackEntry* idle = body->getCurrent(0);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(hero->getAnimationName(), "idle");
    EXPECT_TRUE(hero->idle(false));
    EXPECT_EQ(body->getCurrent(0), idle) << "a playing idle is not restarted";
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        bool (*play)(Char*);
    };
    // The motions run one after another on the same hero with no idle between them, so each must
    // also be able to replace the one before it. The names double as the expected animation names.
    const Case motions[] = {
        {"walk", [](Char* c) { return c->walk(); }},       {"run", [](Char* c) { return c->run(); }},
        {"dash", [](Char* c) { return c->dash(false); }},  {"guard", [](Char* c) { return c->guard(); }},
        {"jump", [](Char* c) { return c->jump(1.0f); }},   {"fight", [](Char* c) { return c->fight(); }},
        {"backstep", [](Char* c) { return c->backstep(false); }}, {"down", [](Char* c) { return c->down(); }},
        {"bodyblow", [](Char* c) { return c->bodyblow(0.5f, engine::Vec2()); }},
        {"floating", [](Char* c) { return c->floating(1.0f); }},
    };
    for (const Case& m : motions) {
        EXPECT_TRUE(m.play(hero)) << m.name;
        EXPECT_EQ(hero->getAnimationName(), m.name);
    }

    Char* sprite = addChar(EImage::Sprite, 100, 0);
    ASSERT_NE(sprite->getSpriteBody(), nullptr);
    EXPECT_TRUE(sprite->idle(false));
    // Knockback is accepted on a sprite body as well, although there is no skeleton to animate, so
    // its return value does not prove that an animation started.
    EXPECT_TRUE(sprite->knockback(1, false, engine::Vec2()));
    for (const Case& m : motions) EXPECT_FALSE(m.play(sprite)) << m.name;
    // The sprite must reach the standby first. Before it an attack is refused for any body, and
    // the check would say nothing about sprites.
    frames(2);
    EXPECT_FALSE(sprite->attack(0, nullptr, 0.0f));
}

TEST_F(CharTest, AttacksPlayByNumberOnlyInStandbyAndAreNotCutByKnockback) {
    Char* hero = addChar(EImage::Spine, 100, 0);
    EXPECT_FALSE(hero->attack(0, nullptr, 0.0f)) << "not before the standby";
    frames(2);
    engine::TrackEntry* entry = nullptr;
    // The second argument is an optional output: it receives the track entry of the attack, and
    // null is accepted when the caller does not need it. Number 2 plays attack_2, while 0 plays
    // the animation without a suffix.
    EXPECT_TRUE(hero->attack(2, &entry, 0.0f));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getAnimationName(), "attack_2");
    // The knockback returns true although the visible motion stays the attack, so callers cannot
    // take true to mean that the animation changed.
    EXPECT_TRUE(hero->knockback(10, false, engine::Vec2()));
    EXPECT_EQ(hero->getAnimationName(), "attack_2") << "the attack goes on";
    EXPECT_TRUE(hero->attack(0, nullptr, 0.0f));
    EXPECT_EQ(hero->getAnimationName(), "attack");
    // attack_2 was replaced before any frame ran, so these six frames play only the plain attack
    // and exactly one sound is expected.
    frames(6);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"se_no5.ogg"}) << "the attack's sound event";
    EXPECT_FALSE(hero->attack(7, nullptr, 0.0f)) << "a number the skeleton lacks";
    hero->setAttackReady(false);
    EXPECT_FALSE(hero->attack(0, nullptr, 0.0f));
    hero->setAttackReady(true);
    // Going back to idle ends the attack. Without it the knockback would again be accepted without
    // showing its own animation.
    hero->idle(false);
    EXPECT_TRUE(hero->knockback(10, false, engine::Vec2()));
    EXPECT_EQ(hero->getAnimationName(), "knockback");
    hero->setKnockbackEnable(false);
    // Switching knockback off wins even over a call with the second argument set to true.
    EXPECT_FALSE(hero->knockback(10, true, engine::Vec2()));
}

TEST_F(CharTest, AnAnimationEventSwitchesTheMotion) {
    Char* enemy = addChar(EImage::Spine, 100, 0, "enemy_no2");
    frames(2);
    ASSERT_TRUE(enemy->attack(0, nullptr, 0.0f));
    frames(40);  // its attack names "idle" at 0.6 s
    EXPECT_EQ(enemy->getAnimationName(), "idle");
    ASSERT_NE(enemy->getSpineBody()->getCurrent(0), nullptr);
    EXPECT_TRUE(enemy->getSpineBody()->getCurrent(0)->isLoop());
}

TEST_F(CharTest, TheHitBoxFollowsTheBodyAndItsFacingAFrameLater) {
    zr::SDataChar record = charRecord(EImage::Spine, 100, 0);
    // A width and height of -1 take the size from the body's bounding box, multiplied by the third
    // value. The last two values are an offset, used in the second half of the test.
    record.hitbox = {-1, -1, 0.5f, 0, 0};
    Char* half = Char::createChar(record, "hero_no1", {}, {});
    scene->addChild(half);
    half->setPosition(500, 150);
    half->setDirection(EDirection::Right);
    EXPECT_EQ(half->getHitBox()->getContentSize(), engine::Size(0, 0)) << "the placeholder until the next frame";
    frames(1);
    const engine::Size body = half->getSpineBody()->getBoundingBox().size;
    EXPECT_EQ(half->getHitBox()->getContentSize(), engine::Size(body.width / 2, body.height / 2));

    record.hitbox = {70, 150, 1.0f, 10, 5};
    Char* c = Char::createChar(record, "hero_no1", {}, {});
    scene->addChild(c);
    c->setDirection(EDirection::Right);
    frames(1);
    const engine::Rect bounds = c->getSpineBody()->getBoundingBox();
    // The middle of the body is cut to a whole number towards zero, so -3.7 would become -3 and
    // not -4. The expected value has to use the same rounding as the box.
    const float middle = std::trunc(bounds.origin.x + bounds.size.width / 2);
    EXPECT_EQ(c->getHitBox()->getContentSize(), engine::Size(70, 150));
    EXPECT_EQ(c->getHitBox()->getPosition(), engine::Vec2(10 + middle, 5 + std::trunc(bounds.origin.y)));
    EXPECT_EQ(c->getHitBox()->getOpacity(), 0) << "invisible";
    c->setDirection(EDirection::Left);
    EXPECT_EQ(c->getDirection(), EDirection::Left);
    frames(1);
    // The bounds are measured again because turning mirrors the body. Facing left, the record's x
    // offset of 10 is subtracted instead of added, while the middle comes from the new bounds.
    const engine::Rect mirrored = c->getSpineBody()->getBoundingBox();
    EXPECT_EQ(c->getHitBox()->getPositionX(), -10 + std::trunc(mirrored.origin.x + mirrored.size.width / 2));
}

TEST_F(CharTest, OneRebuildPerChangeOfFacingAndNoneLostToStopAllActions) {
    Char* c = addChar(EImage::Spine, 100, 0);
    c->setDirection(EDirection::Right);
    c->setDirection(EDirection::Right);
    EXPECT_EQ(c->getNumberOfRunningActionsByTag(Char::kActionHitBox), 1u) << "the same facing twice: one rebuild";
    c->setDirection(EDirection::None);
    c->setDirection(EDirection::None);
    // No frame has run yet, so the rebuild from facing right is still pending and the two calls
    // with None add to it: 1 + 2 = 3.
    EXPECT_EQ(c->getNumberOfRunningActionsByTag(Char::kActionHitBox), 3u) << "facing 0 schedules every call";
    frames(2);

    Char* early = addChar(EImage::Spine, 100, 0);
    early->setDirection(EDirection::Left);
    early->stopAllActions();  // a subclass resetting its actions right after creation
    frames(1);
    EXPECT_GT(early->getHitBox()->getContentSize().width, 0.0f) << "rebuilt in the update instead";
    EXPECT_GT(early->getHitBox()->getContentSize().height, 0.0f);
}

TEST_F(CharTest, DeathEndsByTheEffectByAWaitOrNeverAndRevivalReturnsToStandby) {
    // This one keeps the default, which ends death with the effect. The other two switch the
    // effect off and are then ruled by the wait time, where a negative value means no end at all.
    Char* effect = addChar(EImage::Spine, 100, 0);
    Char* waiting = addChar(EImage::Sprite, 100, 0);
    waiting->setRunDeath(false);
    waiting->setWaitDeath(0.5f);
    Char* never = addChar(EImage::Sprite, 100, 0);
    never->setRunDeath(false);
    never->setWaitDeath(-1.0f);
    frames(2);
    for (Char* c : {effect, waiting, never}) {
        c->damage(100, true);
        EXPECT_EQ(c->getSeqChar(), Char::kCharSeqStandby);
    }
    frames(2);  // the clock passes 50 ms: the queued amount empties HP and death is entered
    for (Char* c : {effect, waiting, never}) EXPECT_EQ(c->getSeqChar(), Char::kCharSeqDeath);
    // 33 frames are 0.55 s: longer than the 0.5 s wait but far short of the effect's 2.25 s. The
    // 120 frames after them bring the total to about 2.55 s, enough for the effect too.
    frames(33);
    EXPECT_EQ(waiting->getSeqChar(), Char::kCharSeqDeadEnd) << "after its 0.5 s wait";
    EXPECT_EQ(effect->getSeqChar(), Char::kCharSeqDeath);
    frames(120);
    EXPECT_EQ(effect->getSeqChar(), Char::kCharSeqDeadEnd) << "after the death effect's 2.25 s";
    EXPECT_EQ(never->getSeqChar(), Char::kCharSeqDeath) << "stays in death until someone changes it";
    EXPECT_NE(std::find(playedEffects().begin(), playedEffects().end(), "se_no10.ogg"), playedEffects().end());

    // The flag and a queued amount are set on purpose as leftovers. If the queue survived the
    // revival, the old 50 would be taken from the fresh HP in a later standby.
    never->setDeathFlag(true);
    never->damage(50, true);
    never->forceRevival();
    EXPECT_FALSE(never->getDeathFlag());
    EXPECT_TRUE(never->getDamageQueue().empty());
    EXPECT_EQ(never->getStatusNow().hp, 100u);
    // Revival restores HP within the call but needs one frame to reach the standby, whereas
    // forceDeath below changes both HP and state at once.
    frames(1);
    EXPECT_EQ(never->getSeqChar(), Char::kCharSeqStandby);
    never->forceDeath();
    EXPECT_EQ(never->getSeqChar(), Char::kCharSeqDeath);
    EXPECT_EQ(never->getStatusNow().hp, 0u);
}

TEST_F(CharTest, StatusAndElementsComeFromTheEquipmentAndItsParts) {
    packItem("weapon", 3, 0, 1.0f, 4);
    packItem("armor", 3, 0, 1.0f, 2);
    packItem("parts", 7, 10, 2.0f, 4);
    packItem("parts", 8, 0, 1.0f, 9);
    zr::SDataChar record = charRecord(EImage::Sprite, 100, 0);
    record.weapon = 3;
    record.armor = 3;
    record.growth.hp = 10.0f;
    // A 0 in a parts list is an empty slot and is skipped, while part 8, fitted in both lists, is
    // counted twice. The character is not added to the scene: its status is complete on creation,
    // without a frame.
    Char* c = Char::createChar(record, "", {7, 0, 8}, {0, 8});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getPartsAll(), (std::vector<uint32_t>{7, 8, 8}));
    EXPECT_EQ(c->getStatusMax().hp, 240u);  // 2 x 1 x 1 x (10 x 1 + 100 + 10 + 0 + 0)
    EXPECT_EQ(c->getStatusNow().hp, 240u);
    EXPECT_EQ(c->getHpMin(), 240u);
    // The weapon and part 7 both carry element 4 and merge into one key, and part 8 adds 9. The
    // armour side has only part 8, so 4 is absent there.
    EXPECT_EQ(c->getElementsAtk(), (zr::ElementMap{{4, true}, {9, true}}));
    EXPECT_EQ(c->getElementsDef(), (zr::ElementMap{{2, true}, {9, true}}));

    c->setHP(100);
    c->updateStatus(true);
    EXPECT_EQ(c->getStatusNow().hp, 100u) << "current HP kept";
    // At level 3 the maximum is 2 x (10 x 3 + 100 + 10) = 280, and this form also refills the
    // current HP. The refill depends on the level really changing, as the repeated call below
    // shows.
    c->updateStatus(3, true, false);
    EXPECT_EQ(c->getData().level, 3u);
    EXPECT_EQ(c->getStatusMax().hp, 280u);
    EXPECT_EQ(c->getStatusNow().hp, 280u);
    c->setHP(1);
    c->updateStatus(3, true, false);
    EXPECT_EQ(c->getStatusNow().hp, 1u) << "the same level again changes nothing";
}

}  // namespace
