#pragma once
// The support hero that joins during special attacks: a hero with a quicker, invincible dash and a combo
// window of 0.3 s then 0.1 s.

#include "game/actors/heroes/Hero.h"

namespace zr {

/// The support hero.
class SuperHero : public Hero {
public:
    /// A support hero (autoreleased); null when init fails.
    static SuperHero* createSuperHero(const SDataHero& data, const SPlaydataHero& save);
    /// The hero's init, then the support hero's combo timing.
    bool init(const SDataHero& data, const SPlaydataHero& save);
    /// Like the controlled hero's dash in 0.1 s; the dash from stand is invincible until it arrives.
    bool dash(bool back) override;
    /// The hero's update.
    void update(float dt) override;
};

}  // namespace zr
