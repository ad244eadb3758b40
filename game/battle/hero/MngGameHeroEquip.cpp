// The ends of the E-up, E-down and charge holds, and the switches between the main and the sub weapon or
// armour (each at most once per 500 ms; a guard start counts as an armour change).

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/battle/layers/LayerBattleInfo.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"

namespace zr {

namespace {
constexpr ESoundSe kSeCharge = static_cast<ESoundSe>(11);
constexpr ESoundSe kSeEUp = static_cast<ESoundSe>(66);
constexpr ESoundSe kSeEDown = static_cast<ESoundSe>(67);
constexpr ESoundSe kSeEquip = static_cast<ESoundSe>(71);
// The comparison is inclusive: a change 500 ms after the last one is still refused, and one after
// 501 ms goes through.
constexpr uint64_t kChangeCoolDownMs = 500;

// The effect becomes a child of the hero, so the given point is in the hero's own space and the
// effect moves along with it. It removes itself when finished; if the file can't be loaded, the
// change simply has no effect shown.
void equipEffect(Hero* hero, const char* file, engine::Vec2 at) {
    if (auto* ps = engine::ParticleSystem::create(file)) {
        ps->setAutoRemoveOnFinish(true);
        ps->setPosition(at);
        hero->addChild(ps, 1);
    }
}
}  // namespace

// The sound and the timer are reset even when there is no hero; only the particle removal needs
// one. The form changes call this before handing over, so that no hold runs on across them.
void MngGame::stopEup() {
    if (Hero* hero = getHero()) hero->removeChildByTag(kTagEUpParticle);
    Sound::getIns()->stop(kSeEUp);
    eUpTime = 0;
}

void MngGame::stopEdown() {
    if (Hero* hero = getHero()) hero->removeChildByTag(kTagEDownParticle);
    Sound::getIns()->stop(kSeEDown);
    eDownTime = 0;
}

// Acts on the current hero. The overload below lets a caller name the node itself, as the wild
// form's end does for the returning normal hero.
void MngGame::stopChargeShot() { stopChargeShot(getHero()); }

// Clears the normal shot flag and the charge level, fades out the charge effect and stops its
// sound. The standing charge flag is left alone, so callers that want it off, such as the form
// changes, clear it themselves.
void MngGame::stopChargeShot(Hero* hero) {
    if (!hero) return;
    hero->setNormalShot(false);
    hero->setChargeShot(0);
    if (engine::Node* charge = hero->getChildByTag(kTagCharge)) zrutil::Util::getIns()->runFadeoutRemove(charge, 0);
    Sound::getIns()->stop(kSeCharge);
}

// Nothing happens without a hero, without a sub weapon (record number 0) or within the cool-down.
void MngGame::chgWeapon() {
    Hero* hero = getHero();
    const uint64_t now = zrutil::Util::getIns()->getTimeMs();
    if (!hero || hero->getPlaydata().weaponSub == 0 || now - weaponChangeTime <= kChangeCoolDownMs) return;
    // Stamped only after all checks have passed, so refused presses don't prolong the wait.
    weaponChangeTime = now;
    // Read before stopChargeShot(), which clears the normal shot flag. If either flag was set,
    // both are set again afterwards, so a held shot goes on with the new weapon while its charge
    // starts from zero.
    const bool shooting = hero->getNormalShot() || hero->getStandChargeShot();
    stopChargeShot();
    if (shooting) {
        hero->setNormalShot(true);
        hero->setStandChargeShot(true);
    }
    // The strike count belongs to the old weapon's fight list, so the new one begins at its first
    // entry.
    hero->setFightCombo(0);
    Sound::getIns()->play(kSeEquip, false);
    if (heroForm == 1) equipEffect(hero, "ps_chg_equip_r.plist", shooting ? engine::Vec2(50, 120) : engine::Vec2(35, 90));
    // The flag flips first, then the hero and the info panel receive the same new value. The form
    // changes read this flag later to dress the node that takes over.
    useSubWeapon = !useSubWeapon;
    hero->chgWeapon(useSubWeapon);
    if (auto* panel = dynamic_cast<LayerBattleInfo*>(layerChild(4, kTagBattleInfo))) panel->chgWeapon(useSubWeapon);
}

// Follows chgWeapon() with its own flag and its own time stamp, so a weapon change doesn't block
// an armour change. The shot and combo state stays as it is, because armour has no part in it.
void MngGame::chgArmor() {
    Hero* hero = getHero();
    const uint64_t now = zrutil::Util::getIns()->getTimeMs();
    if (!hero || hero->getPlaydata().armorSub == 0 || now - armorChangeTime <= kChangeCoolDownMs) return;
    armorChangeTime = now;
    Sound::getIns()->play(kSeEquip, false);
    if (heroForm == 1) equipEffect(hero, "ps_chg_equip_b.plist", engine::Vec2(15, 100));
    useSubArmor = !useSubArmor;
    hero->chgArmor(useSubArmor);
    if (auto* panel = dynamic_cast<LayerBattleInfo*>(layerChild(4, kTagBattleInfo))) panel->chgArmor(useSubArmor);
}

}  // namespace zr
