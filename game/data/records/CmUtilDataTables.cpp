// Readers of the small record kinds: setting, shop, level table, element table and stage.

#include <string>

#include "engine/base/Log.h"
#include "game/data/records/CmUtil.h"
#include "game/data/records/DataXml.h"

namespace zr {

using namespace dataxml;

// Reads shop, level, element, stage and setting records into their structs. Each load by number
// asks for a root under a name such as "shop_no3" and leaves the struct alone if there is none;
// otherwise a fill method walks the blocks below it. Apart from the setting record, each fill
// starts with the common data. Lists are appended to, except the level table, which is rebuilt.
// Shop items are the one kind of entry that is checked, and one with an unusable price is logged
// and left out.
void CmUtil::getDataShopItem(const Element* list, std::vector<SDataShopItem>& items) {
    eachNamed(list, "item", [&](const Element* e) {
        SDataShopItem item;
        item.no = u32(e, "no");
        item.kind = EMoneyKind::Gold;
        readWord(e, "kind", item.kind);
        int64_t price = 0;
        // The bounds match the uint32_t price field, so the cast below cuts nothing off a value
        // within them; the 64-bit variable can hold that whole range.
        const NumberRead read = readNumber(e, "price", 0, UINT32_MAX, price);
        if (read == NumberRead::NotANumber || read == NumberRead::Clamped) {
            // A price the record does not state plainly sells nothing: neither for nothing nor for a guess.
            engine::logError("records", "shop item " + std::to_string(item.no) + " is not for sale: its price is not usable");
            // Leaves the lambda for this entry only, before the item is added.
            return;
        }
        item.price = static_cast<uint32_t>(price);
        if (const Element* condition = child(e, "condition")) {
            item.condition = {u32(condition, "level"), u32(condition, "quest"), u32(condition, "event")};
        }
        items.push_back(item);
    });
}

// Three limits two levels down, in setting and then max. If either block is missing, rec keeps its
// values.
void CmUtil::fillDataSetting(const Element* root, SDataSetting& rec) {
    if (const Element* max = child(child(root, "setting"), "max")) {
        rec.stage = u32(max, "stage");
        rec.quest = u32(max, "quest");
        rec.story = u32(max, "story");
    }
}

void CmUtil::fillDataShop(const Element* root, SDataShop& rec) {
    getDataCm(root, rec);
    const Element* shop = child(root, "shop");
    if (!shop) {
        return;
    }
    getDataShopItem(child(shop, "weapons"), rec.weapons);
    getDataShopItem(child(shop, "armors"), rec.armors);
    getDataShopItem(child(shop, "parts"), rec.parts);
    getDataShopItem(child(shop, "tools"), rec.tools);
    // Gacha entries are bare numbers, with neither price nor condition, so they bypass
    // getDataShopItem.
    eachNamed(child(child(shop, "gacha"), "parts"), "item",
              [&](const Element* e) { rec.gacha.parts.push_back(u32(e, "no")); });
}

void CmUtil::fillDataLevelup(const Element* root, SDataLevelup& rec) {
    getDataCm(root, rec);
    const Element* table = child(root, "levelup");
    if (!table) {
        return;
    }
    // The index in lv is the level itself, so the vector must be empty before level 0 goes in.
    rec.lv.clear();
    rec.lv.push_back({0});  // level 0 needs nothing
    // "lv1", "lv2", ... in a row; the first missing level ends the table.
    uint32_t level = 1;
    for (const Element* e = child(table, "lv1"); e;) {
        rec.lv.push_back({u32(e, "exp")});
        ++level;
        // The search only goes forward from the current element, so levels must stand in rising
        // order, though other elements may lie between. With lv1, lv2 and lv4 present, the table
        // holds levels 0 to 2.
        e = e->NextSiblingElement(("lv" + std::to_string(level)).c_str());
    }
}

// Collects pairs of element number and rate from the force block, without merging repeated
// numbers.
void CmUtil::fillDataElement(const Element* root, SDataElement& rec) {
    getDataCm(root, rec);
    eachNamed(child(child(root, "element"), "force"), "element",
              [&](const Element* e) { rec.force.push_back({u32(e, "no"), f32(e, "rate")}); });
}

void CmUtil::fillDataStage(const Element* root, SDataStage& rec) {
    getDataCm(root, rec);
    eachNamed(child(child(root, "stage"), "scroll"), "quest",
              [&](const Element* e) { rec.quest.push_back(u32(e, "no")); });
}

void CmUtil::getDataSetting(uint32_t no, SDataSetting& rec) {
    if (const Element* root = getDataRoot("setting_no" + std::to_string(no), no)) {
        fillDataSetting(root, rec);
    }
}

void CmUtil::getDataShop(uint32_t no, SDataShop& rec) {
    if (const Element* root = getDataRoot("shop_no" + std::to_string(no), no)) {
        fillDataShop(root, rec);
    }
}

void CmUtil::getDataLevelup(uint32_t no, SDataLevelup& rec) {
    if (const Element* root = getDataRoot("levelup_no" + std::to_string(no), no)) {
        fillDataLevelup(root, rec);
    }
}

void CmUtil::getDataElement(uint32_t no, SDataElement& rec) {
    if (const Element* root = getDataRoot("element_no" + std::to_string(no), no)) {
        fillDataElement(root, rec);
    }
}

void CmUtil::getDataStage(uint32_t no, SDataStage& rec) {
    if (const Element* root = getDataRoot("stage_no" + std::to_string(no), no)) {
        fillDataStage(root, rec);
    }
}

}  // namespace zr
