// The hero's shots and strikes: skills made from the equipped weapon's shot and fight lists, kept in the
// hero's skill list until their timed end, their finish or their leaving the field removes them.

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/actors/patterns/FixSkillHero.h"
#include "game/actors/skills/Skill.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"

namespace zr {

namespace {
constexpr ESoundSe kSeFlash = static_cast<ESoundSe>(15);

/// The weapon the hero holds now: its character record follows the equipment changes, while the hero's own
/// record keeps the main weapon of the save block.
uint32_t currentWeapon(Hero* hero) { return static_cast<Char*>(hero)->getData().weapon; }

/// The skill record of an attack entry with the entry's start, wait and element rules applied.
SDataSkill skillOf(const SDataSkill& base, const SDataWeaponAttack& entry) {
    // Zero is a real start or wait and replaces the record's value; only a negative one keeps it.
    // For the element it is zero that keeps the record's, and then the colour flag isn't touched
    // either.
    SDataSkill copy = base;
    if (entry.start >= 0) copy.start = entry.start;
    if (entry.wait >= 0) copy.wait = entry.wait;
    if (entry.element != 0) {
        copy.element = entry.element;
        copy.color = true;
    }
    return copy;
}
}  // namespace

// Registers a placed skill in heroSkillList and decides how it ends. Without a positive duration
// it ends by leaving the field or by its finish event; with one, a timer ends it and neither of
// those listeners is set.
void MngGame::watchSkill(Skill* skill, const SDataWeaponAttack& entry) {
    // The end of the effect only disables the skill. It stays in the list and the scene until one
    // of the endings below removes it.
    skill->setEffectEndListener([](Skill* s) { s->setEnable(false); });
    if (entry.motions.duration <= 0) {
        skill->setOffscreenListener([this, life = lifeToken()](Skill* s) {
            if (life.expired()) return;
            const engine::Vec2 p = s->getPosition();
            const engine::Size size = s->getContentSize();
            // The margins grow with the skill's size. A skill 60 wide and 40 high is kept while x
            // is from -160 to 1296 and y from -40 to 780.
            if (p.x >= -(size.width + 100) && p.x <= size.width + 1236 && p.y >= -size.height &&
                p.y <= size.height + 740)
                return;
            // Erasing the list entry may drop a reference that the lines after it still rely on.
            engine::RefPtr<Skill> keep(s);
            // The skill stops and leaves the list at once, but its node stays for the skill's
            // duration so that it can run out before it removes itself.
            s->setVector(engine::Vec2(0, 0));
            heroSkillList.eraseObject(s);
            s->runAction(engine::Sequence::create(engine::DelayTime::create(s->getDuration()),
                                                  engine::RemoveSelf::create()));
            s->delOffscreenListener();  // last: this ends the closure itself
        });
        skill->setFinishListener([this, life = lifeToken()](Skill* s) {
            if (life.expired()) return;
            engine::RefPtr<Skill> keep(s);
            heroSkillList.eraseObject(s);
            s->removeFromParent();
        });
    } else {
        engine::RefPtr<Skill> keep(skill);
        skill->runAction(engine::Sequence::create(
            engine::DelayTime::create(skill->getData()->start + entry.motions.duration),
            engine::CallFunc::create([this, life = lifeToken(), keep] {
                if (life.expired()) return;
                heroSkillList.eraseObject(keep.get());
                keep->removeFromParent();
            })));
    }
    heroSkillList.pushBack(skill);
}

// A self-attached skill is a child of the hero, so the offset is local and the skill moves along.
// Otherwise it goes into the skills layer at a fixed point: hero at (200, 150) with offset (60,
// 80) gives (260, 230).
void MngGame::placeSkill(Hero* hero, Skill* skill, const SDataWeaponAttack& entry, float ox, float oy) {
    if (entry.addSelf) {
        skill->setPosition(ox, oy);
        hero->addChild(skill, 1);
    } else if (game.layers[3]) {
        skill->setPosition(hero->getPositionX() + ox, hero->getPositionY() + oy);
        game.layers[3]->addChild(skill);
    }
}

// The level is the index into the weapon's shot list, and one outside the list fires nothing. An
// entry either hands over to a fixed pattern or makes a single skill that is placed, aimed and
// watched here.
void MngGame::runShot(const engine::Vec2& target, int level) {
    Hero* hero = getHero();
    const SDataWeapon* weapon = hero ? CmUtil::getIns()->getDataWeapon(currentWeapon(hero)) : nullptr;
    if (!weapon || level < 0 || static_cast<size_t>(level) >= weapon->shot.attack.size()) return;
    const SDataWeaponAttack& entry = weapon->shot.attack[static_cast<size_t>(level)];
    if (entry.fixSkill != 0) {
        // The pattern is put into the layer and the list before it is started. It gets no
        // watchSkill() call, as it is a pattern and not a single skill.
        if (FixSkill* pattern = MngFixSkill::getIns()->crateFixSkill(entry.fixSkill, hero, target)) {
            if (game.layers[3]) game.layers[3]->addChild(pattern);
            heroFixSkillList.pushBack(pattern);
            pattern->setStart(true);
        }
    } else {
        const SDataSkill* base = CmUtil::getIns()->getDataSkill(entry.skill);
        Skill* skill = base ? Skill::createSkill(skillOf(*base, entry), hero, true) : nullptr;
        if (!skill) return;
        float ox = static_cast<float>(entry.motions.offsetX);
        float oy = static_cast<float>(entry.motions.offsetY);
        // In the air the entry's jump offsets are added and the height is lowered by 40: an offset
        // of 80 with a jump value of 10 puts the shot 50 above the hero's position.
        if (hero->getState() == EHeroState::JumpStand || hero->getState() == EHeroState::JumpForward) {
            ox += static_cast<float>(entry.jumpX);
            oy += static_cast<float>(entry.jumpY) - 40.0f;
        }
        placeSkill(hero, skill, entry, ox, oy);
        const engine::Vec2 aim = CmUtil::getIns()->getShotPos(hero, target, engine::Vec2(0, hero->getPositionY() + oy));
        // A weapon without horizontal speed would never cross the field: its aim move is left out.
        if (entry.motions.vectorX != 0) {
            // Twice the distance to x = 1136, divided by the speed per second at 60 steps. With
            // the hero at 136 and a speed of 10 that is 2000 / 600, about 3.3 seconds. The rise is
            // doubled too, so at half time it equals aim.y. A negative speed gives a negative
            // time, and the aim move is left out.
            const float time = 2.0f * (1136.0f - hero->getPositionX()) / (entry.motions.vectorX * 60.0f);
            if (time > 0) skill->runAction(engine::MoveBy::create(time, engine::Vec2(0, 2.0f * aim.y)));
        }
        skill->setVector(engine::Vec2(entry.motions.vectorX, entry.motions.vectorY));
        skill->setRotation(skill->getRotation() + entry.motions.angle);
        watchSkill(skill, entry);
    }
    // Recoil applies to patterns and single skills alike, but not at level 0 or for self-attached
    // ones. Level 1 pushes the hero back 10 and returns it, each in 0.05 seconds; level 2 uses 20
    // and 0.1, higher levels 30 and 0.15. The two moves cancel out, so the hero's place doesn't
    // drift.
    if (entry.addSelf || level == 0) return;
    const float d = level == 1 ? 10.0f : level == 2 ? 20.0f : 30.0f;
    const float t = level == 1 ? 0.05f : level == 2 ? 0.1f : 0.15f;
    const float r = level == 1 ? 1.0f : level == 2 ? 2.0f : 3.0f;
    hero->runAction(engine::Sequence::create(engine::EaseOut::create(engine::MoveBy::create(t, engine::Vec2(-d, 0)), r),
                                             engine::EaseOut::create(engine::MoveBy::create(t, engine::Vec2(d, 0)), r)));
}

// Picks the strike by combo step, makes its skill, then places and watches it as runShot() does.
void MngGame::runFight(int combo) {
    Hero* hero = getHero();
    CmUtil* cm = CmUtil::getIns();
    const SDataWeapon* weapon = hero ? cm->getDataWeapon(currentWeapon(hero)) : nullptr;
    if (!weapon || weapon->fight.attack.empty()) return;
    const int n = static_cast<int>(weapon->fight.attack.size());
    // A step past the end repeats the last strike: with three entries, 5 becomes 2. Negative steps
    // become 0.
    if (combo >= n) combo = n - 1;
    if (combo < 0) combo = 0;
    const SDataWeaponAttack& own = weapon->fight.attack[static_cast<size_t>(combo)];
    const SDataWeaponAttack* entry = &own;
    SDataSkill copy;
    if (heroForm != 2) {
        const SDataSkill* base = cm->getDataSkill(own.skill);
        if (!base) return;
        copy = skillOf(*base, own);
    } else {
        // In the super form the motion comes from weapon record 3 and the strength from both. The
        // step was limited by the held weapon's list, so it is checked again against this one, and
        // a step outside it makes no strike.
        const SDataWeapon* superWeapon = cm->getDataWeapon(3);
        if (!superWeapon || static_cast<size_t>(combo) >= superWeapon->fight.attack.size()) return;
        entry = &superWeapon->fight.attack[static_cast<size_t>(combo)];
        const SDataSkill* base = cm->getDataSkill(combo == 0 ? 1007 : combo == 1 ? 1008 : 1009);
        const SDataSkill* weaponSkill = cm->getDataSkill(own.skill);
        if (!base || !weaponSkill) return;
        SDataSkill merged = *base;
        // The weapon's status and rate replace the base's, then the two attack values are combined
        // from the untouched records: attack 10 and 30 give 40, rates 1.5 and 2 give 3.
        merged.status = weaponSkill->status;
        merged.rate = weaponSkill->rate;
        merged.status.atk = base->status.atk + weaponSkill->status.atk;
        merged.rate.atk = base->rate.atk * weaponSkill->rate.atk;
        copy = skillOf(merged, *entry);
    }
    Skill* skill = Skill::createSkill(copy, hero, true);
    if (!skill) return;
    // Uses the chosen entry, which in the super form is that form's and not the held weapon's.
    placeSkill(hero, skill, *entry, static_cast<float>(entry->motions.offsetX),
               static_cast<float>(entry->motions.offsetY));
    skill->setVector(engine::Vec2(entry->motions.vectorX, entry->motions.vectorY));
    skill->setRotation(skill->getRotation() + entry->motions.angle);
    watchSkill(skill, *entry);
}

void MngGame::runChargeFlash() {
    Hero* hero = getHero();
    if (!hero) return;
    Sound::getIns()->play(kSeFlash, false);
    if (auto* flash = engine::ParticleSystem::create("ps_charge_flash.plist")) {
        flash->setAutoRemoveOnFinish(true);
        const engine::Size size = hero->getContentSize();
        flash->setPosition(size.width / 2, size.height / 2);
        // The high order puts the flash in front of the hero's other effects, which are added at
        // order 1. It removes itself when finished.
        hero->addChild(flash, 100);
    }
}

}  // namespace zr
