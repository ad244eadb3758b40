#pragma once
// The hero the player controls (also shown by story scenes and menu screens): a hero whose dash runs to
// the fight stance, or with back to the forward stand.

#include "game/actors/heroes/Hero.h"

namespace zr {

/// The controlled hero.
class MyHero : public Hero {
public:
    /// A controlled hero (autoreleased); null when init fails.
    static MyHero* createMyHero(const SDataHero& data, const SPlaydataHero& save);
    /// From a jump or the forward stand to x 800 in 0.2 s; with back to x 550; from stand a spark dash.
    bool dash(bool back) override;
    /// The hero's update.
    void update(float dt) override;
};

}  // namespace zr
