// The controlled hero's dash.

#include "game/actors/heroes/MyHero.h"

#include "game/common/media/Sound.h"

namespace zr {

// Moves the controlled hero on a dash: Hero::dash checks and sets the state, then dashTo glides to
// the target and its callback sets weapon, final state and pose.
MyHero* MyHero::createMyHero(const SDataHero& data, const SPlaydataHero& save) {
    return engine::makeAutoreleased<MyHero>(data, save);
}

bool MyHero::dash(bool back) {
    // Read before Hero::dash, which overwrites state with Dash.
    const EHeroState before = state;
    if (!Hero::dash(back)) return false;
    auto toFight = [this] {
        setWeapon(data.weapon, 2);
        state = EHeroState::Fight;
        Char::fight();
    };
    // back makes no difference here: from the forward states the dash goes on to the fight
    // position. A jump from stand takes one of the branches below.
    if (before == EHeroState::Forward || before == EHeroState::JumpForward) {
        Sound::getIns()->play(static_cast<ESoundSe>(28), false);
        dashTo(kFightX, 0.2f, toFight);
    } else if (back) {
        Sound::getIns()->play(static_cast<ESoundSe>(28), false);
        dashTo(kForwardX, 0.2f, [this] {
            setWeapon(data.weapon, 1);
            state = EHeroState::Forward;
            Char::idle(true);
        });
    } else {
        setEffect("ps_spark.plist", static_cast<ESoundSe>(20), false, engine::Vec2(-0.5f * getContentSize().width, 0),
                  0.3f);
        dashTo(kFightX, 0.3f, toFight);
    }
    return true;
}

void MyHero::update(float dt) { Hero::update(dt); }

}  // namespace zr
