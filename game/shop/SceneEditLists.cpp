// The equipment screen's lists: the choice window on owned weapons, armours or parts, the status windows
// beside it, equipping and slotting the tapped entry, the remove and summary buttons, and opening a slot.

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/heroes/MyHero.h"
#include "game/actors/items/Armor.h"
#include "game/actors/items/Parts.h"
#include "game/actors/items/Weapon.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/shop/SceneEdit.h"
#include "game/shop/windows/ItemIcons.h"
#include "game/shop/windows/LayerItemSelect.h"
#include "game/shop/windows/LayerItemStatus.h"
#include "game/shop/windows/LayerItemSummary.h"
#include "game/shop/windows/LayerStatus.h"
#include "game/shop/ShopCommon.h"

namespace zr {
namespace {
using shop::giveHeroArmors;
using shop::giveHeroWeapons;
using shop::localized;
using shop::playSe;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;

const Vec2 kListAt(370, 370), kItemStatusAt(850, 470), kMessageAt(600, 360);


// Gives null for an index outside the list. The value -1, which selectParts stores when the tapped
// slot's part is not listed, counts as no selection, so callers can pass selectIndex unchecked.
Item* entryAt(const engine::Vector<Item>& items, int index) {
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items.at(static_cast<size_t>(index)) : nullptr;
}

}  // namespace

void SceneEdit::setItemStr(Item* item, const std::string& text) {
    if (!item) return;
    engine::Label* label = engine::Label::createWithTTF(text, dialog::kFontGothic, 40);
    if (!label) return;
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    const engine::Size size = item->getContentSize();
    // Measured from the icon's top right corner: on an icon of 160 by 160 the letter is centred at
    // (105, 95).
    label->setPosition(Vec2(size.width - 55, size.height - 65));
    item->addChild(label);
}

void SceneEdit::onChooseWeapon(engine::Ref*, Widget::TouchEventType type) {
    if (type == Widget::TouchEventType::ENDED) openEquipmentList(EItemKind::Weapon);
}

void SceneEdit::onChooseArmor(engine::Ref*, Widget::TouchEventType type) {
    if (type == Widget::TouchEventType::ENDED) openEquipmentList(EItemKind::Armor);
}

// Works as a toggle. selectMode is 0 with no list open, 1 for weapons, 2 for armours and 3 for
// parts; asking for the mode that is already open closes the list, and another mode rebuilds it in
// place.
void SceneEdit::openEquipmentList(EItemKind kind) {
    // Tested before the sound and before autoLock, so a tap during the lock leaves no trace.
    if (lock) return;
    playSe(1);
    autoLock();
    const bool weapon = kind == EItemKind::Weapon;
    const int mode = weapon ? 1 : 2;
    if (selectMode == mode) {
        closeList();
        return;
    }
    selectMode = mode;
    // Clears the slot kind left by an earlier parts list, because the status windows made below
    // are handed slotKind.
    slotKind = EItemKind::None;
    for (int tag : {kTagRemove, kTagSummary, kTagSummaryWindow}) removeChildByTag(tag);
    const SPlaydataBody& save = Playdata::getIns()->getPdata();
    const uint32_t main = weapon ? save.hero.weapon : save.hero.armor;
    const uint32_t sub = weapon ? save.hero.weaponSub : save.hero.armorSub;
    const uint32_t viewed = weapon ? getViewWeaponNo() : getViewArmorNo();
    engine::Vector<Item> list;
    for (uint32_t no : weapon ? save.weapons : save.armors) {
        Item* node = makeItemIcon(kind, no);
        if (!node) continue;
        if (no == main) setItemStr(node, "M");
        if (no == sub) setItemStr(node, "S");
        if (no == viewed) {
            // The size before pushBack is the index this icon is about to get. It counts icons,
            // not owned numbers: if the first of three weapons gives no icon and the third is the
            // viewed one, selectIndex becomes 1, not 2.
            selectIndex = static_cast<int>(list.size());
            selectNo = no;
        }
        list.pushBack(node);
    }
    updateItemSelect(list);
    // Must follow updateItemSelect. If the hero's status window is still up, that call has already
    // arranged for the item window to replace it, and this one then returns at once.
    updateItemStatus(list);
    showSummary();
    runCloseSubWeapon();
    runCloseSubArmor();
}

// Closes the list and reopens the two sub panels that opening a list had closed. Code that calls
// removeSelectWindow directly, as selectParts does, leaves the panels to its own caller.
void SceneEdit::closeList() {
    removeSelectWindow();
    runOpenSubWeapon();
    runOpenSubArmor();
}

void SceneEdit::showItemSelectWindow(const engine::Vector<Item>& items) {
    // onEntry receives only an index, so the list behind the window is kept here to turn that
    // index back into an item.
    shownList = items;
    if (auto* status = dynamic_cast<LayerStatus*>(getChildByTag(kTagHeroStatus))) {
        // The lambda needs its own copy, since items may refer to a local list of the caller that
        // is gone when the callback runs.
        engine::Vector<Item> kept = items;
        status->removeLayer(
            [this, kept] {
                // selectIndex is read when the callback runs, not when it is set up, so an entry
                // chosen in between is the one shown. With -1 no item window appears.
                if (Item* entry = entryAt(kept, selectIndex))
                    if (LayerItemStatus* window = LayerItemStatus::createLayer(entry, true, slotKind, kItemStatusAt))
                        addChild(window, 0);
            },
            true);
    }
    if (LayerItemSelect* window = LayerItemSelect::createLayer(
            items, selectIndex, [this](int index) { onEntry(index); }, selectMode == 3, kListAt, true))
        addChild(window, 0);
}

// Swaps the list window. An open one is taken away first and its successor is made in the removal
// callback; until then shownList still belongs to the old window.
void SceneEdit::updateItemSelect(const engine::Vector<Item>& items) {
    if (auto* open = dynamic_cast<LayerItemSelect*>(getChildByTag(kTagItemSelect))) {
        // onSummary may have hidden the list behind the summary window, so it is made visible
        // again before it leaves.
        open->setVisible(true);
        // The window leaves its parent; take it out of the tag's way at once, so that the next look-up
        // finds the new one.
        open->setTag(engine::Node::INVALID_TAG);
        engine::Vector<Item> kept = items;
        open->removeLayer([this, kept] { showItemSelectWindow(kept); });
        return;
    }
    showItemSelectWindow(items);
}

// Shows the selected entry in the item status window, replacing one that is open. Does nothing
// while the hero's status window is up, because showItemSelectWindow then brings in the item
// window itself.
void SceneEdit::updateItemStatus(const engine::Vector<Item>& items) {
    if (getChildByTag(kTagHeroStatus)) return;
    Item* entry = entryAt(items, selectIndex);
    // The reference held by the lambda keeps the icon alive until the old window has gone, even if
    // its list is dropped first.
    engine::RefPtr<Item> held(entry);
    // Copied so that the new window gets the slot kind of this call, even if another slot is
    // tapped before the callback runs.
    const EItemKind kind = slotKind;
    if (auto* open = dynamic_cast<LayerItemStatus*>(getChildByTag(kTagItemStatus))) {
        // Without the tag, a second call during the removal no longer finds the leaving window and
        // cannot remove it twice.
        open->setTag(engine::Node::INVALID_TAG);
        open->removeLayer(
            [this, held, kind] {
                if (held)
                    if (LayerItemStatus* window = LayerItemStatus::createLayer(held.get(), true, kind, kItemStatusAt))
                        addChild(window, 0);
            },
            true);
        return;
    }
    if (entry)
        if (LayerItemStatus* window = LayerItemStatus::createLayer(entry, true, kind, kItemStatusAt))
            addChild(window, 0);
}

// Takes down the list with its status window, buttons and summary, then brings the hero's status
// back. slotKind and slotIndex keep their values; the zero in selectMode is what makes the next
// tap open a list instead of closing one.
void SceneEdit::removeSelectWindow() {
    selectMode = 0;
    for (int tag : {kTagSummaryWindow, kTagSummary, kTagRemove}) removeChildByTag(tag);
    if (auto* status = dynamic_cast<LayerItemStatus*>(getChildByTag(kTagItemStatus))) {
        status->setTag(engine::Node::INVALID_TAG);
        status->removeLayer({}, true);
    }
    if (auto* open = dynamic_cast<LayerItemSelect*>(getChildByTag(kTagItemSelect))) {
        open->setVisible(true);
        open->setTag(engine::Node::INVALID_TAG);
        // The hero's status waits for the list's removal callback; with no list open it is shown
        // directly by the last line.
        open->removeLayer([this] { showHeroStatus(true); });
        return;
    }
    showHeroStatus(true);
}

// The first tap on an entry selects and previews it; a second tap on the same entry equips it. The
// index refers to shownList.
void SceneEdit::onEntry(int index) {
    Item* entry = entryAt(shownList, index);
    if (index != selectIndex) {
        playSe(1);
        selectIndex = index;
        selectNo = entry ? entry->getData().no : 0;
        // Creates the summary button if the list opened with nothing selected, as happens for an
        // empty slot.
        showSummary();
        const EItemKind kind = slotKind;
        engine::RefPtr<Item> held(entry);
        if (auto* open = dynamic_cast<LayerItemStatus*>(getChildByTag(kTagItemStatus))) {
            open->setTag(engine::Node::INVALID_TAG);
            open->removeLayer(
                [this, held, kind] {
                    if (LayerItemStatus* window = LayerItemStatus::createLayer(held.get(), false, kind, kItemStatusAt))
                        addChild(window, 0);
                },
                false);
        } else if (LayerItemStatus* window = LayerItemStatus::createLayer(entry, true, kind, kItemStatusAt)) {
            addChild(window, 0);
        }
        return;
    }
    Playdata* playdata = Playdata::getIns();
    const EItemKind kind = itemKindOf(entry);
    if (kind == EItemKind::Parts) {
        const uint32_t no = entry->getData().no;
        // With getParts at 3 and nothing from spareParts the part is refused; with getParts at 1
        // the second test is not reached. The refusal returns before autoLock and closeList, so
        // the list stays open for another choice.
        if (playdata->getParts(no) >= 2 && !playdata->spareParts(no)) {
            showPartsOver();
            return;
        }
    }
    autoLock();
    switch (kind) {
        case EItemKind::Weapon:
            equipWeapon(entry->getData().no);
            break;
        case EItemKind::Armor:
            equipArmor(entry->getData().no);
            break;
        case EItemKind::Parts:
            equipPart(entry->getData().no);
            break;
        default:
            playSe(2);
            break;
    }
    // Reached after each case, so the list also closes when equipWeapon or equipArmor found the
    // item already worn and changed nothing.
    closeList();
}

// Taking the other set's item swaps main and sub; both sets then start with empty slots.
void SceneEdit::assignToSet(EItemKind kind, uint32_t no, bool toSub) {
    Playdata* p = Playdata::getIns();
    const SPlaydataHero& s = p->getPdata().hero;
    const bool weapon = kind == EItemKind::Weapon;
    // Both numbers are copied before a setter runs, so the swap below still works with the old
    // values while the save changes.
    const uint32_t main = weapon ? s.weapon : s.armor;
    const uint32_t sub = weapon ? s.weaponSub : s.armorSub;
    auto setMain = [&](uint32_t n) { weapon ? p->setWeapon(n) : p->setArmor(n); };
    auto setSub = [&](uint32_t n) { weapon ? p->setWeaponSub(n) : p->setArmorSub(n); };
    // With main 5 and sub 8, putting 5 into sub makes main 8 and sub 5 and clears both sets'
    // parts. Putting 9 into sub leaves main 5 and its parts alone and clears only the sub set.
    if (toSub) {
        if (no == main) {
            p->clearParts(kind);
            setMain(sub);
        }
        p->clearPartsSub(kind);
        setSub(no);
    } else {
        if (no == sub) {
            p->clearPartsSub(kind);
            setSub(main);
        }
        p->clearParts(kind);
        setMain(no);
    }
}

void SceneEdit::equipWeapon(uint32_t no) {
    // Leaving here matters for more than the sound: assignToSet would empty the slots of an item
    // that is already worn.
    if (no == getViewWeaponNo()) {
        playSe(1);
        return;
    }
    playSe(72);
    if (auto* name = dynamic_cast<engine::Label*>(getChildByTag(kTagWeaponName))) {
        const SDataWeapon* record = CmUtil::getIns()->getDataWeapon(no);
        name->setString(record ? localized(record->name) : std::string());
    }
    // The save is changed first, then the hero is brought up to date, and the slot display comes
    // last because assignToSet has emptied at least one set of slots.
    assignToSet(EItemKind::Weapon, no, viewSubWeapon);
    MyHero* hero = getMyHero();
    giveHeroWeapons(hero);
    if (hero) hero->chgWeapon(viewSubWeapon);
    updateSlot();
}

void SceneEdit::equipArmor(uint32_t no) {
    if (no == getViewArmorNo()) {
        playSe(1);
        return;
    }
    playSe(72);
    if (auto* name = dynamic_cast<engine::Label*>(getChildByTag(kTagArmorName))) {
        const SDataArmor* record = CmUtil::getIns()->getDataArmor(no);
        name->setString(record ? localized(record->name) : std::string());
    }
    assignToSet(EItemKind::Armor, no, viewSubArmor);
    MyHero* hero = getMyHero();
    giveHeroArmors(hero);
    if (hero) hero->chgArmor(viewSubArmor);
    updateSlot();
}

void SceneEdit::equipPart(uint32_t no) {
    playSe(73);
    // A negative tag means there is no slot widget to light up; the part is still stored below.
    const int slotTag = getSlotTag(slotKind, slotIndex);
    if (auto* slot = slotTag < 0 ? nullptr : dynamic_cast<Widget*>(getChildByTag(slotTag))) {
        slot->setBright(true);
        if (engine::ParticleSystem* circuit = engine::ParticleSystem::create("ps_circuit.plist")) {
            // The effect removes itself when it has finished, so no pointer to it is kept.
            circuit->setAutoRemoveOnFinish(true);
            circuit->setPosition(slot->getPosition() + Vec2(0, 5));
            addChild(circuit, 4);
        }
    }
    Playdata* p = Playdata::getIns();
    MyHero* hero = getMyHero();
    const auto slot = static_cast<uint32_t>(slotIndex);
    // Picks the main or sub set by what is on view for this slot's kind, so the part goes into the
    // set the player is looking at.
    const bool sub = viewFlag(slotKind);
    if (slotKind == EItemKind::Armor) {
        sub ? p->setPartsSub(no, EItemKind::Armor, slot) : p->setParts(no, EItemKind::Armor, slot);
        giveHeroArmors(hero);
    } else {
        sub ? p->setPartsSub(no, EItemKind::Weapon, slot) : p->setParts(no, EItemKind::Weapon, slot);
        giveHeroWeapons(hero);
    }
    if (hero) hero->updateParameter(viewSubWeapon, viewSubArmor, sub);
    removeChildByTag(kTagRemove);
    updateSlot();
}

// Handles a tap on an open slot. The buttons are set before selectParts on purpose: a second tap
// on the same slot closes the list there, and removeSelectWindow then takes these buttons away
// again.
void SceneEdit::onOpenSlot(EItemKind kind, int slot, uint32_t partNo) {
    autoLock();
    if (partNo != 0) {
        showRemovePartsBtn(kind, slot, viewFlag(kind));
        showSummary();
    } else {
        removeChildByTag(kTagRemove);
        removeChildByTag(kTagSummary);
    }
    // True means a parts list is now open and the sub panels must make room; false means the tap
    // closed it and they come back.
    if (selectParts(kind, slot)) {
        runCloseSubWeapon();
        runCloseSubArmor();
    } else {
        runOpenSubWeapon();
        runOpenSubArmor();
    }
}

bool SceneEdit::selectParts(EItemKind kind, int slot) {
    playSe(1);
    // Mode, kind and slot must all match to count as a second tap. Tapping another slot with the
    // parts list open rebuilds the list for that slot.
    if (selectMode == 3 && slotKind == kind && slotIndex == slot) {
        removeSelectWindow();
        return false;
    }
    selectMode = 3;
    removeChildByTag(kTagSummaryWindow);
    slotKind = kind;
    slotIndex = slot;
    // Starts with no selection, so an empty slot opens the list with no entry marked and no item
    // status window.
    selectIndex = -1;
    // Slots 0 to 3 can hold a part; a higher index is treated as empty without asking for its
    // contents.
    const uint32_t inSlot = slot < 4 ? getSlotPartsNo(kind, slot) : 0;
    engine::Vector<Item> list;
    for (const auto& [no, count] : Playdata::getIns()->getPdata().parts) {
        // A part may remain in the save with a count of zero, and such an entry gets no icon.
        if (count < 1) continue;
        Item* node = makeItemIcon(EItemKind::Parts, no);
        if (!node) continue;
        if (count > 1) {
            if (engine::Label* label = engine::Label::createWithTTF("x" + std::to_string(count), "vegur_regular.ttf", 40)) {
                label->setTextColor(engine::Color4B(255, 255, 255, 255));
                label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2));
                // With this anchor the position is the label's lower right corner: on an icon of
                // 100 by 100 it lies at (50, -50).
                label->setAnchorPoint(Vec2(1, 0));
                const engine::Size size = node->getContentSize();
                label->setPosition(Vec2(size.width / 2, -size.height / 2));
                node->addChild(label, 100);
            }
        }
        if (no == inSlot) {
            selectIndex = static_cast<int>(list.size());
            selectNo = no;
        }
        list.pushBack(node);
    }
    updateItemSelect(list);
    updateItemStatus(list);
    return true;
}

engine::ui::Widget* SceneEdit::makeSlideButton(int tag, float x) {
    Button* button = Button::create("ui_utility_select_off.png", "ui_utility_select_on.png",
                                    "ui_utility_select_dis.png", Widget::TextureResType::PLIST);
    button->setTitleFontName(dialog::kFontGothic);
    button->setTitleFontSize(32);
    button->setTitleColor(engine::Color3B(255, 255, 255));
    // Starts just below the screen's lower edge: a button 80 high is centred at -40, so its top
    // touches 0, and it then slides up to 50 in 0.2 seconds.
    button->setPosition(Vec2(x, -button->getContentSize().height / 2));
    addChild(button, 1, tag);
    button->runAction(engine::EaseInOut::create(engine::MoveTo::create(0.2f, Vec2(x, 50)), 0.5f));
    return button;
}

void SceneEdit::showRemovePartsBtn(EItemKind kind, int slot, bool sub) {
    // The range test guards the array reads below, and an existing button is left as it is.
    if (getChildByTag(kTagRemove) || slot < 0 || slot > 3) return;
    const SPlaydataHero& s = Playdata::getIns()->getPdata().hero;
    const auto i = static_cast<size_t>(slot);
    const uint32_t held = kind == EItemKind::Weapon ? (sub ? s.partsWeaponSub[i] : s.partsWeapon[i])
                                                    : (sub ? s.partsArmorSub[i] : s.partsArmor[i]);
    if (held == 0) return;
    auto* button = static_cast<Button*>(makeSlideButton(kTagRemove, 470));
    button->setTitleText(localized("word_remove"));
    // The button stays bound to this slot until it is removed, whatever slot is tapped meanwhile.
    button->addTouchEventListener([this, kind, slot, sub](engine::Ref*, Widget::TouchEventType type) {
        // The lock is tested here because onRemove itself does not test it before acting.
        if (type == Widget::TouchEventType::ENDED && !lock) onRemove(kind, slot, sub);
    });
}

void SceneEdit::onRemove(EItemKind kind, int slot, bool sub) {
    playSe(1);
    autoLock();
    const int slotTag = getSlotTag(kind, slot);
    if (auto* button = slotTag < 0 ? nullptr : dynamic_cast<Widget*>(getChildByTag(slotTag))) button->setBright(false);
    Playdata* p = Playdata::getIns();
    const auto i = static_cast<uint32_t>(slot);
    // Part number 0 empties the slot. This comes before the hero is given its items again, so that
    // the hero's values are worked out without the part.
    sub ? p->setPartsSub(0, kind, i) : p->setParts(0, kind, i);
    MyHero* hero = getMyHero();
    kind == EItemKind::Armor ? giveHeroArmors(hero) : giveHeroWeapons(hero);
    if (hero) hero->updateParameter(viewSubWeapon, viewSubArmor, sub);
    closeList();
}

// Also resets an existing button: onSummary switches its caption while the summary is open, and a
// new selection must start from the summary caption. A new button is made only when an entry is
// selected.
void SceneEdit::showSummary() {
    if (auto* button = dynamic_cast<Button*>(getChildByTag(kTagSummary))) {
        button->setTitleText(localized("word_summary"));
        return;
    }
    if (selectIndex < 0) return;
    auto* button = static_cast<Button*>(makeSlideButton(kTagSummary, 250));
    button->setTitleText(localized("word_summary"));
    button->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED && !lock) onSummary();
    });
}

// Switches between list and summary, taking the presence of the summary window as the current
// state. The list is only hidden, so its selection survives the way back.
void SceneEdit::onSummary() {
    playSe(1);
    auto* button = dynamic_cast<Button*>(getChildByTag(kTagSummary));
    engine::Node* list = getChildByTag(kTagItemSelect);
    if (!getChildByTag(kTagSummaryWindow)) {
        // The cast ties selectMode to the enum: its values 1, 2 and 3 must stay equal to the item
        // kinds for weapon, armour and parts.
        if (LayerItemSummary* window = LayerItemSummary::createLayer(EItemKind(selectMode), selectNo, kListAt))
            addChild(window, 2);
        if (button) button->setTitleText(localized("word_list"));
        if (list) list->setVisible(false);
    } else {
        removeChildByTag(kTagSummaryWindow);
        if (button) button->setTitleText(localized("word_summary"));
        if (list) list->setVisible(true);
    }
}

void SceneEdit::showPartsOver() {
    if (LayerMsgWindow* window = LayerMsgWindow::createLayer(localized("text_can_not_use_parts"), nullptr,
                                                             ELayerMsgWindow::Yes, true,
                                                             engine::TextHAlignment::CENTER, kMessageAt))
        addChild(window, 3);
}

// The slot's index is ignored, because a purchase adds a slot to the item as a whole. The list is
// closed before the question appears.
void SceneEdit::onLockedSlot(EItemKind kind, int) {
    autoLock();
    closeList();
    showOpenPartsSlot(kind, viewFlag(kind));
}

void SceneEdit::showOpenPartsSlot(EItemKind kind, bool sub) {
    if (getChildByTag(kTagMessage)) return;
    const SPlaydataBody& save = Playdata::getIns()->getPdata();
    const uint32_t item = kind == EItemKind::Weapon ? (sub ? save.hero.weaponSub : save.hero.weapon)
                                                    : (sub ? save.hero.armorSub : save.hero.armor);
    std::string name;
    if (kind == EItemKind::Weapon) {
        if (const SDataWeapon* record = CmUtil::getIns()->getDataWeapon(item)) name = record->name;
    } else if (const SDataArmor* record = CmUtil::getIns()->getDataArmor(item)) {
        name = record->name;
    }
    // An item without a record or a name, such as an empty set may have, gets no question and so
    // cannot be charged for.
    if (name.empty()) return;
    const std::string gold = localized("unit_gold");
    const std::string text = localized("text_open_parts_slot") + "\n\n" + localized("word_target") + "\n" +
                             localized(name) + "\n\n" + localized("word_gold_to_pay") + "\n" +
                             std::to_string(kSlotPrice) + " " + gold + "\n\n" + localized("text_gold_now") + "\n" +
                             std::to_string(save.gold) + " " + gold;
    if (LayerMsgWindow* window = LayerMsgWindow::createLayer(
            text, [this, kind, item](bool yes) { openSlotAnswer(kind, item, yes); }, ELayerMsgWindow::YesNo, true,
            engine::TextHAlignment::CENTER, kMessageAt))
        addChild(window, 3);
}

void SceneEdit::openSlotAnswer(EItemKind kind, uint32_t item, bool yes) {
    if (!yes) return;
    Playdata* p = Playdata::getIns();
    // Gold is checked when the answer comes, not when the question is put. Having exactly
    // kSlotPrice is enough and leaves zero.
    if (p->getPdata().gold < kSlotPrice) {
        playSe(4);
        if (LayerMsgWindow* window = LayerMsgWindow::createLayer(localized("text_no_gold"), nullptr,
                                                                 ELayerMsgWindow::Yes, true,
                                                                 engine::TextHAlignment::CENTER, kMessageAt))
            addChild(window, 3);
        return;
    }
    playSe(49);
    p->addGold(-kSlotPrice);
    kind == EItemKind::Weapon ? p->addWeaponSlot(item) : p->addArmorSlot(item);
    // Saved after both the payment and the new slot are in place, so that one save holds the two
    // together.
    p->save(false);
    updateSlot();
}

}  // namespace zr
