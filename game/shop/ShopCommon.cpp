/*
 * Gives the shop's files shared access to texts, sounds and the shop record, and passes the saved
 * hero's weapons and armours to a hero, doing nothing when that hero is null.
 */
#include "game/shop/ShopCommon.h"

#include <array>
#include <vector>

#include "game/actors/heroes/MyHero.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr::shop {
namespace {
std::vector<uint32_t> listOf(const std::array<uint32_t, 4>& parts) { return {parts.begin(), parts.end()}; }
}  // namespace

std::string localized(const std::string& key) { return zrutil::Util::getIns()->getLocalized(key); }

void playSe(int n) { Sound::getIns()->play(ESoundSe(n), false); }

// Falls back to a default record, so callers need no null check and may keep pointers into their
// own copy as long as it lives.
SDataShop shopCopy() {
    const SDataShop* record = CmUtil::getIns()->getDataShop(1);
    return record ? *record : SDataShop();
}

void giveHeroWeapons(MyHero* hero) {
    const SPlaydataHero& s = Playdata::getIns()->getPdata().hero;
    if (hero) hero->setPlaydataWeapon(s.weapon, s.weaponSub, listOf(s.partsWeapon), listOf(s.partsWeaponSub));
}

void giveHeroArmors(MyHero* hero) {
    const SPlaydataHero& s = Playdata::getIns()->getPdata().hero;
    if (hero) hero->setPlaydataArmor(s.armor, s.armorSub, listOf(s.partsArmor), listOf(s.partsArmorSub));
}

}  // namespace zr::shop
