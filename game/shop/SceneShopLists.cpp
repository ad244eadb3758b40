// The shop's category lists: what each category offers, the item choice window and the tool list, and the
// resets between them.

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/items/Armor.h"
#include "game/actors/items/Parts.h"
#include "game/actors/items/Tool.h"
#include "game/actors/items/Weapon.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/common/ui/LayerListSelect.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/shop/SceneShop.h"
#include "game/shop/windows/LayerItemSelect.h"
#include "game/shop/windows/LayerItemStatus.h"
#include "game/shop/windows/LayerItemSummary.h"
#include "game/shop/ShopCommon.h"

namespace zr {
namespace {
using shop::localized;
using shop::playSe;
using shop::shopCopy;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;

// Shared by the item choice window, the tool list and the summary window, so the summary appears
// exactly where the list it replaces was.
const Vec2 kListAt(370, 370);


// The anchor picks which edge of the text stays at the given point: with x anchor 1 a longer
// number grows to the left. Returns null, and the row simply lacks that text, when the label can't
// be made.
engine::Label* rowLabel(engine::Node* row, const std::string& text, const std::string& font, float size,
                        const Vec2& anchor, const Vec2& at, int tag) {
    engine::Label* label = engine::Label::createWithTTF(text, font, size);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(0, 0, 0, 255));
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    row->addChild(label, 0, tag);
    return label;
}
}  // namespace

// Collects the entries that can still be bought as item nodes and passes them to showItemSelect;
// with none left, the shopkeeper says so instead. An entry is skipped when its condition fails,
// its data record is missing or the player already owns as much as allowed.
void SceneShop::onCategory(EItemKind kind, engine::Ref* sender) {
    if (auto* button = dynamic_cast<Widget*>(sender)) {
        button->setEnabled(false);
        // The button rests for half a second so that a quick second tap can't start another list
        // change. The reference held by the callback keeps the button alive until it is enabled
        // again.
        engine::RefPtr<Widget> held(button);
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                           engine::CallFunc::create([held] { held->setEnabled(true); })));
    }
    playSe(1);
    selectMode = kind;
    removeUI();
    // The list reference below points into this local copy, so the copy has to live until the loop
    // is done.
    const SDataShop shop = shopCopy();
    Playdata* p = Playdata::getIns();
    CmUtil* data = CmUtil::getIns();
    engine::Vector<Item> nodes;
    // Every kind other than Weapon and Armor ends up with the parts list, here and in the branches
    // of the loop.
    const std::vector<SDataShopItem>& list =
        kind == EItemKind::Weapon ? shop.weapons : kind == EItemKind::Armor ? shop.armors : shop.parts;
    for (const SDataShopItem& entry : list) {
        if (!isConditionEnable(entry.condition)) continue;
        Item* node = nullptr;
        if (kind == EItemKind::Weapon) {
            const SDataWeapon* record = data->getDataWeapon(entry.no);
            if (record && !p->isWeapon(entry.no)) node = Weapon::createWeapon(*record, false);
        } else if (kind == EItemKind::Armor) {
            const SDataArmor* record = data->getDataArmor(entry.no);
            if (record && !p->isArmor(entry.no)) node = Armor::createArmor(*record, false);
        } else {
            const SDataParts* record = data->getDataParts(entry.no);
            // Parts stay on offer until the limit is reached: with 11 owned the part is listed,
            // with 12 it is left out. Weapons and armours disappear after a single purchase.
            if (record && p->getParts(entry.no) < kPartsMax) node = Parts::createParts(*record, false);
        }
        if (node) nodes.pushBack(node);
    }
    if (!nodes.empty()) {
        showItemSelect(nodes);
        return;
    }
    closeEmptyCategory(kind == EItemKind::Weapon  ? "text_shop_serif_no_weapon"
                       : kind == EItemKind::Armor ? "text_shop_serif_no_armor"
                                                  : "text_shop_serif_no_parts");
}

// Closes the previous category's list first, so that its entries can't be tapped while the balloon
// says that there is nothing to sell.
void SceneShop::closeEmptyCategory(const std::string& key) {
    removeWindow();
    showBalloon({key});
}

void SceneShop::onTools(engine::Ref* sender) {
    if (auto* button = dynamic_cast<Widget*>(sender)) {
        button->setEnabled(false);
        engine::RefPtr<Widget> held(button);
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                           engine::CallFunc::create([held] { held->setEnabled(true); })));
    }
    playSe(1);
    selectMode = EItemKind::Tool;
    removeUI();
    // An open list has to go before the tool list comes, so showToolList is passed as the closing
    // callback. The tag is cleared beforehand so that later look-ups don't find the closing
    // window. Without an open list the tool list is built directly.
    if (auto* open = dynamic_cast<LayerItemSelect*>(getChildByTag(kTagItemSelect))) {
        open->setTag(engine::Node::INVALID_TAG);
        open->removeLayer([this] { showToolList(); });
    } else if (auto* list = dynamic_cast<LayerListSelect*>(getChildByTag(kTagToolList))) {
        list->setTag(engine::Node::INVALID_TAG);
        list->removeLayer([this] { showToolList(); });
    } else {
        showToolList();
    }
}

// Hidden entries make row numbers differ from indexes in shop.tools, so each row is named after
// its index. With tools 0, 1 and 2 and a failed condition on 1, the rows are named "0" and "2"; a
// tap on row 1 then leads toolEntry to tools[2].
void SceneShop::showToolList() {
    const SDataShop shop = shopCopy();
    Playdata* p = Playdata::getIns();
    engine::Vector<engine::Node> rows;
    // Names of an earlier list would shift the mapping from rows to tools, so they go before the
    // first row is added.
    toolRowNames.clear();
    for (size_t i = 0; i < shop.tools.size(); ++i) {
        const SDataShopItem& entry = shop.tools[i];
        if (!isConditionEnable(entry.condition)) continue;
        const SDataTool* record = CmUtil::getIns()->getDataTool(entry.no);
        // A tool without a data record still gets a row, filled from a default record, unlike the
        // other categories, which drop such entries.
        const SDataTool tool = record ? *record : SDataTool();
        engine::Node* row = engine::Node::create();
        row->setName(std::to_string(i));
        // Stays 0 when there is no icon, and the texts then start at x 30. With an icon 100 wide
        // the icon is placed at x 70 and the texts start at 130.
        float iconWidth = 0;
        if (Tool* made = Tool::createTool(tool)) {
            if (engine::Sprite* icon = zrutil::Util::getIns()->getSprite(made->getIconFileName())) {
                iconWidth = icon->getContentSize().width;
                icon->setPosition(Vec2(iconWidth / 2 + 20, 0));
                row->addChild(icon);
            }
        }
        if (engine::Label* name = rowLabel(row, localized(tool.name), dialog::kFontGothic, 30, Vec2(0, 1),
                                           Vec2(iconWidth + 30, 55), engine::Node::INVALID_TAG)) {
            name->setDimensions(260, 80);
            name->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
        }
        rowLabel(row, std::to_string(p->getTool(entry.no)) + localized("text_item_stock"), dialog::kFontGothic, 20,
                 Vec2(1, 0.5f), Vec2(390, -20), kTagStock);
        rowLabel(row, localized("text_one_price"), dialog::kFontGothic, 20, Vec2(0, 0.5f), Vec2(iconWidth + 30, -45),
                 engine::Node::INVALID_TAG);
        std::string unit = std::to_string(entry.price);
        // Only gold and charge add a unit; for another currency the bare number is shown.
        if (entry.kind == EMoneyKind::Gold) unit += " " + localized("unit_gold");
        else if (entry.kind == EMoneyKind::Charge) unit += " " + localized("unit_charge") + " ";
        rowLabel(row, unit, dialog::kFontRounded, 20, Vec2(1, 0.5f), Vec2(390, -45), engine::Node::INVALID_TAG);
        rows.pushBack(row);
        // Must be added together with the row, because toolEntry uses the tapped row's number as
        // the index here.
        toolRowNames.push_back(row->getName());
    }
    if (rows.empty()) {
        closeEmptyCategory("text_shop_serif_no_tool");
        return;
    }
    // No tag is passed to addChild, so finding the list by kTagToolList depends on the tag the
    // layer already carries.
    if (LayerListSelect* list = LayerListSelect::createLayer(
            rows, [this](int b) { onToolSelect(b); }, "ui_cm_list_1", kListAt, true))
        addChild(list, 2);
}

// Setting selectIndex to -1 makes the next tap on an entry count as a first tap again, which
// selects rather than offers to buy. The list window itself stays open.
void SceneShop::removeUI() {
    num = 1;
    selectIndex = -1;
    showPrice(EMoneyKind::None, 0, 1);
    for (int tag : {kTagSummary, kTagSummaryWindow, kTagNumber, kTagUp, kTagDown}) removeChildByTag(tag);
    if (auto* status = dynamic_cast<LayerItemStatus*>(getChildByTag(kTagItemStatus))) {
        status->setTag(engine::Node::INVALID_TAG);
        status->removeLayer({}, true);
    }
}

void SceneShop::removeWindow() {
    removeUI();
    if (auto* open = dynamic_cast<LayerItemSelect*>(getChildByTag(kTagItemSelect))) {
        // onSummary may have hidden the window behind the summary, so it is shown again before it
        // closes.
        open->setVisible(true);
        open->setTag(engine::Node::INVALID_TAG);
        open->removeLayer({});
    } else if (auto* list = dynamic_cast<LayerListSelect*>(getChildByTag(kTagToolList))) {
        list->setTag(engine::Node::INVALID_TAG);
        list->removeLayer({});
    }
}

void SceneShop::showItemSelect(const engine::Vector<Item>& items) {
    removeUI();
    // The closing callback may run after the caller's vector is gone, so it captures a copy of its
    // own, which keeps the items retained.
    engine::Vector<Item> kept = items;
    if (auto* open = dynamic_cast<LayerItemSelect*>(getChildByTag(kTagItemSelect))) {
        open->setVisible(true);
        // Out of the tag's way at once, so that the next look-up finds the new window.
        open->setTag(engine::Node::INVALID_TAG);
        open->removeLayer([this, kept] { showItemSelectWindow(kept); });
    } else if (auto* list = dynamic_cast<LayerListSelect*>(getChildByTag(kTagToolList))) {
        list->setTag(engine::Node::INVALID_TAG);
        list->removeLayer([this, kept] { showItemSelectWindow(kept); });
    } else {
        showItemSelectWindow(items);
    }
}

void SceneShop::showItemSelectWindow(const engine::Vector<Item>& items) {
    // onItemSelect uses the window's answer as an index into shownList, so both must hold the same
    // items in the same order.
    shownList = items;
    if (LayerItemSelect* window =
            LayerItemSelect::createLayer(items, -1, [this](int b) { onItemSelect(b); }, false, kListAt, true))
        addChild(window, 2);
}

// Does nothing while the button is already there, so choosing another entry keeps it. Callers must
// set selectIndex first, since a negative one also returns early.
void SceneShop::showSummary() {
    if (getChildByTag(kTagSummary) || selectIndex < 0) return;
    Button* button = Button::create("ui_utility_select_off.png", "ui_utility_select_on.png",
                                    "ui_utility_select_dis.png", Widget::TextureResType::PLIST);
    button->setTitleColor(engine::Color3B(255, 255, 255));
    button->setTitleFontName(dialog::kFontGothic);
    button->setTitleFontSize(32);
    button->setTitleText(localized("word_summary"));
    // Starts below the bottom edge, at y -40 for a button 80 high, and the action at the end
    // slides it up to y 50 in 0.2 seconds.
    button->setPosition(Vec2(250, -button->getContentSize().height / 2));
    button->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) onSummary();
    });
    addChild(button, 3, kTagSummary);
    button->runAction(engine::EaseInOut::create(engine::MoveTo::create(0.2f, Vec2(250, 50)), 0.5f));
}

// Whether the summary window exists is the only toggle state. The caption names what the next
// press brings back, and the item window is hidden rather than closed, so the selection survives.
void SceneShop::onSummary() {
    playSe(1);
    auto* button = dynamic_cast<Button*>(getChildByTag(kTagSummary));
    engine::Node* list = getChildByTag(kTagItemSelect);
    if (getChildByTag(kTagSummaryWindow)) {
        removeChildByTag(kTagSummaryWindow);
        if (button) button->setTitleText(localized("word_summary"));
        if (list) list->setVisible(true);
        return;
    }
    if (LayerItemSummary* window = LayerItemSummary::createLayer(selectMode, selectNo, kListAt)) addChild(window, 2);
    if (button) button->setTitleText(localized("word_list"));
    if (list) list->setVisible(false);
}

}  // namespace zr
