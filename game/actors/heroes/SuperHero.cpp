// The support hero's combo timing and dash.

#include "game/actors/heroes/SuperHero.h"

#include "game/common/media/Sound.h"

namespace zr {

// Gives the support hero its combo timing at init and its own dash, in which Hero::dash sets the
// state and dashTo's callback finishes the move in 0.1 s for each case.
SuperHero* SuperHero::createSuperHero(const SDataHero& data, const SPlaydataHero& save) {
    return engine::makeAutoreleased<SuperHero>(data, save);
}

bool SuperHero::init(const SDataHero& data, const SPlaydataHero& save) {
    if (!Hero::init(data, save)) return false;
    // Comes after Hero::init so that the base setup cannot replace these times.
    setFightComboTime(0.3f, 0.1f);
    return true;
}

bool SuperHero::dash(bool back) {
    // Hero::dash sets state to Dash, so the starting stance has to be kept for choosing the
    // branch.
    const EHeroState before = state;
    if (!Hero::dash(back)) return false;
    if (before == EHeroState::Forward || before == EHeroState::JumpForward) {
        Sound::getIns()->play(static_cast<ESoundSe>(28), false);
        dashTo(kFightX, 0.1f, [this] {
            setWeapon(data.weapon, 2);
            state = EHeroState::Fight;
            Char::fight();
        });
    } else if (back) {
        Sound::getIns()->play(static_cast<ESoundSe>(28), false);
        dashTo(kForwardX, 0.1f, [this] {
            setWeapon(data.weapon, 1);
            state = EHeroState::Forward;
            Char::idle(false);
        });
    } else {
        // Lasts for the whole glide. The arrival callback clears it, and dashTo runs that callback
        // only while HP is left.
        setInvincible(true);
        Sound::getIns()->play(static_cast<ESoundSe>(20), false);
        dashTo(kFightX, 0.1f, [this] {
            setWeapon(data.weapon, 2);
            state = EHeroState::Fight;
            setInvincible(false);
            Char::fight();
        });
    }
    return true;
}

void SuperHero::update(float dt) { Hero::update(dt); }

}  // namespace zr
