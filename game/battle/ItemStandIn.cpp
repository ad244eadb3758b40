/*
 * The three factories share one template that allocates a node, initialises it and autoreleases
 * it, and each then stores its record in the node's common data.
 */
#include "game/battle/ItemStandIn.h"

namespace zr {
namespace {

template <class T, class Record>
T* make(const Record& record) {
    T* item = new T();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    // Nothing here retains the node, so a caller that wants to keep it must retain it or add it to
    // a parent.
    item->autorelease();
    return item;
}

}  // namespace

Weapon* Weapon::createWeapon(const SDataWeapon& record, bool) {
    Weapon* item = make<Weapon>(record);
    if (item) item->data = record;
    return item;
}

Armor* Armor::createArmor(const SDataArmor& record, bool) {
    Armor* item = make<Armor>(record);
    if (item) item->data = record;
    return item;
}

Parts* Parts::createParts(const SDataParts& record, bool) {
    Parts* item = make<Parts>(record);
    if (item) item->data = record;
    return item;
}

}  // namespace zr
