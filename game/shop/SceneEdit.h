#pragma once
// The equipment screen: the hero on a slowly drifting space background beside its status window, the lists
// of owned weapons and armours (a first tap shows an entry's numbers, a second equips it), a main and a sub
// item of each with a switch between them, four parts slots under each (fill, empty, or open one for gold),
// and a summary of the highlighted entry. The first visit explains the parameters; after that the screen
// asks the player to take a sub weapon and a sub armour when two or more are owned and none is set.

#include <cstdint>

#include "engine/base/Vector.h"
#include "engine/ui/Widget.h"
#include "game/actors/items/Item.h"
#include "game/app/SceneBase.h"
#include "game/data/save/PlaydataBody.h"

namespace zr {

class MyHero;

/// The equipment screen scene.
class SceneEdit : public SceneBase {
public:
    /// The scene pattern: an engine scene holding a new equipment screen; the empty scene when init fails.
    static engine::Scene* createScene();
    /// Loads the screen's sprite sheet.
    SceneEdit();
    /// Unloads the screen's sprite sheet.
    ~SceneEdit() override;

    /// Builds the screen; false only when the scene base's init fails.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    /// The base machine, then the visit sequence.
    void update(float dt) override;

    /// The visit sequence: the parameter page on the first visit, then the sub-item notices.
    void seqInit(float dt);
    /// Opens the next sub-item notice when one is due; true when it did.
    bool showInfo();
    /// Rebuilds the eight slot buttons for the viewed items.
    void updateSlot();
    /// Locks every touch for 0.6 s.
    void autoLock();
    /// Enables (false) or disables (true) the slot, choose, remove and summary buttons.
    void lockBtn(bool locked);
    /// Closes the hero status window and opens the choice window (with the item status of the highlight).
    void showItemSelectWindow(const engine::Vector<Item>& items);
    /// Replaces an open choice window, or opens one.
    void updateItemSelect(const engine::Vector<Item>& items);
    /// Replaces the item status window with one for the highlighted entry (while no hero window is shown).
    void updateItemStatus(const engine::Vector<Item>& items);
    /// Closes the list and its windows and brings the hero status window back.
    void removeSelectWindow();
    /// Opens, rebuilds or closes the parts list of slot i of kind; true when a list is open afterwards.
    bool selectParts(EItemKind kind, int slot);
    /// Shows the remove button bound to slot i of kind (main or sub list), unless one is shown or it is empty.
    void showRemovePartsBtn(EItemKind kind, int slot, bool sub);
    /// Shows (or resets the title of) the summary button.
    void showSummary();
    /// Says that every copy of the part is in use.
    void showPartsOver();
    /// Offers to open one more slot of the viewed weapon or armour for 3000 gold.
    void showOpenPartsSlot(EItemKind kind, bool sub);
    /// Marks an item node of the list ("M" main, "S" sub).
    void setItemStr(Item* item, const std::string& text);
    /// Slides the weapon's "Main"/"Sub" label and switch button in.
    void runOpenSubWeapon();
    /// Slides them out.
    void runCloseSubWeapon();
    /// Slides the armour's label and switch button in.
    void runOpenSubArmor();
    /// Slides them out.
    void runCloseSubArmor();

    /// The viewed weapon (sub or main).
    uint32_t getViewWeaponNo() const;
    /// The viewed armour (sub or main).
    uint32_t getViewArmorNo() const;
    /// Open slots of the viewed weapon (a sub weapon has half of its count, rounded down).
    uint32_t getViewWeaponSlot() const;
    /// Open slots of the viewed armour.
    uint32_t getViewArmorSlot() const;
    /// The part in slot i of the viewed weapon (kind 1) or armour (kind 2); 0 for other kinds or slots.
    uint32_t getSlotPartsNo(EItemKind kind, int slot) const;
    /// Node tag of slot i of kind; -1 outside 0..3.
    static int getSlotTag(EItemKind kind, int slot);
    /// The hero on the screen.
    MyHero* getMyHero() const;

    // Handlers of the screen's buttons and of the choice window.
    void onChooseWeapon(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onChooseArmor(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onSwitchWeapon(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onSwitchArmor(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// The choice window's answer: highlight, or equip the highlighted entry.
    void onEntry(int index);

    int selectIndex = 0;       ///< highlighted entry of the shown list; -1 none
    uint32_t selectNo = 0;     ///< item number of the highlighted entry
    int selectMode = 0;        ///< open list: 0 none, 1 weapons, 2 armours, 3 parts
    EItemKind slotKind = EItemKind::None;  ///< kind whose slot the parts list fills
    int slotIndex = 0;         ///< slot 0..3 the parts list fills
    bool lock = false;         ///< every touch is ignored while set
    bool viewSubWeapon = false;
    bool viewSubArmor = false;
    bool parameterLocked = false;  ///< the first-visit parameter page cannot be closed yet

    static constexpr int kTagHero = 6002, kTagWeaponName = 6003, kTagArmorName = 6004, kTagWeaponMain = 6005,
                         kTagArmorMain = 6006, kTagChooseWeapon = 6007, kTagSwitchWeapon = 6008,
                         kTagChooseArmor = 6009, kTagSwitchArmor = 6010, kTagRemove = 6011, kTagSummary = 6012,
                         kTagWeaponSlot = 6013, kTagArmorSlot = 6017;
    static constexpr int kTagHeroStatus = 13001, kTagItemSelect = 18001, kTagItemStatus = 20001,
                         kTagSummaryWindow = 37001, kTagMessage = 36001, kTagParameter = 34001;
    static constexpr int kSlotPrice = 3000;   ///< gold an opened slot costs
    static constexpr int kActionLock = 6101;  ///< the input lock's release
    static constexpr uint32_t kFlagParameterSeen = 30;

private:
    void onOpenSlot(EItemKind kind, int slot, uint32_t partNo);
    void onLockedSlot(EItemKind kind, int slot);
    void onRemove(EItemKind kind, int slot, bool sub);
    void onSummary();
    /// Opens (or, when it is open, closes) the list of owned weapons or armours.
    void openEquipmentList(EItemKind kind);
    void closeList();
    /// Puts item no of kind (weapon or armour) into the sub set or the main set of the save data.
    void assignToSet(EItemKind kind, uint32_t no, bool toSub);
    void equipWeapon(uint32_t no);
    void equipArmor(uint32_t no);
    void equipPart(uint32_t no);
    void showHeroStatus(bool animate);
    void addSlotButtons(EItemKind kind);
    engine::ui::Widget* makeSlideButton(int tag, float x);
    void openSlotAnswer(EItemKind kind, uint32_t item, bool yes);
    bool viewFlag(EItemKind kind) const { return kind == EItemKind::Armor ? viewSubArmor : viewSubWeapon; }

    engine::Vector<Item> shownList;  // the list the choice window shows
};

}  // namespace zr
