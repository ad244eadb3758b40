// Element judgement of skill hits and its effect, the hero's equipment elements from the save data, the
// spread of an enemy's attack timing and removing tagged skills from a list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "game/actors/base/CharStatus.h"
#include "game/actors/enemies/Enemy.h"
#include "game/actors/heroes/MyHero.h"
#include "game/actors/skills/Skill.h"
#include "game/data/save/Playdata.h"
#include "tests/game/actors/ActorsTestSupport.h"

using zr::Char;
using zr::CmUtil;
using zr::SCmUtilElementJudg;
using zr::Skill;

namespace {

// The tests pack element and equipment records, build an attacker and a target from them, and
// compare the results of CmUtil, mostly the returned power and the filled-in judgement. Nothing
// here needs a frame to pass: the results and the added or removed nodes are checked straight
// after the call. Records must be packed before the character that wears them is created, so the
// helpers pack first and create afterwards.
class ElementTest : public actorstest::ActorsFixture {
protected:
    void SetUp() override {
        ActorsFixture::SetUp();
        packPlainEquipment();
    }
    // Element record no with its force list (defending element, rate).
    void packElement(uint32_t no, const std::vector<std::pair<uint32_t, float>>& forces) {
        std::string list;
        for (const auto& [d, rate] : forces)
            list += "<element no=\"" + std::to_string(d) + "\" rate=\"" + std::to_string(rate) + "\"/>";
        // The record number is the element whose list is looked up, and each entry inside names
        // the element on the other side with its factor.
        packRecord("element_no" + std::to_string(no),
                   "<root no=\"" + std::to_string(no) + "\"><element><force>" + list + "</force></element></root>");
    }
    // A character wearing weapon and armour records of their own, with the given elements.
    Char* equipped(uint32_t no, uint32_t weaponElement, uint32_t armorElement, std::vector<uint32_t> weaponParts) {
        // Weapon and armour share one number, so callers pass a fresh number for each character.
        // Reusing one would pack other elements under a record that an earlier character already
        // wears.
        packItem("weapon", no, 0, 1.0f, weaponElement);
        packItem("armor", no, 0, 1.0f, armorElement);
        zr::SDataChar record = charRecord(zr::EImage::Sprite, 100, 0);
        record.weapon = no;
        record.armor = no;
        Char* c = Char::createChar(record, "", weaponParts, {});
        // The character has to be on the field, because a target without a parent is judged as 0
        // power.
        scene->addChild(c);
        return c;
    }
    // An attack of 100 lets the expected powers read as percentages: 150 is a factor of 1.5 and 50
    // a factor of 0.5.
    static zr::SDataSkill shot(float rate) {
        zr::SDataSkill s;
        s.image = zr::EImage::Ps;
        s.name = "shot_bullet";
        s.hit = -1;
        s.status.hp = 1;
        s.status.atk = 100;
        s.rate.atk = rate;
        return s;
    }
};

TEST_F(ElementTest, ForcesOfEachPairingMultiplyThePowerAndSetTheFlags) {
    // Element 1 covers the three outcomes: above 1 is strong, below 1 is weak, and exactly 1 is
    // neither. Defence element 6 has no entry at all and acts like a factor of 1.
    packElement(1, {{2, 1.5f}, {3, 0.5f}, {4, 1.0f}});
    packElement(5, {{2, 0.5f}});
    packItem("parts", 50, 0, 1.0f, 5);
    struct Case {
        const char* what;
        uint32_t defence;
        bool withPart;  // the owner's weapon part adds attack element 5
        float rate;
        uint32_t power;
        bool strong, weak;
    };
    // With the part fitted, 100 x 1.5 = 150 and then 150 x 0.5 = 75, and both flags stay set
    // although the power ends below 100. In the last case the skill's rate also gives 75, but a
    // rate is no element factor and so leaves the weak flag clear.
    const Case cases[] = {
        {"strong", 2, false, 1.0f, 150, true, false},
        {"weak", 3, false, 1.0f, 50, false, true},
        {"factor 1 sets no flag", 4, false, 1.0f, 100, false, false},
        {"no entry for the pairing", 6, false, 1.0f, 100, false, false},
        {"two pairings in order", 2, true, 1.0f, 75, true, true},  // trunc(0.5 x 150)
        {"the skill's attack rate last", 2, false, 0.5f, 75, true, false},
    };
    // Two numbers are used for each case, one for the attacker and one for the target, starting at
    // 100 to stay clear of the other records.
    uint32_t no = 100;
    for (const Case& k : cases) {
        Char* attacker = equipped(no++, 1, 0, k.withPart ? std::vector<uint32_t>{50} : std::vector<uint32_t>{});
        Char* target = equipped(no++, 0, k.defence, {});
        Skill* skill = Skill::createSkill(shot(k.rate), attacker, false);
        SCmUtilElementJudg judg;
        EXPECT_EQ(CmUtil::getIns()->getElementAtk(skill, target, judg), k.power) << k.what;
        EXPECT_EQ(judg.strong, k.strong) << k.what;
        EXPECT_EQ(judg.weak, k.weak) << k.what;
        EXPECT_EQ(judg.strongElement, k.strong ? 1u : 0u) << k.what;
        // The judgement names the attacking element that caused each flag. With the part it is
        // element 5 that is weak and element 1 that is strong; without it, element 1 accounts for
        // either flag.
        EXPECT_EQ(judg.weakElement, k.weak ? (k.withPart ? 5u : 1u) : 0u) << k.what;
    }
}

TEST_F(ElementTest, RecordJudgementsPairTheAttackersElementsWithTheTargetsOwn) {
    packElement(1, {{2, 1.5f}});
    packElement(5, {{2, 0.5f}});
    packElement(2, {{1, 0.5f}});  // looked up under the defence element when an enemy fires at the hero
    packItem("weapon", 30, 0, 1.0f, 1);
    packItem("armor", 30, 0, 1.0f, 2);
    // This is a reference into the save data, so the two assignments below change what the
    // judgement later reads for the hero.
    auto& save = zr::Playdata::getIns()->getPdata().hero;
    save.weapon = 30;  // the hero attacks with element 1
    save.armor = 30;   // and defends with element 2
    zr::SDataHero heroRecord;
    // The cast fills only the character part of the record and leaves the hero's own fields at
    // their defaults. The enemy record below is filled in the same way.
    static_cast<zr::SDataChar&>(heroRecord) = charRecord(zr::EImage::None, 100, 0);
    zr::Hero* hero = zr::MyHero::createMyHero(heroRecord, save);
    ASSERT_NE(hero, nullptr);
    scene->addChild(hero);
    auto enemyWith = [this](uint32_t no, uint32_t weaponElement, uint32_t armorElement) {
        packItem("weapon", no, 0, 1.0f, weaponElement);
        packItem("armor", no, 0, 1.0f, armorElement);
        zr::SDataEnemy record;
        static_cast<zr::SDataChar&>(record) = charRecord(zr::EImage::None, 100, 0);
        record.weapon = no;
        record.armor = no;
        zr::Enemy* enemy = zr::Enemy::createEnemy(record);
        scene->addChild(enemy);
        return enemy;
    };
    zr::Enemy* fire = enemyWith(31, 1, 2);  // attacks with 1, defends with 2
    zr::Enemy* plain = enemyWith(32, 0, 0);
    // The current attack is overwritten with 20 for all three, so each case starts from the
    // skill's 100 plus 20. The vector names its type because the pointers have different classes.
    for (Char* c : std::vector<Char*>{hero, fire, plain}) c->getStatusNow().atk = 20;

    struct Case {
        const char* what;
        // The cases call three overloads: hero at enemy, enemy at hero, and enemy at enemy. With
        // two arguments before the judgement the enemy is the attacker and the hero is the implied
        // target.
        std::function<uint32_t(const zr::SDataSkill&, SCmUtilElementJudg&)> judge;
        uint32_t recordElement;
        uint32_t power;
        bool strong, weak;
        uint32_t strongElement, weakElement;
    };
    CmUtil* cm = CmUtil::getIns();
    // An extra element on the record joins the attacker's own: 120 x 1.5 x 0.5 = 90 for the hero
    // with element 5. An element the attacker already has is counted once, so the enemy with a
    // record of element 1 still gets 60 and not 30. Against the hero the weak element is reported
    // as 2, the hero's defence element, since that is the list being read.
    const Case cases[] = {
        {"hero at an enemy: (100 + 20) x 1.5", [&](auto& k, auto& j) { return cm->getElementAtk(k, hero, fire, j); },
         0, 180, true, false, 1, 0},
        {"hero with the record's element too", [&](auto& k, auto& j) { return cm->getElementAtk(k, hero, fire, j); },
         5, 90, true, true, 1, 5},
        {"hero at an enemy of no element", [&](auto& k, auto& j) { return cm->getElementAtk(k, hero, plain, j); },
         5, 120, false, false, 0, 0},
        {"enemy at the hero: the defence element's list", [&](auto& k, auto& j) { return cm->getElementAtk(k, fire, j); },
         0, 60, false, true, 0, 2},
        {"enemy at the hero, a record of its own element", [&](auto& k, auto& j) { return cm->getElementAtk(k, fire, j); },
         1, 60, false, true, 0, 2},
        {"enemy at an enemy", [&](auto& k, auto& j) { return cm->getElementAtk(k, fire, fire, j); },
         0, 180, true, false, 1, 0},
        {"plain enemy with an element record", [&](auto& k, auto& j) { return cm->getElementAtk(k, plain, fire, j); },
         5, 60, false, true, 0, 5},
    };
    for (const Case& c : cases) {
        zr::SDataSkill record = shot(1.0f);
        record.element = c.recordElement;
        // The judgement starts with wrong values, so a field the call forgets to write fails the
        // check instead of passing by its default.
        SCmUtilElementJudg judg{true, true, 9, 9};
        EXPECT_EQ(c.judge(record, judg), c.power) << c.what;
        EXPECT_EQ(judg.strong, c.strong) << c.what;
        EXPECT_EQ(judg.weak, c.weak) << c.what;
        EXPECT_EQ(judg.strongElement, c.strongElement) << c.what;
        EXPECT_EQ(judg.weakElement, c.weakElement) << c.what;
    }
    plain->removeFromParent();
    SCmUtilElementJudg judg;
    EXPECT_EQ(cm->getElementAtk(shot(1.0f), hero, plain, judg), 0u) << "a target off the field";
    // Here the removed enemy is the attacker and not the target, so either side being off the
    // field gives 0.
    EXPECT_EQ(cm->getElementAtk(shot(1.0f), plain, judg), 0u);
    EXPECT_EQ(cm->getElementAtk(shot(1.0f), fire, plain, judg), 0u);
    EXPECT_EQ(cm->getMax(zr::EStatusAssist::Reticle, 1, heroRecord, {30, 0}), 0u);
}

TEST_F(ElementTest, ATargetOffTheFieldOrAMissingNodeGetsNothing) {
    Char* attacker = equipped(20, 0, 0, {});
    // This target is created but not added to the scene, which is the only thing that puts it off
    // the field.
    Char* loose = Char::createChar(charRecord(zr::EImage::Sprite, 100, 0), "", {}, {});
    Skill* skill = Skill::createSkill(shot(1.0f), attacker, false);
    SCmUtilElementJudg judg{true, true, 3, 4};
    EXPECT_EQ(CmUtil::getIns()->getElementAtk(skill, loose, judg), 0u);
    EXPECT_FALSE(judg.strong || judg.weak || judg.strongElement || judg.weakElement) << "cleared";
    EXPECT_EQ(CmUtil::getIns()->getElementAtk(nullptr, attacker, judg), 0u);
    EXPECT_EQ(CmUtil::getIns()->getElementAtk(skill, nullptr, judg), 0u);
    // The same skill against a character in the scene gives the full 100, which shows that the
    // zeros above come from the missing parent or the null argument. The skill's own owner is
    // accepted as a target.
    EXPECT_EQ(CmUtil::getIns()->getElementAtk(skill, attacker, judg), 100u);
}

TEST_F(ElementTest, StrongAndWeakHitsShowTheirEffectsInTheElementsColour) {
    Char* target = addChar(zr::EImage::Spine, 100, 0);
    // The character already has children of its own, so the effects are counted as a difference.
    const size_t before = target->getChildrenCount();
    // Both flags are set with different elements, so the colours tell the two effects apart. The
    // strong one is expected first among the children, tinted by its start colour, and the weak
    // one by its end colour.
    CmUtil::getIns()->runElmentEffect(target, SCmUtilElementJudg{true, true, 1, 8});
    std::vector<engine::ParticleSystem*> effects;
    for (engine::Node* child : target->getChildren())
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) effects.push_back(p);
    ASSERT_EQ(target->getChildrenCount(), before + 2);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->getStartColor(), CmUtil::getIns()->getElementColor4F(1));
    EXPECT_EQ(effects[1]->getEndColor(), CmUtil::getIns()->getElementColor4F(8));
    EXPECT_EQ(effects[0]->getLocalZOrder(), 100);
    EXPECT_EQ(effects[0]->getPosition(), engine::Vec2(0, target->getContentSize().height / 2));
    // A judgement without flags and a null target both add nothing, so callers may pass on any
    // result without checking it first.
    CmUtil::getIns()->runElmentEffect(target, SCmUtilElementJudg{});
    CmUtil::getIns()->runElmentEffect(nullptr, SCmUtilElementJudg{true, false, 1, 0});
    EXPECT_EQ(target->getChildrenCount(), before + 2);
}

TEST_F(ElementTest, TheHerosElementsComeFromTheSavedEquipment) {
    packItem("weapon", 30, 0, 1.0f, 3);
    packItem("weapon", 31, 0, 1.0f, 0);
    packItem("armor", 30, 0, 1.0f, 7);
    packItem("parts", 60, 0, 1.0f, 3);
    packItem("parts", 61, 0, 1.0f, 11);
    // This must come before the first getIns, which creates the save data. The check after it
    // confirms that asking for the elements did not create the data as a side effect.
    EXPECT_TRUE(CmUtil::getIns()->getHeroElementsAtk(false).empty()) << "nothing before the save data exists";
    EXPECT_FALSE(zr::Playdata::existIns());
    zr::SPlaydataHero& hero = zr::Playdata::getIns()->getPdata().hero;
    hero.weapon = 30;
    // Weapon 30 and part 60 both carry element 3 and give one key, part 61 adds 11, and the 0
    // slots are skipped.
    hero.partsWeapon = {60, 0, 61, 0};
    hero.weaponSub = 31;
    hero.partsWeaponSub = {61, 0, 0, 0};
    hero.armor = 30;
    hero.partsArmor = {};
    EXPECT_EQ(CmUtil::getIns()->getHeroElementsAtk(false), (zr::ElementMap{{3, true}, {11, true}}));
    // The sub weapon has element 0, which means none and adds no key, so only its part's element
    // 11 remains.
    EXPECT_EQ(CmUtil::getIns()->getHeroElementsAtk(true), (zr::ElementMap{{11, true}}));
    EXPECT_EQ(CmUtil::getIns()->getHeroElementsDef(false), (zr::ElementMap{{7, true}}));
}

TEST_F(ElementTest, EnemyAttackTimingSpreadsAroundTheRecordAndStaysInRange) {
    zr::SDataEnemy e;
    // A record of 2 with a spread of 3 reaches from -1 to 5, so the lower part is cut at 0. The
    // range of 0 with a spread of 2 reaches from -2 to 2 and is lifted to at least 1.
    e.cyc = 2.0f;
    e.cycRand = 3.0f;
    e.boss.cyc = 4.0f;
    e.range = 0;
    e.rangeRand = 2;
    bool spread = false;
    for (int i = 0; i < 200; ++i) {
        const zr::SEnemyAttackTiming t = CmUtil::getIns()->getEnemyAttack(e);
        EXPECT_GE(t.attackCyc, 0.0f);
        EXPECT_LE(t.attackCyc, 5.0f);
        // At least one of the 200 draws has to lie above 2.5. Without this, a result fixed at 2
        // would pass all the range checks.
        spread |= t.attackCyc > 2.5f;
        EXPECT_EQ(t.bossAttackCyc, 4.0f) << "no spread asked for the boss";
        EXPECT_GE(t.attackRange, 1.0f) << "a spread range is at least 1";
        EXPECT_LE(t.attackRange, 2.0f);
    }
    EXPECT_TRUE(spread);
    e.cycRand = 0.0f;
    e.rangeRand = 0;
    const zr::SEnemyAttackTiming plain = CmUtil::getIns()->getEnemyAttack(e);
    EXPECT_EQ(plain.attackCyc, 2.0f);
    EXPECT_EQ(plain.attackRange, 0.0f) << "without spread the range stays as it is, even 0";
}

TEST_F(ElementTest, RemovingTaggedSkillsKeepsTheOthersInOrder) {
    Char* owner = addChar(zr::EImage::Sprite, 100, 0);
    std::vector<Skill*> list;
    for (int tag : {5, 7, 5, 8}) {
        Skill* s = Skill::createSkill(shot(1.0f), owner, false);
        s->setTag(tag);
        scene->addChild(s);
        list.push_back(s);
    }
    // The expected list is copied out beforehand because the call shortens the list in place.
    std::vector<Skill*> kept = {list[1], list[3]};
    Skill* a = list[0];
    Skill* b = list[2];
    // These references keep the two removed skills alive. Without them, leaving the scene could
    // destroy the skills before their parents are checked below.
    engine::RefPtr<Skill> holdA(a), holdB(b);
    CmUtil::getIns()->removeFromParent(list, 5);
    EXPECT_EQ(list, kept);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(kept[0]->getParent(), scene);
}

}  // namespace
