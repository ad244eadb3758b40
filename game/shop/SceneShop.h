#pragma once
// The shop: the hero and the shopkeeper on their shadows, four category buttons that open the weapons,
// armours, parts or tools on offer (a first tap shows an entry's numbers and price, a second offers to buy
// it), a quantity control for parts and tools, the gold balance refreshed every frame, and two buttons that
// push the parts draw over the shop. The shop's files are downloaded first; a failed download locks every
// button and leads back to the stage map.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/text/Label.h"
#include "engine/ui/Widget.h"
#include "game/actors/items/Item.h"
#include "game/app/SceneBase.h"
#include "game/data/loading/LayerLoading.h"
#include "game/data/records/SDataTables.h"
#include "game/data/save/PlaydataBody.h"

namespace zr {

/// The outcome of a payment: paid, or refused with the message key to show ("" when the entry is unusable).
struct ShopPayment {
    bool paid = false;
    std::string message;
};

/// Takes total from the balance of kind when the balance covers it; the total is never narrowed first, so a
/// total beyond every balance is refused rather than wrapped.
ShopPayment payShop(EMoneyKind kind, uint64_t total);

/// The shopkeeper's line for a roll of 1..100: the keys of one balloon; empty for 19 and more.
std::vector<std::string> shopSerifKeys(int roll);

/// The shop scene.
class SceneShop : public SceneBase {
public:
    /// The scene pattern: an engine scene holding a new shop; the empty scene when init fails.
    static engine::Scene* createScene();
    /// Loads the shop's sprite sheet.
    SceneShop();
    /// Unloads the shop's sprite sheet.
    ~SceneShop() override;

    /// Builds the screen; false only when the scene base's init fails.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    /// The base machine, then the label refresh of sequence 0.
    void update(float dt) override;

    /// Sequence 0: refreshes the gold, quantity and total-price labels every frame.
    void seqInit(float dt);
    /// Sequence 1: only turns its step into waiting.
    void seqNext(float dt);
    /// The gold label (made on the first call).
    void updateMoney();
    /// The quantity label, when the quantity control is shown.
    void updateNumber();
    /// The total-price label, when the total-price window was made.
    void updatePrice();
    /// Shows the total-price window for kind (hides it for kind None).
    void showPrice(EMoneyKind kind, uint32_t price, uint32_t num);
    /// Whether an offer's condition holds for the save data.
    bool isConditionEnable(const SDataShopItemCondition& condition) const;
    /// Resets the selection, closes the open list and opens the item choice window on items.
    void showItemSelect(const engine::Vector<Item>& items);
    /// Opens the item choice window on items at once.
    void showItemSelectWindow(const engine::Vector<Item>& items);
    /// Builds and opens the tool list (or says the empty-list line).
    void showToolList();
    /// Adds the summary toggle button when an entry is selected.
    void showSummary();
    /// Resets the selection and removes its displays and windows.
    void removeUI();
    /// removeUI, then closes the open list window.
    void removeWindow();
    /// Disables (true) or enables (false) the menu bar and the six buttons.
    void lockBtn(bool lock);
    /// Builds the quantity control for a largest quantity max; the quantity becomes 1.
    void showNumber(uint32_t max);
    /// Whether some part of the draw list is owned fewer than 12 times.
    bool checkGacha() const;
    /// Whether the draws left over the draw list (12 minus each owned count) are at least n.
    bool checkGacha(uint32_t n) const;
    /// Opens the shopkeeper's balloon with the lines of keys, replacing an open one.
    void showBalloon(const std::vector<std::string>& keys);

    // Handlers of the buttons and windows.
    /// A category button (weapon, armour or parts) pressed.
    void onCategory(EItemKind kind, engine::Ref* sender);
    /// The tool button pressed.
    void onTools(engine::Ref* sender);
    /// The item choice window's answer: entry b tapped.
    void onItemSelect(int b);
    /// The tool list's answer: row b tapped.
    void onToolSelect(int b);
    /// The buy bar's answer for an item.
    void onBuyItem(bool yes);
    /// The buy bar's answer for a tool.
    void onBuyTool(bool yes);
    /// The quantity buttons.
    void onNumberUp();
    void onNumberDown();
    /// The gold draw button and its question's answer.
    void onGoldGacha();
    void onGoldGachaAnswer(bool yes);
    /// The twelve-part draw button and its question's answer.
    void onFreeGacha();
    void onFreeGachaAnswer(bool yes);
    /// The loading layer's result.
    void onLoaded(ELayerLoadingResult result);

    /// The items the open item choice window shows.
    const engine::Vector<Item>& getShownList() const { return shownList; }

    int selectIndex = -1;                       ///< selected entry of the open list; -1 none
    uint32_t selectNo = 0;                      ///< item number of the selected entry
    uint32_t price = 0;                         ///< unit price of the selected entry
    uint32_t num = 1;                           ///< chosen quantity
    EItemKind selectMode = EItemKind::None;     ///< category last opened
    EMoneyKind moneyKind = EMoneyKind::None;    ///< currency of the selected entry
    int lastSerif = 0;                          ///< the shopkeeper's roll at the opening
    uint32_t numberMax = 0;                     ///< largest quantity of the quantity control
    std::vector<std::string> toolRowNames;      ///< the tool list's row names: each entry's index in the tools

    static constexpr int kTagHero = 7000, kTagKeeper = 7001, kTagWeapon = 7002, kTagArmor = 7003,
                         kTagParts = 7004, kTagTool = 7005, kTagGoldGacha = 7008, kTagFreeGacha = 7009,
                         kTagSummary = 7010, kTagPriceCaption = 7011, kTagPrice = 7012, kTagGold = 7013,
                         kTagUp = 7015, kTagDown = 7016, kTagNumber = 7017, kTagStock = 7018,
                         kTagPriceWindow = 7019;
    static constexpr int kTagItemSelect = 18001, kTagItemStatus = 20001, kTagSummaryWindow = 37001,
                         kTagToolList = 40001, kTagBalloon = 28001, kTagShadow = 29001, kTagMenu = 16001;
    static constexpr uint32_t kGachaPrice = 5000;  ///< gold one draw costs
    static constexpr uint32_t kPartsMax = 12;      ///< copies of a part one can own
    static constexpr uint32_t kToolMax = 3;        ///< copies of a tool one can own

private:
    engine::ui::Widget* makeButton(const std::string& off, const std::string& on, const engine::Vec2& at, int tag);
    void showMessage(const std::string& text);
    void openBuyBar(bool tool);
    void onSummary();
    void closeEmptyCategory(const std::string& key);
    void showItemStatus(Item* item);
    const SDataShopItem* toolEntry(const SDataShop& shop, int row) const;
    engine::Label* makeLabel(const std::string& text, float size, bool white, const engine::Vec2& anchor,
                             const engine::Vec2& at, int tag);

    engine::Vector<Item> shownList;  // the list the item choice window shows
};

}  // namespace zr
