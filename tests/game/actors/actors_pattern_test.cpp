// Attack patterns: each pattern's volleys (how many skills, how far apart, that it ends), the launch that
// waits for the start, the finish that waits for every counted skill, the factory's number ranges, the bomb
// that bursts or dies in the air, the charge an enemy's death cancels and the record chosen by an action.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/heroes/MyHero.h"
#include "game/actors/patterns/FixSkillEnemy.h"
#include "game/actors/patterns/FixSkillHero.h"
#include "game/actors/patterns/MngFixSkill.h"
#include "game/actors/skills/Skill.h"
#include "game/common/Util.h"
#include "tests/game/actors/ActorsTestSupport.h"

using zr::FixSkill;
using zr::MngFixSkill;
using zr::Skill;

namespace {

// What the pattern did while the test stood in for the battle manager.
struct PatternRun {
    std::vector<float> spawnTimes;   // the second each new skill appeared in the pattern's list
    // Pointers serve here as identities, to tell a new skill from one already counted. A skill may
    // have been freed since, so do not dereference them.
    std::set<const Skill*> seen;
    std::vector<uint32_t> records;   // the record number of each skill, in spawn order
    // Stays false when the time limit ran out first; endTime is then left at 0 and means nothing.
    bool finished = false;
    float endTime = 0;
};

// Packs the records that patterns fire, places a hero or an enemy as owner, and runs a pattern
// frame by frame while noting which skills turn up in its list. Geometry checks build on it in a
// derived fixture.
class PatternTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        packPlainEquipment();
        // addHero gives its record levelup 1, which refers to this record, so it is packed before
        // a test can create the hero.
        packRecord("levelup_no1", R"(<root no="1"><levelup><lv1 exp="10"/><lv2 exp="20"/></levelup></root>)");
        // Every record a pattern fires: no body, durability 1, no hit limit, a short life so that each
        // pattern ends on its own.
        for (uint32_t n : {1u, 2u, 7u, 8u, 11u, 24u, 25u, 26u, 27u, 28u, 29u, 33u, 1010u, 1016u, 6001u, 6003u, 6004u,
                           6005u, 6006u}) {
            const bool thrown = n == 1 || n == 6001 || n == 29 || n == 6003;  // these must outlast their flight
            packSkill(n, thrown ? 5.0f : 0.5f);
        }
    }
    void TearDown() override {
        // The factory is a singleton, so it is dropped after each test, and before the base
        // fixture takes down what the test ran on.
        MngFixSkill::destroyIns();
        ActorsFixture::TearDown();
    }
    // A record of body `body` ("ps name" or "sprite name"; none when empty).
    void packSkill(uint32_t n, float duration, int hit = -1, const std::string& image = "", const std::string& name = "") {
        // Tests call this again for a number that SetUp has already packed, to give that record
        // another life time, hit limit or body. They do so before creating the pattern, so that
        // its skills are made from the new record.
        const std::string no = std::to_string(n);
        const std::string look = image.empty() ? "" : "image=\"" + image + "\" name=\"" + name + "\" ";
        packRecord("skill_no" + no, "<root no=\"" + no + "\"><skill " + look + "duration=\"" + std::to_string(duration) +
                                        "\" hit=\"" + std::to_string(hit) + R"(" kind="shot">)"
                                        R"(<status hp="1" atk="1" def="0" en="0"/><rate hp="1" atk="1" def="1" en="1"/>)"
                                        R"(<hitbox width="20" height="20" rate="1" offsetX="0" offsetY="0"/></skill></root>)");
    }

    // Places the hero at (300, 150). The expected launch points of the hero patterns are worked
    // out from this spot, so moving it means changing those numbers as well.
    zr::MyHero* addHero() {
        zr::SDataHero h;
        h.no = 1;
        h.image = zr::EImage::Spine;
        h.status.hp = 100;
        h.hitbox = {-1, -1, 1.0f, 0, 0};
        h.levelup = 1;
        h.weapon = 1;
        h.armor = 1;
        zr::SPlaydataHero block;
        block.level = 1;
        block.weapon = 1;
        block.armor = 1;
        zr::MyHero* hero = zr::MyHero::createMyHero(h, block);
        EXPECT_NE(hero, nullptr);
        hero->setPosition(300, 150);
        scene->addChild(hero);
        return hero;
    }
    // Places the enemy at (900, 150) facing the hero's side. The geometry test derives its
    // expected points from this position and from the weapon and hand points below.
    zr::Enemy* addEnemy() {
        zr::SDataEnemy e;
        e.no = 1;
        e.image = zr::EImage::Spine;
        e.level = 1;
        e.status.hp = 100;
        e.weapon = 1;
        e.armor = 1;
        e.hitbox = {-1, -1, 1.0f, 0, 0};
        // Offsets from the enemy, with x counted to the left: the weapon point (40, 60) of an
        // enemy at (900, 150) lies at (860, 210).
        e.pos.weapon = engine::Vec2(40, 60);
        e.pos.hand = engine::Vec2(20, 80);
        zr::Enemy* enemy = zr::Enemy::createEnemy(e);
        EXPECT_NE(enemy, nullptr);
        enemy->setPosition(900, 150);
        scene->addChild(enemy);
        return enemy;
    }

    // Places the pattern as the battle does and runs it until it ends or `limit` seconds have passed.
    PatternRun play(FixSkill* pattern, float limit = 8.0f, bool startIt = true) {
        PatternRun run;
        EXPECT_NE(pattern, nullptr);
        if (!pattern) return run;
        scene->addChild(pattern);
        // Without the start the pattern is on the field but must not fire, which
        // LaunchWaitsAFrameAndForTheStart makes use of.
        if (startIt) pattern->setStart(true);
        // The default limit of 8 s gives 480 frames; a pattern still running then is reported as
        // not finished.
        const int total = static_cast<int>(limit * 60.0f);
        for (int f = 1; f <= total; ++f) {
            frames(1);
            // The list holds the skills of the moment, so it is scanned after every frame and the
            // set tells which are new. All skills first seen in one scan get the same time, which
            // is how one volley is recognised.
            for (Skill* s : pattern->getSkillList()) {
                if (run.seen.insert(s).second) {
                    run.spawnTimes.push_back(static_cast<float>(f) / 60.0f);
                    run.records.push_back(s->getData()->no);
                }
            }
            // Asked after the scan, so that a skill listed in the very frame in which the pattern
            // ends is still counted.
            if (pattern->isFinish()) {
                run.finished = true;
                run.endTime = static_cast<float>(f) / 60.0f;
                break;
            }
        }
        return run;
    }
    // Gives the time between the first two volleys. Skills of one volley have a gap of zero and
    // are skipped: times 0.10, 0.10, 0.25, 0.25 give gaps 0, 0.15, 0 and so 0.15. With fewer than
    // two skills, or all in one frame, the result is 0.
    static float spacing(const PatternRun& run) {
        if (run.spawnTimes.size() < 2) return 0;
        std::vector<float> gaps;
        for (size_t i = 1; i < run.spawnTimes.size(); ++i) {
            const float gap = run.spawnTimes[i] - run.spawnTimes[i - 1];
            if (gap > 0.001f) gaps.push_back(gap);
        }
        return gaps.empty() ? 0 : gaps.front();
    }
    // Builds an attack with the pattern's number and asks the factory for it, aiming at (300,
    // 150), where addHero puts the hero. What value means depends on the pattern: a number of
    // volleys for 12, a record number for 8.
    zr::FixSkillEnemy* enemyPattern(uint32_t no, zr::Enemy* enemy, float value, uint32_t attackNo = 1) {
        zr::SDataEnemyAttack attack;
        attack.no = attackNo;
        attack.fixSkill = no;
        return MngFixSkill::getIns()->crateFixSkill(&attack, enemy, engine::Vec2(300, 150), value);
    }
};

// One row a pattern: how many skills it spawns, the gap between volleys (a range where it is drawn at
// random), when its first skill comes, and that it ends once they have.
struct Row {
    uint32_t no;
    float value;
    // Equal when the number is fixed; they differ for pattern 2, which draws one line or two.
    int minSkills, maxSkills;
    float minGap, maxGap;  // 0, 0: every skill of the pattern comes in the same frame
    float firstAfter;      // the earliest second of the first skill
};

TEST_F(PatternTest, EachEnemyPatternFiresItsVolleysAndEnds) {
    // Worked example for pattern 12: the value 3.9 loses its fraction and asks for three volleys
    // of two, so six skills are expected.
    const Row rows[] = {
        {1, 0, 2, 2, 0, 0, 0},             // lob, then its burst (at once here: it leaves on the ground line)
        {2, 0, 1, 2, 0, 0, 0},             // one line or two, at once without a pointer
        {3, 0, 3, 3, 0, 0, 1.0f},          // spread of three after the charge
        {4, 0, 1, 1, 0, 0, 0},             // the boulder
        {5, 0, 3, 3, 0, 0, 0},             // salvo
        {6, 0, 9, 9, 0.2f, 0.5f, 0.2f},    // ground wave of nine
        {7, 0, 3, 3, 0.1f, 0.3f, 0.1f},    // three shots
        {8, 0, 3, 3, 0.1f, 0.15f, 0.1f},   // three chosen shots
        {9, 0, 1, 1, 0, 0, 1.0f},          // charged beam
        {10, 0, 2, 2, 0, 0, 0},            // shell, then its burst
        {11, 0, 1, 1, 0, 0, 2.0f},         // the rock is no skill; its burst is
        {12, 3.9f, 6, 6, 0.1f, 0.15f, 0},  // three volleys of two
        {13, 0, 5, 5, 0, 0, 1.0f},         // fan of five after the charge
        {14, 0, 3, 3, 0.1f, 0.1f, 0},      // value 0 fires three
        {15, 2, 2, 2, 0.2f, 0.2f, 0},
        {16, 4, 4, 4, 0.1f, 0.1f, 0},
    };
    // One enemy serves all rows. It has to be on the field and settled before the first pattern
    // takes its firing point from it.
    zr::Enemy* enemy = addEnemy();
    frames(2);
    for (const Row& row : rows) {
        SCOPED_TRACE("enemy pattern " + std::to_string(row.no));
        const PatternRun run = play(enemyPattern(row.no, enemy, row.value));
        const int n = static_cast<int>(run.seen.size());
        EXPECT_GE(n, row.minSkills);
        EXPECT_LE(n, row.maxSkills);
        EXPECT_TRUE(run.finished);
        if (row.maxGap > 0) {
            // Spawns are seen on whole frames, so the range is widened by one and a half frames,
            // 0.025 s. Pattern 7, drawn between 0.1 and 0.3 s, may thus measure 0.075 to 0.325 s.
            EXPECT_GE(spacing(run), row.minGap - 1.5f / 60.0f);
            EXPECT_LE(spacing(run), row.maxGap + 1.5f / 60.0f);
        } else if (row.no != 1 && row.no != 10 && n > 1) {
            // Patterns 1 and 10 are left out above because their second skill is the burst that
            // follows the thrown one, so it need not share its frame.
            EXPECT_FLOAT_EQ(run.spawnTimes.front(), run.spawnTimes.back()) << "one volley";
        }
        // Reading the front of an empty vector is undefined; the count check above has already
        // failed in that case.
        if (!run.spawnTimes.empty()) {
            EXPECT_GE(run.spawnTimes.front(), row.firstAfter);
        }
    }
}

// Where a pattern's skill stood, how it moved and how long it counted, as the test first saw it.
struct Seen {
    engine::Vec2 at, vector;
    float rotation = 0, scale = 1, duration = 0, rate = 1;
    int hit = 0;
    float life = 0;  // seconds in the pattern's list
};

// Whether p is where the pattern put the skill: there, or one frame's move on when the skill moved before the
// test first saw it.
::testing::AssertionResult placedAt(const Seen& s, engine::Vec2 p) {
    // The second distance allows for one step of movement: a shot put at (840, 240) with vector
    // (-8, 4) may first be seen at (832, 244).
    if (s.at.distance(p) < 0.01f || s.at.distance(p + s.vector) < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << s.at.x << ", " << s.at.y << "), expected (" << p.x << ", "
                                         << p.y << ")";
}

// Adds to the base fixture a run that copies each skill's placing, aim and limits when it first
// appears, where play keeps times and record numbers.
class PatternGeometryTest : public PatternTest {
protected:
    // Every skill the pattern listed, in spawn order, over limit seconds.
    std::vector<Seen> watch(FixSkill* pattern, float limit) {
        std::vector<Seen> out;
        // Runs parallel to out: the index of a pointer here is the index of its copied values
        // there, so the two must be extended together.
        std::vector<const Skill*> order;
        EXPECT_NE(pattern, nullptr);
        if (!pattern) return out;
        scene->addChild(pattern);
        pattern->setStart(true);
        for (int f = 1; f <= static_cast<int>(limit * 60.0f) && !pattern->isFinish(); ++f) {
            frames(1);
            for (Skill* s : pattern->getSkillList()) {
                auto it = std::find(order.begin(), order.end(), s);
                if (it == order.end()) {
                    order.push_back(s);
                    const zr::SDataSkill* d = s->getData();
                    // Copied at first sight, because the skill moves on in later frames and may be
                    // gone by the time the test compares.
                    out.push_back({s->getPosition(), s->getVector(), s->getRotation(), s->getScale(), d->duration,
                                   d->rate.atk, d->hit, 0});
                } else {
                    // Counts the frames after the first sighting in which the skill is still
                    // listed; 24 more frames give 0.4 s.
                    out[static_cast<size_t>(it - order.begin())].life += 1.0f / 60.0f;
                }
            }
        }
        return out;
    }
    // Hides the base version inside this class, so an empty brace as last argument here means
    // motions without offset, vector or angle, not an attack number.
    zr::FixSkillEnemy* enemyPattern(uint32_t no, zr::Enemy* enemy, float value, const zr::SDataMotions& motions) {
        zr::SDataEnemyAttack attack;
        attack.no = 1;
        attack.fixSkill = no;
        attack.motions = motions;
        return MngFixSkill::getIns()->crateFixSkill(&attack, enemy, engine::Vec2(300, 150), value);
    }
};

TEST_F(PatternGeometryTest, EnemyPatternsPlaceAimAndTimeTheirSkillsAsWritten) {
    zr::Enemy* enemy = addEnemy();  // at (900, 150); weapon point (40, 60), hand (20, 80)
    // A scale other than 1 separates the patterns that scale the weapon point from those that use
    // it as it is; at scale 1 both would give the same point.
    enemy->setScale(1.5f);
    frames(2);
    // From the enemy at (900, 150): the weapon is at (900 - 40, 150 + 60), scaled by 1.5 at (900 -
    // 60, 150 + 90), and the hand at (900 - 20, 150 + 80).
    const engine::Vec2 weapon(860, 210), scaledWeapon(840, 240), hand(880, 230);
    zr::SDataMotions motions;
    // The rows for 12, 14 and 15 take vector and angle from here; 3, 13, 9 and 6 must ignore them.
    // The offsets count for 12: x is 900 - (40 - 10) x 1.5 = 855, and the upper y is 150 + (60 + 8
    // + 4) x 1.5 = 258.
    motions.offsetX = 10;
    motions.offsetY = 4;
    motions.vectorX = -9;
    motions.vectorY = 2;
    motions.angle = 15;
    struct Shot {
        engine::Vec2 at, vector;
        float rotation, duration;
    };
    // Shots are listed in spawn order, since the comparison goes by index. The wave of pattern 6
    // starts 120 left of the enemy at 780 and steps 100 further left, so its ninth skill stands at
    // -20, off the field.
    const struct {
        uint32_t no;
        float value;
        float scale;  // the shots' own scale
        std::vector<Shot> shots;
    } rows[] = {
        {3, 0, 1.5f, {{scaledWeapon, {-8, 4}, -160, 2.0f}, {scaledWeapon, {-8, 0}, -180, 2.0f},
                      {scaledWeapon, {-8, -4}, -200, 2.0f}}},
        {13, 0, 1.5f, {{scaledWeapon, {-12, -2}, -10, 1.0f}, {scaledWeapon, {-12, -4}, -20, 1.0f},
                       {scaledWeapon, {-12, -6}, -30, 1.0f}, {scaledWeapon, {-4, -14}, -70, 1.0f},
                       {scaledWeapon, {-2, -14}, -80, 1.0f}}},
        // (enemy x - (wx - offsetX) x scale, enemy y + (wy +- 8 + offsetY) x scale)
        {12, 1, 1.0f, {{{855, 258}, {-9, 2}, 15, 0.5f}, {{855, 234}, {-9, 2}, 15, 0.5f}}},
        {14, 1, 1.5f, {{scaledWeapon, {-9, 2}, 15, 0.5f}}},
        {15, 1, 1.5f, {{scaledWeapon, {-9, 2}, 15, 0.5f}}},
        {9, 0, 1.0f, {{weapon, {-1, 0}, 0, 0.5f}}},
        {6, 0, 1.0f, {{{780, 150}, {}, 0, 1.0f}, {{680, 150}, {}, 0, 1.0f}, {{580, 150}, {}, 0, 1.0f},
                      {{480, 150}, {}, 0, 1.0f}, {{380, 150}, {}, 0, 1.0f}, {{280, 150}, {}, 0, 1.0f},
                      {{180, 150}, {}, 0, 1.0f}, {{80, 150}, {}, 0, 1.0f}, {{-20, 150}, {}, 0, 1.0f}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("enemy pattern " + std::to_string(row.no));
        const std::vector<Seen> seen = watch(enemyPattern(row.no, enemy, row.value, motions), 6.0f);
        // Stops the test on a wrong count, since the loop below reads both lists with the same
        // index.
        ASSERT_EQ(seen.size(), row.shots.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE("shot " + std::to_string(i));
            const Shot& want = row.shots[i];
            EXPECT_EQ(seen[i].vector.x, want.vector.x);
            EXPECT_EQ(seen[i].vector.y, want.vector.y);
            EXPECT_TRUE(placedAt(seen[i], want.at));
            EXPECT_FLOAT_EQ(seen[i].rotation, want.rotation);
            EXPECT_FLOAT_EQ(seen[i].duration, want.duration);
            EXPECT_FLOAT_EQ(seen[i].scale, row.scale);
        }
    }

    // The drawn ones, within what they may draw.
    const std::vector<Seen> salvo = watch(enemyPattern(5, enemy, 0, {}), 6.0f);
    ASSERT_EQ(salvo.size(), 3u);
    for (const Seen& shot : salvo) {
        EXPECT_TRUE(placedAt(shot, weapon));
        EXPECT_FLOAT_EQ(shot.rotation, -180);
    }
    // The first shot's speed is drawn around -6, and the other two keep a fixed distance from it:
    // with x -6 they get -8 and -9. A draw of their own would break the differences checked below.
    EXPECT_GE(salvo[0].vector.x, -6.5f);
    EXPECT_LE(salvo[0].vector.x, -5.5f);
    EXPECT_NEAR(salvo[1].vector.x - salvo[0].vector.x, -2, 1e-4);  // one draw for the salvo
    EXPECT_NEAR(salvo[1].vector.y - salvo[0].vector.y, -2, 1e-4);
    EXPECT_NEAR(salvo[2].vector.x - salvo[0].vector.x, -3, 1e-4);
    EXPECT_NEAR(salvo[2].vector.y - salvo[0].vector.y, -3, 1e-4);
    // Here the draw is made anew for the shots, so they are checked against the range and not
    // against one another. How many there are is checked in
    // EachEnemyPatternFiresItsVolleysAndEnds.
    for (const Seen& shot : watch(enemyPattern(7, enemy, 0, {}), 6.0f)) {
        EXPECT_TRUE(placedAt(shot, weapon));
        EXPECT_GE(shot.vector.x, -7.0f);
        EXPECT_LE(shot.vector.x, -5.0f);
        EXPECT_LE(std::fabs(shot.vector.y), 1.0f);
    }
    // Differs from pattern 7 in two ways: the start is the scaled weapon point, and the horizontal
    // speed is fixed at -10, with just the vertical part drawn.
    for (const Seen& shot : watch(enemyPattern(8, enemy, 0, {}), 6.0f)) {
        EXPECT_TRUE(placedAt(shot, scaledWeapon));
        EXPECT_EQ(shot.vector.x, -10.0f);
        EXPECT_LE(std::fabs(shot.vector.y), 1.0f);
    }
    for (const Seen& beam : watch(enemyPattern(2, enemy, 0, {}), 6.0f)) {
        const bool horizontal = beam.vector == engine::Vec2(-30, 0);
        EXPECT_TRUE(horizontal || beam.vector == engine::Vec2(0, -30));
        // Takes back one frame's move unless the beam is still on its starting edge. A beam seen
        // at x 1106 with vector (-30, 0) started at 1106 + 30 = 1136, the right edge.
        const engine::Vec2 start = beam.at - beam.vector * (beam.at.x == 1136 || beam.at.y == 640 ? 0.0f : 1.0f);
        if (horizontal) {
            EXPECT_EQ(start.x, 1136);
            EXPECT_GE(start.y, 150);
            EXPECT_LE(start.y, 500);
        } else {
            EXPECT_EQ(start.y, 640);
            EXPECT_GE(start.x, 300);
            EXPECT_LE(start.x, 800);
        }
        EXPECT_FLOAT_EQ(beam.duration, 1.0f);
    }
    const std::vector<Seen> boulder = watch(enemyPattern(4, enemy, 0, {}), 6.0f);
    ASSERT_EQ(boulder.size(), 1u);
    EXPECT_EQ(boulder[0].at.x, hand.x) << "falls straight down onto the hand";
    EXPECT_FLOAT_EQ(boulder[0].scale, 2.0f);
    // The burst is read from the end of the list because its index differs: pattern 10 lists the
    // shell before it, while the rock of pattern 11 is not a skill and never appears.
    for (uint32_t no : {10u, 11u}) {
        const std::vector<Seen> thrown = watch(enemyPattern(no, enemy, 0, {}), 6.0f);
        ASSERT_FALSE(thrown.empty());
        EXPECT_FLOAT_EQ(thrown.back().duration, 0.5f) << "the burst of pattern " << no;
        EXPECT_EQ(thrown.back().at.y, 150) << "bursts on the ground line";
    }
}

TEST_F(PatternGeometryTest, HeroPatternsLaunchFromTheHeroWithTheirLimitsAndLifeTimes) {
    packSkill(2, 5.0f);  // the spread shot outlives every member's own life time
    packSkill(1, 5.0f);
    zr::MyHero* hero = addHero();  // standing at (300, 150): launch height 275
    frames(2);
    // The burst record has no hit limit and a life of 0.5 s, so the limits 1 and 3 and the times
    // 0.1 and 0.3 have to be set by patterns 1 and 2 themselves.
    const struct {
        uint32_t no;
        int bombHit, burstHit;
        float burstTime;
    } bombs[] = {{1, 1, 1, 0.1f}, {2, 2, 3, 0.3f}, {3, -1, -1, 0.5f}};
    for (const auto& b : bombs) {
        SCOPED_TRACE("hero pattern " + std::to_string(b.no));
        const std::vector<Seen> seen = watch(MngFixSkill::getIns()->crateFixSkill(b.no, hero, {700, 300}), 4.0f);
        ASSERT_EQ(seen.size(), 2u);
        // The launch point is 100 before and 125 above the hero. The tolerance of 25 leaves room
        // for the bomb's first move before it is seen.
        EXPECT_LT(seen[0].at.distance(engine::Vec2(400, 275)), 25.0f) << "the bomb leaves from before the hero";
        EXPECT_EQ(seen[0].hit, b.bombHit);
        EXPECT_EQ(seen[1].hit, b.burstHit);
        EXPECT_FLOAT_EQ(seen[1].duration, b.burstTime);
    }
    // The shared record has attack rate 1, no hit limit and a life of 5 s; whatever differs from
    // that in a row must come from the pattern.
    const struct {
        uint32_t no;
        float y, rate;
        int hit;
        float life;  // 0: none of its own
    } spreads[] = {{4, 275, 1.0f, -1, 0.4f}, {5, 270, 1.2f, 2, 0.6f}, {6, 270, 1.5f, 3, 0}};
    for (const auto& sp : spreads) {
        SCOPED_TRACE("hero pattern " + std::to_string(sp.no));
        // The run is cut at 1.5 s, because the shots of pattern 6 live on for the record's 5 s and
        // a longer watch would add nothing.
        const std::vector<Seen> seen = watch(MngFixSkill::getIns()->crateFixSkill(sp.no, hero, {700, 300}), 1.5f);
        ASSERT_EQ(seen.size(), 3u);
        for (const Seen& shot : seen) {
            EXPECT_TRUE(placedAt(shot, engine::Vec2(400, sp.y)));
            EXPECT_EQ(shot.vector.x, 20.0f);
            EXPECT_FLOAT_EQ(shot.rate, sp.rate);
            EXPECT_EQ(shot.hit, sp.hit);
            // Life is counted from the first sighting in whole frames, so up to two and a half
            // frames of difference are allowed. For pattern 6 the shots fly 20 points a frame:
            // after 1.4 s, or 84 frames, they are at 400 + 1680 = 2080, far beyond the right edge
            // at 1136.
            if (sp.life > 0) EXPECT_NEAR(shot.life, sp.life, 2.5f / 60.0f);
            else EXPECT_GE(shot.life, 1.4f) << "lives on past the right edge";
        }
    }
}

TEST_F(PatternTest, EachHeroPatternFiresAndEnds) {
    zr::MyHero* hero = addHero();
    frames(2);
    // 1 to 3 throw one bomb and then burst; 4 to 6 send three shots of record 2 in a single frame.
    // The order of the records shows that the burst follows the bomb.
    for (uint32_t no = 1; no <= 6; ++no) {
        SCOPED_TRACE("hero pattern " + std::to_string(no));
        const PatternRun run = play(MngFixSkill::getIns()->crateFixSkill(no, hero, engine::Vec2(700, 300)));
        ASSERT_TRUE(run.finished);
        if (no <= 3) {
            EXPECT_EQ(run.records, (std::vector<uint32_t>{1, 1010})) << "the bomb, then its burst";
        } else {
            EXPECT_EQ(run.records, (std::vector<uint32_t>{2, 2, 2}));
            EXPECT_FLOAT_EQ(run.spawnTimes.front(), run.spawnTimes.back());
        }
    }
}

TEST_F(PatternTest, LaunchWaitsAFrameAndForTheStart) {
    zr::Enemy* enemy = addEnemy();
    frames(2);
    FixSkill* pattern = enemyPattern(5, enemy, 0);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->getTag(), FixSkill::kTagPattern);
    EXPECT_EQ(pattern->getPosition(), engine::Vec2(0, 0));
    // A full second without the start, to show that the wait has no time limit.
    const PatternRun idle = play(pattern, 1.0f, false);
    EXPECT_TRUE(idle.seen.empty()) << "never started: nothing spawns";
    EXPECT_FALSE(idle.finished);
    // The pattern has gone on to step 1 by itself and waits there, so the step alone does not tell
    // that it has fired.
    EXPECT_EQ(pattern->getStep(), 1);

    pattern->removeFromParent();
    FixSkill* started = enemyPattern(5, enemy, 0);
    scene->addChild(started);
    // Started before its first frame, and still it needs two: the first arms it and the second
    // launches the volley.
    started->setStart(true);
    frames(1);
    EXPECT_TRUE(started->getSkillList().empty()) << "the frame it was made in only arms it";
    frames(1);
    EXPECT_EQ(started->getSkillList().size(), 3u);
    EXPECT_EQ(started->getSeq(), 1);
    // The live count covers the skills whose end the pattern waits for; here it is the whole
    // salvo.
    EXPECT_EQ(started->getLiveCount(), 3);
}

// Tests both sides of each limit: hero patterns run from 1 to 6 and enemy patterns from 1 to 16. A
// number outside, a null owner or a null attack gives a null result, so callers must test it
// before adding the pattern to a scene.
TEST_F(PatternTest, TheFactoryRefusesNumbersOutsideItsRangeAndMissingOwners) {
    zr::MyHero* hero = addHero();
    zr::Enemy* enemy = addEnemy();
    MngFixSkill* mng = MngFixSkill::getIns();
    EXPECT_EQ(mng->crateFixSkill(0, hero, {}), nullptr);
    EXPECT_EQ(mng->crateFixSkill(7, hero, {}), nullptr);
    EXPECT_EQ(mng->crateFixSkill(1, nullptr, {}), nullptr);
    EXPECT_EQ(enemyPattern(0, enemy, 0), nullptr);
    EXPECT_EQ(enemyPattern(17, enemy, 0), nullptr);
    EXPECT_EQ(enemyPattern(1, nullptr, 0), nullptr);
    EXPECT_EQ(mng->crateFixSkill(nullptr, enemy, {}, 0), nullptr);
    EXPECT_NE(enemyPattern(16, enemy, 0), nullptr);
}

TEST_F(PatternTest, ALobDestroyedInTheAirEndsItsPatternWithoutABurst) {
    zr::Enemy* enemy = addEnemy();
    enemy->setPositionY(400);  // high up, so the lob is in the air for a while
    frames(2);
    for (uint32_t no : {1u, 10u}) {
        SCOPED_TRACE("enemy pattern " + std::to_string(no));
        FixSkill* pattern = enemyPattern(no, enemy, 0);
        scene->addChild(pattern);
        pattern->setStart(true);
        // One frame arms the pattern, one launches the lob and one lets it fly.
        frames(3);
        ASSERT_EQ(pattern->getSkillList().size(), 1u);
        Skill* lob = pattern->getSkillList().front();
        // Guards the premise: a lob already on the ground line would burst, and the test would
        // then look at the wrong case.
        ASSERT_GT(lob->getPositionY(), FixSkill::kGroundY);
        // The records are packed with durability 1, so damage of 10 ends the lob at once. This is
        // the one end that must not lead to a burst, unlike landing or reaching the hit limit.
        lob->damage(10, true);  // its durability is used up
        frames(4);
        EXPECT_TRUE(pattern->isFinish()) << "the owner's removal mark can now take effect";
        EXPECT_TRUE(pattern->getSkillList().empty()) << "nothing burst";
        pattern->removeFromParent();
    }
}

TEST_F(PatternTest, ALobAtItsHitLimitBurstsBeforeItsOwnEnd) {
    // Replaces the record from SetUp, which has no hit limit, by one that allows a single hit. It
    // has to come before the pattern is made.
    packSkill(6001, 5.0f, 1);
    zr::Enemy* enemy = addEnemy();
    enemy->setPositionY(400);
    frames(2);
    FixSkill* pattern = enemyPattern(1, enemy, 0);
    scene->addChild(pattern);
    pattern->setStart(true);
    frames(3);
    ASSERT_EQ(pattern->getSkillList().size(), 1u);
    // Uses up the one hit. Only about five frames have passed, so neither the lob's life of 5 s
    // nor a landing from height 400 can be the reason for the burst.
    pattern->getSkillList().front()->hitSkill(enemy, 1);  // whatever it struck, it can strike no more
    frames(2);
    // The list has one entry before and after, so the size alone shows no change; the record
    // number tells the burst from the lob.
    ASSERT_EQ(pattern->getSkillList().size(), 1u);
    EXPECT_EQ(pattern->getSkillList().front()->getData()->no, 1016u) << "the burst took the lob's place";
}

TEST_F(PatternTest, ABombThatLandsEarlyBurstsAndTheLandingCallEndsThePattern) {
    zr::MyHero* hero = addHero();
    packSkill(1010, 5.0f);  // a long burst, so only the landing call can end the pattern early
    frames(2);
    // A touch low on the field sends the bomb down steeply: it reaches the ground line before the flight's end.
    FixSkill* pattern = MngFixSkill::getIns()->crateFixSkill(3, hero, engine::Vec2(700, -2000));
    const PatternRun run = play(pattern, 3.0f);
    // Shows that the burst did come before the end, so the early finish is not that of a bomb lost
    // in the air.
    EXPECT_EQ(run.records, (std::vector<uint32_t>{1, 1010}));
    ASSERT_TRUE(run.finished);
    EXPECT_LE(run.endTime, 0.6f) << "ended by the landing call after the 0.5-s flight, the burst still running";
}

TEST_F(PatternTest, AChargeWhoseEnemyDiesFiresNothing) {
    zr::Enemy* enemy = addEnemy();
    frames(2);
    for (uint32_t no : {3u, 13u}) {
        SCOPED_TRACE("enemy pattern " + std::to_string(no));
        FixSkill* pattern = enemyPattern(no, enemy, 0);
        scene->addChild(pattern);
        pattern->setStart(true);
        // Ten frames are well inside the charge of 1 s, so nothing has been fired when the enemy
        // dies.
        frames(10);
        enemy->setDeathFlag(true);
        const PatternRun run = play(pattern, 2.0f, true);
        EXPECT_TRUE(run.seen.empty());
        // The cancelled charge has to report its end as well, or whoever waits for the pattern
        // would wait for ever.
        EXPECT_TRUE(run.finished);
        // The same enemy charges again in the next round, which a flag left set would cancel from
        // the start.
        enemy->setDeathFlag(false);
    }
}

TEST_F(PatternTest, AnOwnerTakenOffTheFieldMidVolleyIsNeverReadAfterItIsFreed) {
    zr::Enemy* enemy = addEnemy();
    frames(2);
    // The value 5 asks for five volleys at least 0.1 s apart, so after the four frames below some
    // are still to come and need the owner's position.
    FixSkill* pattern = enemyPattern(12, enemy, 5);
    scene->addChild(pattern);
    pattern->setStart(true);
    frames(4);
    enemy->removeFromParent();  // the field's hold was the last but the pattern's
    const PatternRun run = play(pattern, 3.0f, true);
    EXPECT_TRUE(run.finished) << "the pending volleys still fire from where the owner stood";
}

TEST_F(PatternTest, ChosenShotsFireTheRecordTheActionNames) {
    zr::Enemy* enemy = addEnemy();
    frames(2);
    // The fraction is dropped, so 7.6 names record 7; a value of 0 names none, and the pattern
    // falls back to record 11.
    EXPECT_EQ(play(enemyPattern(8, enemy, 7.6f)).records, (std::vector<uint32_t>{7, 7, 7}));
    EXPECT_EQ(play(enemyPattern(8, enemy, 0)).records, (std::vector<uint32_t>{11, 11, 11}));
}

// A value of 0.5 is cut to zero volleys. With no skill whose end could finish the pattern, it has
// to finish by itself, here within four frames.
TEST_F(PatternTest, VolleysOfAnActionValueBelowOneEndAtOnce) {
    zr::Enemy* enemy = addEnemy();
    frames(2);
    const PatternRun run = play(enemyPattern(12, enemy, 0.5f), 1.0f);
    EXPECT_TRUE(run.seen.empty());
    EXPECT_TRUE(run.finished);
    EXPECT_LE(run.endTime, 4.0f / 60.0f);
}

// The patterns on the sample bodies (particles and sprites of the built content), drawn headless: every
// pattern runs to its end, and two volleys are written out for a look (pattern_volley_hero4.png,
// pattern_volley_enemy13.png in the build tree's tests folder).
TEST_F(PatternTest, EveryPatternRunsToItsEndOnTheSampleBodies) {
    engine::FileUtils::getInstance()->addSearchPath(std::string(TOLVARN_ASSETS_DIR) + "/../cloud/Package/Sprite");
    // Gives bodies to the records that SetUp packed without any. The thrown ones below keep their
    // 5 s, so that they still reach the end of their flight.
    for (uint32_t n : {2u, 7u, 8u, 11u, 27u, 33u, 6004u, 6005u, 6006u}) packSkill(n, 1.0f, -1, "ps", "shot_bullet");
    for (uint32_t n : {25u, 26u, 1010u, 1016u}) packSkill(n, 0.5f, -1, "ps", "enemy_orb");
    for (uint32_t n : {24u, 28u}) packSkill(n, 1.0f, -1, "ps", "spark");
    for (uint32_t n : {1u, 6001u, 29u}) packSkill(n, 5.0f, -1, "ps", "enemy_orb");
    packSkill(6003, 5.0f, -1, "sprite", "rock");
    zr::MyHero* hero = addHero();
    zr::Enemy* enemy = addEnemy();
    frames(2);
    // Runs one pattern for at most 480 frames and takes a picture at the given second if a name is
    // passed. The pattern is removed afterwards, so its remains do not show in a later picture.
    const auto shoot = [&](FixSkill* pattern, const char* picture, float when) {
        EXPECT_NE(pattern, nullptr);
        if (!pattern) return;
        scene->addChild(pattern);
        pattern->setStart(true);
        bool finished = false;
        for (int f = 1; f <= 8 * 60 && !finished; ++f) {
            frames(1);
            // 0.2 s is frame 12, soon after the hero's volley. Enemy pattern 13 charges for 1 s
            // first, so its picture waits until 1.3 s, when the fan is out.
            if (picture && f == static_cast<int>(when * 60.0f)) {
                EXPECT_GE(pattern->getSkillList().size(), 3u) << "the volley is on the field";
                EXPECT_TRUE(harness->screenshot(std::string(TOLVARN_TEST_OUTPUT_DIR "/") + picture));
            }
            finished = pattern->isFinish();
        }
        EXPECT_TRUE(finished);
        pattern->removeFromParent();
    };
    for (uint32_t no = 1; no <= 6; ++no) {
        SCOPED_TRACE("hero pattern " + std::to_string(no));
        shoot(MngFixSkill::getIns()->crateFixSkill(no, hero, engine::Vec2(700, 300)),
              no == 4 ? "pattern_volley_hero4.png" : nullptr, 0.2f);
    }
    for (uint32_t no = 1; no <= 16; ++no) {
        SCOPED_TRACE("enemy pattern " + std::to_string(no));
        // The value 3 matters to the patterns that read it as a count: with 0, pattern 12 would
        // fire nothing and end at once.
        shoot(enemyPattern(no, enemy, 3), no == 13 ? "pattern_volley_enemy13.png" : nullptr, 1.3f);
    }
}

TEST(PatternPaths, EachPatternListsItsFilesInOrder) {
    struct PathRow {
        bool hero;
        uint32_t no;
        std::vector<std::string> paths;
    };
    // The hero bombs checked below share these three files, in this order: the bomb, its burst and
    // the picture.
    const std::string bomb[] = {"Skill/skill_no1.atc", "Skill/skill_no1010.atc", "Sprite/sp_bom_1.png"};
    // The comparison covers the order as well as the content. Numbers out of range, such as hero 0
    // and 7 or enemy 17, must leave the list empty. Without an enemy to read actions from, pattern
    // 8 lists the fallback record 11.
    const PathRow rows[] = {
        {true, 1, {bomb[0], bomb[1], bomb[2]}},
        {true, 3, {bomb[0], bomb[1], bomb[2]}},
        {true, 5, {"Skill/skill_no2.atc"}},
        {true, 0, {}},
        {true, 7, {}},
        {false, 1, {"Skill/skill_no6001.atc", "Skill/skill_no1016.atc"}},
        {false, 2, {"Particle/ps_laser_pointer.plist", "Skill/skill_no24.atc"}},
        {false, 8, {"Skill/skill_no11.atc"}},
        {false, 9, {"Particle/ps_charge.plist", "Skill/skill_no28.atc"}},
        {false, 10, {"Skill/skill_no25.atc", "Skill/skill_no29.atc"}},
        {false, 11, {"Sprite/sp_rock.png", "Particle/ps_fire_comet.plist", "Skill/skill_no25.atc"}},
        {false, 16, {"Skill/skill_no6006.atc"}},
        {false, 17, {}},
    };
    MngFixSkill* mng = MngFixSkill::getIns();
    for (const PathRow& row : rows) {
        SCOPED_TRACE((row.hero ? "hero " : "enemy ") + std::to_string(row.no));
        std::vector<std::string> list;
        if (row.hero) mng->getResPathHero(row.no, list);
        else mng->getResPathEnemy(row.no, list, nullptr);
        EXPECT_EQ(list, row.paths);
    }
    // The paths are appended to what the list holds: two calls for the three files of pattern 11
    // make six entries, so a caller that wants each file once has to sort that out.
    std::vector<std::string> twice;
    mng->getResPathEnemy(11, twice, nullptr);
    mng->getResPathEnemy(11, twice, nullptr);
    EXPECT_EQ(twice.size(), 6u) << "no test for duplicates";
    // These tests have no fixture whose TearDown would drop the singletons, so it is done by hand.
    MngFixSkill::destroyIns();
    zr::CmUtil::destroyIns();
}

TEST(PatternPaths, TheChosenRecordComesFromTheEnemysAttackActions) {
    zr::SDataEnemy enemy;
    zr::SDataEnemyAttack attack;
    attack.no = 2;
    attack.fixSkill = 8;
    // Attack number 2 is looked for. Its values 7.6 and 0 give records 7 and 11; the entry for
    // attack 3 and the walk are passed over, although the walk also carries the number 2.
    enemy.actions = {{zr::EEnemyAction::Attack, 2, 50, 7.6f}, {zr::EEnemyAction::Attack, 3, 50, 9.0f},
                     {zr::EEnemyAction::Walk, 2, 50, 5.0f}, {zr::EEnemyAction::Attack, 2, 50, 0.0f}};
    // The boss actions are searched too. Their 7.0 repeats record 7, which is listed once, and 12
    // is new, so the result is 7, 11, 12.
    enemy.boss.actions = {{zr::EEnemyAction::Attack, 2, 50, 7.0f}, {zr::EEnemyAction::Attack, 2, 50, 12.0f}};
    EXPECT_EQ(MngFixSkill::chosenSkills(enemy, attack), (std::vector<uint32_t>{7, 11, 12}));
    // Pattern 7 does not take its record from an action, so the same actions now give an empty
    // list.
    attack.fixSkill = 7;
    EXPECT_TRUE(MngFixSkill::chosenSkills(enemy, attack).empty());
}

}  // namespace
