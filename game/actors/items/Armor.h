#pragma once
// An armour shown as its icon (or, for an item not identified yet, the secret frame).

#include "game/actors/items/Item.h"

namespace zr {

/// A armour icon.
class Armor : public Item {
public:
    /// A armour icon (autoreleased); null when init fails.
    static Armor* createArmor(const SDataArmor& data, bool secret);
    /// Loads the "armor" sheet and builds the icon (the secret frame with secret).
    bool init(const SDataArmor& data, bool secret);
    /// "armor_icon_no" + number + ".png" (never the secret frame).
    std::string getIconFileName() const override;
    /// The armour's own record copy.
    SDataArmor& getData() { return dataArmor; }
    /// The item's update.
    void update(float dt) override;

private:
    SDataArmor dataArmor;
};

}  // namespace zr
