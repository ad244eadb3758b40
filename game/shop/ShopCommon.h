#pragma once
// What the shop, the equipment screen and the parts draw all reach for: texts of the device's language, the
// plain sound effects, a copy of the shop record, and the saved equipment handed to the shown hero.

#include <string>

#include "game/data/records/SDataTables.h"

namespace zr {

class MyHero;

namespace shop {

/// The text of key in the device's language.
std::string localized(const std::string& key);
/// Sound effect n, once.
void playSe(int n);
/// A copy of shop record 1 (empty when it is missing): the lists are read while other records load, and the
/// record cache may move what it holds.
SDataShop shopCopy();
/// Gives hero the saved main and sub weapons with their parts lists; nothing for null.
void giveHeroWeapons(MyHero* hero);
/// Gives hero the saved main and sub armours with their parts lists; nothing for null.
void giveHeroArmors(MyHero* hero);

}  // namespace shop
}  // namespace zr
