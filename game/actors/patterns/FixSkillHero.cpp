/*
 * Ties the base pattern to a hero: the owner kept by init is read back as a Hero to set the launch
 * height.
 */
#include "game/actors/patterns/FixSkillHero.h"

#include "game/actors/heroes/Hero.h"

namespace zr {

bool FixSkillHero::init(Hero* hero, const engine::Vec2& point) { return FixSkill::init(hero, point); }

Hero* FixSkillHero::getHero() const { return static_cast<Hero*>(mySelf); }

float FixSkillHero::getPosY() const {
    const Hero* hero = getHero();
    return hero->getPositionY() + (hero->getState() == EHeroState::JumpStand ? 85.0f : 125.0f);
}

}  // namespace zr
