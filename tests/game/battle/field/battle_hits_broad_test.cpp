// The broad phase of the hit tests: the grid answers exactly the rectangles a test of all of them would, in
// list order, and a seeded crowded field resolves every strike and clash as the all-pairs order does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "game/battle/hits/HitGrid.h"
#include "game/battle/hits/HitRect.h"
#include "game/data/records/CmUtil.h"
#include "tests/game/battle/field/BattleHitsSupport.h"

namespace {

using namespace battlehits;
using engine::Rect;

// Corners on a 10-point lattice, so that many rectangles share an edge or a corner exactly.
Rect latticeRect(std::mt19937& rng) {
    std::uniform_int_distribution<int> x(0, 113), y(0, 64), w(0, 8);
    return Rect(static_cast<float>(x(rng) * 10), static_cast<float>(y(rng) * 10), static_cast<float>(w(rng) * 10),
                static_cast<float>(w(rng) * 10));
}

std::vector<uint32_t> allPairs(const std::vector<Rect>& rects, const std::vector<char>& placed, const Rect& q) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < rects.size(); ++i)
        if (placed[i] && q.intersectsRect(rects[i])) out.push_back(static_cast<uint32_t>(i));
    return out;
}

TEST(HitGrid, AnswersWhatATestOfEveryRectangleAnswersInListOrder) {
    std::mt19937 rng(39);
    for (const size_t count : {0u, 5u, 40u, 400u}) {
        SCOPED_TRACE(count);
        std::vector<Rect> rects;
        std::vector<char> placed;
        for (size_t i = 0; i < count; ++i) {
            rects.push_back(latticeRect(rng));
            placed.push_back(rng() % 8 != 0);
        }
        if (count >= 40) {
            rects[1] = Rect(500, 300, -60, -40);  // an owner turned over: the rectangle is inside out
            rects[2] = Rect(0, 0, 5000, 5000);    // a beam across the whole field
            rects[3] = Rect(std::numeric_limits<float>::quiet_NaN(), 10, 10, 10);
            rects[4] = Rect(200, 200, 0, 0);      // a point
            placed[1] = placed[2] = placed[3] = placed[4] = 1;
        }
        zr::HitGrid grid;
        grid.build(rects, placed);
        std::vector<uint32_t> got;
        for (int k = 0; k < 2000; ++k) {
            Rect q = latticeRect(rng);
            if (k % 97 == 0) q = Rect(q.origin.x, q.origin.y, -q.size.width, -q.size.height);
            if (k % 89 == 0) q = Rect(-3000, -3000, 100, 100);  // far off the field
            grid.query(q, got);
            ASSERT_EQ(got, allPairs(rects, placed, q)) << "query " << k << " at " << q.origin.x << "," << q.origin.y;
        }
    }
}

class BattleHitsBroad : public HitsFixture {
protected:
    // A crowd on the lattice: many touch, some only at an edge, some not at all.
    Vec2 spot(std::mt19937& rng) {
        std::uniform_int_distribution<int> x(40, 100), y(12, 30);
        return Vec2(static_cast<float>(x(rng) * 10), static_cast<float>(y(rng) * 10));
    }
};

TEST_F(BattleHitsBroad, ACrowdedFieldStrikesInTheAllPairsOrder) {
    std::mt19937 rng(4122);
    std::vector<ProbeEnemy*> enemies;
    for (int i = 0; i < 120; ++i) enemies.push_back(enemy(spot(rng), static_cast<uint32_t>(rng() % 3 == 0 ? 3 : 0)));
    enemies[5]->setDeathFlag(true);
    enemies[17]->setInvincible(true);
    enemies[40]->setScale(1.5f);
    std::vector<zr::Skill*> skills;
    for (int i = 0; i < 200; ++i) {
        // Fights strike at full power, so each amount names the skill that dealt it.
        zr::SDataSkill r = record(10 + i, 1, zr::ESkillKind::Fight);
        r.hitbox = {static_cast<int32_t>(10 + rng() % 5 * 10), static_cast<int32_t>(10 + rng() % 5 * 10), 1.0f, 0, 0};
        r.hit = i % 3 == 0 ? 2 : -1;
        skills.push_back(skill(hero, r, spot(rng), &mng->heroSkillList));
    }
    frames(2);

    // The all-pairs order: skills last to first, each over the enemy list in order.
    zr::CmUtil* cm = zr::CmUtil::getIns();
    std::map<const ProbeEnemy*, std::vector<uint32_t>> expected;
    std::vector<int> hits(skills.size(), 0);
    for (size_t i = skills.size(); i-- > 0;) {
        zr::Skill* s = skills[i];
        Rect own;
        ASSERT_TRUE(zr::makeHitRect(s, s->getHitBox(), zr::EHitRect::Plain, own));
        for (ProbeEnemy* e : enemies) {
            Rect body;
            ASSERT_TRUE(zr::makeHitRect(e, e->getHitBox(), zr::EHitRect::Scaled, body));
            if (!own.intersectsRect(body) || e->getDeathFlag() || e->getInvincible()) continue;
            if (s->getData()->hit != -1 && hits[i] >= s->getData()->hit) continue;
            zr::SCmUtilElementJudg judgement;
            expected[e].push_back(cm->getElementAtk(s, e, judgement));
            ++hits[i];
        }
    }
    size_t strikes = 0;
    for (const auto& [e, amounts] : expected) strikes += amounts.size();
    ASSERT_GT(strikes, 300u) << "the field is crowded";

    mng->procHeroSkill(mng->heroSkillList);
    for (ProbeEnemy* e : enemies) EXPECT_EQ(e->amounts, expected[e]) << "enemy at " << e->getPositionX() << "," << e->getPositionY();
    for (size_t i = 0; i < skills.size(); ++i) EXPECT_EQ(skills[i]->getHitTotal(), hits[i]) << "skill " << i;
}

TEST_F(BattleHitsBroad, ACrowdedFieldClashesAsEveryPairWould) {
    std::mt19937 rng(3109);
    hero->setPosition(-3000, -3000);  // the enemy skills strike nobody: only the clashes count
    ProbeEnemy* owner = enemy(Vec2(-2000, -2000), 0, false);
    const int32_t kDurability = 1000000;
    auto make = [&](zr::Char* by, int atk, engine::Vector<zr::Skill>* list, ProbePattern* pattern = nullptr) {
        zr::SDataSkill r = record(atk, kDurability);
        r.hitbox = {static_cast<int32_t>(10 + rng() % 4 * 10), static_cast<int32_t>(10 + rng() % 4 * 10), 1.0f, 0, 0};
        zr::Skill* s = nullptr;
        if (pattern) {
            s = zr::Skill::createSkill(r, by, false);
            s->setPosition(spot(rng));
            pattern->add(s);
        } else {
            s = skill(by, r, spot(rng), list);
        }
        if (rng() % 5 == 0) s->setScale(1.5f);
        return s;
    };
    std::vector<zr::Skill*> heroSide, enemySide;
    for (int i = 0; i < 150; ++i) heroSide.push_back(make(hero, 1 + i % 40, &mng->heroSkillList));
    for (int i = 0; i < 100; ++i) enemySide.push_back(make(owner, 1 + i % 30, &mng->enemySkillList));
    // Enemy patterns clash with the same hero skills through the filed hero list.
    for (int p = 0; p < 12; ++p) {
        ProbePattern* pattern = ProbePattern::create(owner);
        layer(3)->addChild(pattern);
        mng->enemyFixSkillList.pushBack(pattern);
        for (int k = 0; k < 3; ++k) enemySide.push_back(make(owner, 1 + (p * 3 + k) % 30, nullptr, pattern));
    }
    frames(2);

    std::map<const zr::Skill*, int64_t> worn;
    int pairs = 0;
    for (zr::Skill* a : heroSide) {
        Rect own;
        ASSERT_TRUE(zr::makeHitRect(a, a->getHitBox(), zr::EHitRect::Plain, own));
        for (zr::Skill* b : enemySide) {
            Rect other;
            ASSERT_TRUE(zr::makeHitRect(b, b->getHitBox(), zr::EHitRect::Scaled, other));
            if (!own.intersectsRect(other)) continue;
            // Each side loses the other's clash power less its own defence, when that is above 0.
            worn[a] += std::max(0, b->getStatusNow()->atk - a->getStatusNow()->def);
            worn[b] += std::max(0, a->getStatusNow()->atk - b->getStatusNow()->def);
            ++pairs;
        }
    }
    ASSERT_GT(pairs, 200);

    mng->updateSkill();
    for (zr::Skill* s : heroSide) EXPECT_EQ(s->getStatusNow()->hp, kDurability - worn[s]);
    for (zr::Skill* s : enemySide) EXPECT_EQ(s->getStatusNow()->hp, kDurability - worn[s]);
}

TEST_F(BattleHitsBroad, EachFrameFilesTheFieldAfresh) {
    // Frame one files a crowd away from the shots; frame two finds it moved onto them, and frame three
    // finds the lists emptied.
    std::vector<ProbeEnemy*> crowd;
    for (int i = 0; i < 30; ++i) crowd.push_back(enemy(Vec2(100.0f + static_cast<float>(i % 10) * 10.0f, 500)));
    zr::Skill* far = skill(crowd[0], record(3, 100), Vec2(100, 600), &mng->enemySkillList);
    for (int i = 0; i < 20; ++i) skill(crowd[0], record(3, 100), Vec2(120, 600), &mng->enemySkillList);
    std::vector<zr::Skill*> shots;
    for (int i = 0; i < 20; ++i)
        shots.push_back(skill(hero, record(5, 100, zr::ESkillKind::Fight), Vec2(800.0f + static_cast<float>(i), 150),
                              &mng->heroSkillList));
    frames(2);
    mng->updateSkill();
    for (ProbeEnemy* e : crowd) EXPECT_TRUE(e->amounts.empty());
    EXPECT_EQ(far->getStatusNow()->hp, 100);

    for (ProbeEnemy* e : crowd) e->setPosition(800, 150);
    far->setPosition(805, 150);
    mng->updateSkill();
    for (ProbeEnemy* e : crowd) EXPECT_EQ(e->amounts.size(), shots.size()) << "struck where it stands now";
    EXPECT_LT(far->getStatusNow()->hp, 100) << "the moved enemy skill clashes where it stands now";

    for (zr::Skill* s : mng->enemySkillList) s->removeFromParent();
    mng->enemySkillList.clear();
    for (ProbeEnemy* e : crowd) e->removeFromParent();
    mng->enemyList.clear();
    mng->updateSkill();  // nothing is left to strike, and nothing freed is touched
    for (zr::Skill* s : shots) EXPECT_EQ(s->getStatusNow()->hp, shots[0]->getStatusNow()->hp);
}

}  // namespace
