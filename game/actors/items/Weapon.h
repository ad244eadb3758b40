#pragma once
// A weapon shown as its icon (or, for an item not identified yet, the secret frame).

#include "game/actors/items/Item.h"

namespace zr {

/// A weapon icon.
class Weapon : public Item {
public:
    /// A weapon icon (autoreleased); null when init fails.
    static Weapon* createWeapon(const SDataWeapon& data, bool secret);
    /// Loads the "weapon" sheet and builds the icon (the secret frame with secret).
    bool init(const SDataWeapon& data, bool secret);
    /// "weapon_icon_no" + number + ".png" (never the secret frame).
    std::string getIconFileName() const override;
    /// The weapon's own record copy.
    SDataWeapon& getData() { return dataWeapon; }
    /// The item's update.
    void update(float dt) override;

private:
    SDataWeapon dataWeapon;
};

}  // namespace zr
