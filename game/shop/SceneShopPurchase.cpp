// The shop's purchases: selecting an entry, the quantity control, paying in gold or charge, and the two draw
// buttons with their checks.

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerListSelect.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/platform/Pif.h"
#include "game/shop/SceneShop.h"
#include "game/shop/gacha/SceneGacha.h"
#include "game/shop/windows/ItemIcons.h"
#include "game/shop/windows/LayerItemSelect.h"
#include "game/shop/windows/LayerItemStatus.h"
#include "game/shop/ShopCommon.h"

namespace zr {
namespace {
using shop::localized;
using shop::playSe;
using shop::shopCopy;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;

const Vec2 kMessageAt(600, 360), kBuyBarAt(866, 70), kItemStatusAt(850, 470);


// Returns the first entry with the number, or null. The pointer leads into the list passed in, so
// the caller's shop copy must outlive it.
const SDataShopItem* findEntry(const std::vector<SDataShopItem>& list, uint32_t no) {
    for (const SDataShopItem& entry : list)
        if (entry.no == no) return &entry;
    return nullptr;
}

// setEnabled stops the touches and setBright changes the look, so both are set together. A null
// node, such as a button already removed, is ignored.
void setButton(engine::Node* node, bool on) {
    if (auto* button = dynamic_cast<Widget*>(node)) {
        button->setEnabled(on);
        button->setBright(on);
    }
}
}  // namespace

// Checks and takes the money but makes no save call; the callers add the goods first and then
// save, so payment and goods are written together. With 500 gold a total of 500 is paid, while 501
// is refused with "text_no_gold" and leaves the balance unchanged.
ShopPayment payShop(EMoneyKind kind, uint64_t total) {
    Playdata* p = Playdata::getIns();
    if (kind != EMoneyKind::Gold && kind != EMoneyKind::Charge) return {false, ""};
    const bool gold = kind == EMoneyKind::Gold;
    const int32_t balance = gold ? p->getPdata().gold : p->getPdata().charge;
    // Balances stay below 2^31, so a covered total fits the setters' signed change.
    if (balance < 0 || total > static_cast<uint64_t>(balance)) return {false, gold ? "text_no_gold" : "text_no_charge"};
    // Narrowing is allowed only here, after the comparison has shown that the total is no larger
    // than a 32-bit signed balance.
    const int32_t change = -static_cast<int32_t>(total);
    if (gold ? !p->isGold(change) : !p->isCharge(change)) return {false, gold ? "text_no_gold" : "text_no_charge"};
    gold ? p->addGold(change) : p->addCharge(change);
    return {true, ""};
}

// Added at order 5, above the lists at 2 and the buy bar at 3.
void SceneShop::showMessage(const std::string& text) {
    if (LayerMsgWindow* window = LayerMsgWindow::createLayer(text, nullptr, ELayerMsgWindow::Yes, true,
                                                             engine::TextHAlignment::CENTER, kMessageAt))
        addChild(window, 5);
}

// The item and tool lists share this bar; the captured flag decides which purchase handler gets
// the answer.
void SceneShop::openBuyBar(bool tool) {
    LayerYesNo* bar = LayerYesNo::createLayer([this, tool](bool yes) { tool ? onBuyTool(yes) : onBuyItem(yes); },
                                              false, true, kBuyBarAt);
    if (!bar) return;
    bar->setTitle(localized("word_buy"), zr_pif::Pif::getIns()->getLocalized("word_cancel"));
    addChild(bar, 3);
}

// An open status window is replaced from its closing callback, otherwise the new one is added at
// once. The captured reference keeps the item alive until that callback has run, even if shownList
// changes meanwhile.
void SceneShop::showItemStatus(Item* item) {
    if (!item) return;
    engine::RefPtr<Item> held(item);
    if (auto* open = dynamic_cast<LayerItemStatus*>(getChildByTag(kTagItemStatus))) {
        open->setTag(engine::Node::INVALID_TAG);
        open->removeLayer(
            [this, held] {
                if (LayerItemStatus* window =
                        LayerItemStatus::createLayer(held.get(), false, EItemKind::None, kItemStatusAt))
                    addChild(window);
            },
            false);
    } else if (LayerItemStatus* window = LayerItemStatus::createLayer(item, true, EItemKind::None, kItemStatusAt)) {
        addChild(window);
    }
}

void SceneShop::onItemSelect(int b) {
    playSe(1);
    // A second tap on the selected entry offers the purchase; a tap on a different one falls
    // through and moves the selection.
    if (b == selectIndex) {
        openBuyBar(false);
        return;
    }
    if (b < 0 || static_cast<size_t>(b) >= shownList.size()) return;
    Item* item = shownList.at(static_cast<size_t>(b));
    // Has to be set before showSummary, which adds no button while nothing is selected.
    selectIndex = b;
    selectNo = item->getData().no;
    showSummary();
    const SDataShop shop = shopCopy();
    const EItemKind kind = itemKindOf(item);
    const SDataShopItem* entry = findEntry(kind == EItemKind::Weapon  ? shop.weapons
                                           : kind == EItemKind::Armor ? shop.armors
                                                                      : shop.parts,
                                           selectNo);
    // An item without a shop entry gets currency None, for which showPrice hides the price window.
    moneyKind = entry ? entry->kind : EMoneyKind::None;
    price = entry ? entry->price : 0;
    num = 1;
    showPrice(moneyKind, price, 1);
    // Only parts can be bought in numbers. With 9 owned the control goes up to 3, so a purchase
    // can't pass 12.
    if (kind == EItemKind::Parts) showNumber(kPartsMax - Playdata::getIns()->getParts(selectNo));
    showItemStatus(item);
}

// Rebuilds the control from scratch, so the number and the state of both arrows always start from
// 1. The quantity stays 1 even for a max of 0; a refusal then has to come from the purchase
// itself.
void SceneShop::showNumber(uint32_t max) {
    for (int tag : {kTagNumber, kTagUp, kTagDown}) removeChildByTag(tag);
    num = 1;
    Button* up = Button::create("ui_shop_up_off.png", "ui_shop_up_on.png", "ui_shop_up_dis.png",
                                Widget::TextureResType::PLIST);
    up->setPosition(Vec2(480, 50));
    up->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) onNumberUp();
    });
    numberMax = max;
    addChild(up, 3, kTagUp);
    // With a max of 0 or 1 there is nothing to count up to, and since the down arrow also starts
    // disabled, the control can't move.
    if (max == 0 || max == num) setButton(up, false);
    Button* down = Button::create("ui_shop_down_off.png", "ui_shop_down_on.png", "ui_shop_down_dis.png",
                                  Widget::TextureResType::PLIST);
    down->setPosition(Vec2(550, 50));
    down->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) onNumberDown();
    });
    addChild(down, 3, kTagDown);
    setButton(down, false);
    if (engine::Label* label = engine::Label::createWithTTF("", "GenEiGothicM-SemiBold.ttf", 35)) {
        label->setTextColor(engine::Color4B(255, 255, 255, 255));
        label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2));
        label->setAnchorPoint(Vec2(1, 0.5f));
        label->setPosition(Vec2(440, 50));
        addChild(label, 0, kTagNumber);
    }
    // The label was made with empty text, so it is filled here instead of waiting for the next
    // frame.
    updateNumber();
}

// Reaching the maximum disables this arrow, and any step up enables the other: with a maximum of
// 3, going from 2 to 3 leaves only down usable. The labels aren't touched here because sequence 0
// refreshes them every frame.
void SceneShop::onNumberUp() {
    playSe(1);
    if (num < numberMax) ++num;
    if (num == numberMax) setButton(getChildByTag(kTagUp), false);
    setButton(getChildByTag(kTagDown), true);
}

// The mirror of onNumberUp, with 1 as the lower end.
void SceneShop::onNumberDown() {
    playSe(1);
    if (num > 1) --num;
    if (num == 1) setButton(getChildByTag(kTagDown), false);
    setButton(getChildByTag(kTagUp), true);
}

// Looks the price up again in the shop record instead of using the displayed one. A refusal leaves
// everything open; after a yes the list closes whether or not the payment succeeded, and the next
// category press builds a new one from the changed save data.
void SceneShop::onBuyItem(bool yes) {
    if (!yes) return;
    Item* item = selectIndex >= 0 && static_cast<size_t>(selectIndex) < shownList.size()
                     ? shownList.at(static_cast<size_t>(selectIndex))
                     : nullptr;
    const SDataShop shop = shopCopy();
    const EItemKind kind = itemKindOf(item);
    const uint32_t no = item ? item->getData().no : 0;
    // The quantity control exists for parts only, so weapons and armours count as one whatever num
    // holds.
    const uint32_t count = kind == EItemKind::Parts ? num : 1;
    const SDataShopItem* entry = kind == EItemKind::Weapon  ? findEntry(shop.weapons, no)
                                 : kind == EItemKind::Armor ? findEntry(shop.armors, no)
                                 : kind == EItemKind::Parts ? findEntry(shop.parts, no)
                                                            : nullptr;
    // The product is formed in 64 bits: 3,000,000,000 times 2 stays 6,000,000,000, where 32 bits
    // would wrap to 1,705,032,704 and charge too little.
    const ShopPayment paid =
        entry ? payShop(entry->kind, static_cast<uint64_t>(entry->price) * count) : ShopPayment{false, ""};
    Playdata* p = Playdata::getIns();
    if (paid.paid) {
        playSe(49);
        if (kind == EItemKind::Weapon) p->addWeapon(no);
        else if (kind == EItemKind::Armor) p->addArmor(no);
        else p->addParts(no, count);
        p->save(false);
    } else {
        playSe(4);
        showMessage(paid.message.empty() ? "" : localized(paid.message));
    }
    if (auto* open = dynamic_cast<LayerItemSelect*>(getChildByTag(kTagItemSelect))) {
        open->setTag(engine::Node::INVALID_TAG);
        open->removeLayer({});
    }
    removeUI();
    updateMoney();
}

// Follows the same two taps as onItemSelect, but the row must first be translated by toolEntry
// because hidden tools take no row. An unknown row is logged and leaves the selection as it was.
void SceneShop::onToolSelect(int b) {
    playSe(1);
    if (b == selectIndex) {
        openBuyBar(true);
        return;
    }
    const SDataShop shop = shopCopy();
    const SDataShopItem* found = toolEntry(shop, b);
    if (!found) {
        engine::logWarn("SceneShop", "tool row " + std::to_string(b) + " names no entry of the shop's tools");
        return;
    }
    const SDataShopItem& entry = *found;
    selectIndex = b;
    moneyKind = entry.kind;
    selectNo = entry.no;
    price = entry.price;
    num = 1;
    showSummary();
    const uint32_t owned = Playdata::getIns()->getTool(entry.no);
    // The comparison comes first because the counts are unsigned: with 1 owned the maximum is 2,
    // but 4 owned would wrap to a huge number without it.
    showNumber(owned >= kToolMax ? 0 : kToolMax - owned);
    showPrice(moneyKind, price, num);
}

void SceneShop::onBuyTool(bool yes) {
    if (!yes) return;
    Playdata* p = Playdata::getIns();
    // Read before removeUI sets num back to 1.
    const uint32_t count = num;
    ShopPayment paid;
    const SDataShop shop = shopCopy();
    const SDataShopItem* entry = toolEntry(shop, selectIndex);
    if (!entry) {
        paid = {false, ""};
    } else if (entry->kind != EMoneyKind::Gold && entry->kind != EMoneyKind::Charge) {
        paid = {false, ""};
    } else if (!p->isTool(entry->no, static_cast<int32_t>(count))) {
        paid = {false, "text_no_stock"};
    } else {
        paid = payShop(entry->kind, static_cast<uint64_t>(entry->price) * count);
    }
    if (paid.paid) {
        playSe(49);
        p->addTool(entry->no, static_cast<int32_t>(count));
        p->save(false);
    } else {
        playSe(4);
        showMessage(paid.message.empty() ? "" : localized(paid.message));
    }
    if (auto* list = dynamic_cast<LayerListSelect*>(getChildByTag(kTagToolList))) {
        list->setTag(engine::Node::INVALID_TAG);
        list->removeLayer({});
    }
    removeUI();
    updateMoney();
}

// Goes from row to name to index in shop.tools. Both steps are checked, since the row may be -1
// for no selection and the shop copy passed in may be newer than the rows. The result points into
// that copy.
const SDataShopItem* SceneShop::toolEntry(const SDataShop& shop, int row) const {
    if (row < 0 || static_cast<size_t>(row) >= toolRowNames.size()) return nullptr;
    const int index = zrutil::Util::getIns()->stoi(toolRowNames[static_cast<size_t>(row)]);
    if (index < 0 || static_cast<size_t>(index) >= shop.tools.size()) return nullptr;
    return &shop.tools[static_cast<size_t>(index)];
}

// Stops at the first part below the limit; an empty draw list gives false.
bool SceneShop::checkGacha() const {
    const SDataShop shop = shopCopy();
    for (uint32_t no : shop.gacha.parts)
        if (Playdata::getIns()->getParts(no) < kPartsMax) return true;
    return false;
}

// Adds up the free room over the whole draw list. With owned counts of 11, 12 and 9 there are 1 +
// 0 + 3 = 4 draws left, so 4 passes and 12 fails.
bool SceneShop::checkGacha(uint32_t n) const {
    const SDataShop shop = shopCopy();
    uint64_t left = 0;
    // A part owned 12 times or more (an old save may hold more) has no draw left, never a wrapped count.
    for (uint32_t no : shop.gacha.parts) {
        const uint32_t owned = Playdata::getIns()->getParts(no);
        if (owned < kPartsMax) left += kPartsMax - owned;
    }
    return left >= n;
}

// Closes the open list and only asks; gold and remaining parts are checked once the answer is yes.
void SceneShop::onGoldGacha() {
    playSe(1);
    removeWindow();
    const std::string gold = localized("unit_gold");
    const std::string text =
        localized("text_use_gacha") + "\n\n" + localized("word_target") + "\n" + localized("word_parts") + "1" +
        localized("word_num") + "\n\n" + localized("word_gold_to_pay") + "\n" + std::to_string(kGachaPrice) + " " +
        gold + "\n\n" + localized("text_gold_now") + "\n" +
        std::to_string(static_cast<uint32_t>(Playdata::getIns()->getPdata().gold)) + " " + gold;
    if (LayerMsgWindow* window =
            LayerMsgWindow::createLayer(text, [this](bool yes) { onGoldGachaAnswer(yes); }, ELayerMsgWindow::YesNo,
                                        true, engine::TextHAlignment::CENTER, kMessageAt))
        addChild(window, 5);
}

void SceneShop::onGoldGachaAnswer(bool yes) {
    if (!yes) return;
    // The price is cast so that the comparison with the signed balance stays signed. 4,999 gold is
    // refused and 5,000 passes; no gold is taken in this handler.
    if (Playdata::getIns()->getPdata().gold < static_cast<int32_t>(kGachaPrice)) {
        playSe(4);
        showMessage(localized("text_no_gold"));
        return;
    }
    if (!checkGacha()) {
        playSe(4);
        showMessage(localized("text_no_gacha"));
        return;
    }
    playSe(49);
    // The draw scene is pushed, not swapped in, so the shop stays beneath it and comes back when
    // it is popped.
    engine::Director::getInstance()->pushScene(
        engine::TransitionFade::create(1.0f, SceneGacha::createScene(EGachaKind::Gold)));
}

void SceneShop::onFreeGacha() {
    playSe(1);
    removeWindow();
    const std::string text = localized("text_use_problem_gacha") + "\n\n" + localized("word_target") + "\n" +
                             localized("word_parts") + " 12" + localized("word_num") + "\n\n" +
                             localized("word_price") + "\n" + localized("word_free");
    if (LayerMsgWindow* window =
            LayerMsgWindow::createLayer(text, [this](bool yes) { onFreeGachaAnswer(yes); }, ELayerMsgWindow::YesNo,
                                        true, engine::TextHAlignment::CENTER, kMessageAt))
        addChild(window, 5);
}

void SceneShop::onFreeGachaAnswer(bool yes) {
    if (!yes) return;
    // The limit per part doubles as the number of draws here, so changing kPartsMax would also
    // change this check, while the 12 in the question's text is written separately.
    if (!checkGacha(kPartsMax)) {
        playSe(4);
        showMessage(localized("text_no_gacha_lack"));
        return;
    }
    playSe(49);
    engine::Director::getInstance()->pushScene(
        engine::TransitionFade::create(1.0f, SceneGacha::createScene(EGachaKind::Twelve)));
}

}  // namespace zr
