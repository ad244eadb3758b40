#pragma once
// The picked-up equipment items as the result screen reads them, until the battle's own item nodes land:
// a node that carries its common record, told apart by its class. Only what the result screen uses.

#include "engine/scene/Node.h"
#include "game/data/records/SDataItem.h"

namespace zr {

/// An item node: its common record (number first).
class Item : public engine::Node {
public:
    /// The item's common record.
    const SDataItem& getData() const { return data; }

protected:
    SDataItem data;
};

/// A weapon item.
class Weapon : public Item {
public:
    /// A weapon node of the record (secret: shown as a placeholder; not drawn here).
    static Weapon* createWeapon(const SDataWeapon& record, bool secret);
};

/// An armour item.
class Armor : public Item {
public:
    /// An armour node of the record.
    static Armor* createArmor(const SDataArmor& record, bool secret);
};

/// A parts item.
class Parts : public Item {
public:
    /// A parts node of the record.
    static Parts* createParts(const SDataParts& record, bool secret);
};

}  // namespace zr
