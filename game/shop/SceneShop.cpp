/*
 * Builds and runs the shop's front scene, where the hero and the shopkeeper stand beside the
 * category and gacha buttons. init creates the picture, starts the loading layer and lets the
 * shopkeeper speak; the loader answers through onLoaded, which either livens up the buttons or
 * locks them and leads back to the stage. On each update, seq picks a handler and step tells it
 * whether there is work, which is how the money, number and price labels are refreshed. Widgets
 * are found again by tag instead of through stored pointers, so tags must stay distinct within a
 * parent.
 */
#include "game/shop/SceneShop.h"

#include <memory>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/WeakRef.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/actors/enemies/GEnemy.h"
#include "game/actors/heroes/MyHero.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/events/LayerBalloon.h"
#include "game/platform/Pif.h"
#include "game/scenes/menu/LayerMenu.h"
#include "game/scenes/stage/SceneStage.h"
#include "game/shop/ShopCommon.h"

namespace zr {
namespace {
using shop::localized;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;

constexpr const char* kSheetPlist = "ui_shop.plist";
constexpr const char* kSheetTexture = "ui_shop.pvr.ccz";


// The keys of the shopkeeper's lines 1 to 18, by how many sub-keys each has (0: one bare key).
constexpr int kSerifParts[18] = {0, 0, 0, 0, 2, 3, 2, 0, 2, 0, 2, 0, 3, 3, 3, 2, 2, 0};
}  // namespace

// Turns a roll into text keys, one per balloon line. Roll 5 reads kSerifParts[4], which is 2, and
// gives text_shop_serif_5_1 and text_shop_serif_5_2; roll 1 gives the bare text_shop_serif_1. From
// 19 up the result is empty and the shopkeeper stays silent.
std::vector<std::string> shopSerifKeys(int roll) {
    if (roll < 1 || roll > 18) return {};
    const std::string base = "text_shop_serif_" + std::to_string(roll);
    const int parts = kSerifParts[roll - 1];
    if (parts == 0) return {base};
    std::vector<std::string> keys;
    for (int i = 1; i <= parts; ++i) keys.push_back(base + "_" + std::to_string(i));
    return keys;
}

engine::Scene* SceneShop::createScene() { return createSceneOf<SceneShop>(); }

// The sheet is registered here because init makes its buttons from frame names, which must be
// known by then. The destructor drops the frames again.
SceneShop::SceneShop() { engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist, kSheetTexture); }

SceneShop::~SceneShop() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheetPlist); }

engine::ui::Widget* SceneShop::makeButton(const std::string& off, const std::string& on, const Vec2& at, int tag) {
    // The pressed picture also serves as the disabled one, so a button locked by lockBtn looks
    // held down.
    Button* button = Button::create(off, on, on, Widget::TextureResType::PLIST);
    button->setPosition(at);
    addChild(button, 0, tag);
    return button;
}

// The tag decides whether a label can be changed later; fixed captions pass INVALID_TAG. Returns
// null if the label could not be created.
engine::Label* SceneShop::makeLabel(const std::string& text, float size, bool white, const Vec2& anchor,
                                    const Vec2& at, int tag) {
    engine::Label* label = engine::Label::createWithTTF(text, dialog::kFontGothic, size);
    if (!label) return nullptr;
    label->setTextColor(white ? engine::Color4B(255, 255, 255, 255) : engine::Color4B(0, 0, 0, 255));
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    addChild(label, 0, tag);
    return label;
}

bool SceneShop::init() {
    if (!SceneBase::init()) return false;
    viewTouch(true);
    if (engine::Sprite* background = zrutil::Util::getIns()->getSprite("ui_shop_bg.png")) {
        background->setPosition(Vec2(568, 320));
        layerZ0->addChild(background);
    }
    if (LayerMenu* bar = LayerMenu::createLayer(EMenuKindShop)) layerZ2->addChild(bar);

    LayerShadow* shadows = LayerShadow::createLayer();
    // Shadows lie at -1, beneath the actors at 0. The layer is made before them so that each can
    // be added to it as it appears.
    if (shadows) addChild(shadows, -1, kTagShadow);
    const SDataHero* heroRecord = CmUtil::getIns()->getDataHero(1);
    // A missing record falls back to a default one, so the hero is still attempted; only a failed
    // creation leaves the scene without him. The shopkeeper is treated the same way.
    const SDataHero heroData = heroRecord ? *heroRecord : SDataHero();
    if (MyHero* hero = MyHero::createMyHero(heroData, Playdata::getIns()->getPdata().hero)) {
        hero->setDirection(EDirection::Right);
        hero->idle(false);
        hero->setPosition(Vec2(250, 150));
        addChild(hero, 0, kTagHero);
        if (shadows) shadows->add(hero);
    } else {
        engine::logWarn("SceneShop", "the hero could not be made; the shop shows no hero");
    }
    const SDataEnemy* keeperRecord = CmUtil::getIns()->getDataEnemy(1020);
    const SDataEnemy keeperData = keeperRecord ? *keeperRecord : SDataEnemy();
    if (GEnemy* keeper = GEnemy::createGEnemy(keeperData)) {
        keeper->setPosition(Vec2(450, 150));
        keeper->idle(false);
        keeper->setDirection(EDirection::Left);
        addChild(keeper, 0, kTagKeeper);
        if (shadows) shadows->add(keeper);
    } else {
        engine::logWarn("SceneShop", "the shopkeeper could not be made; the shop shows none");
    }

    SVariables variables;
    variables.num2 = 1;
    if (LayerLoading* loading = LayerLoading::createLayer(
            ELayerLoadingShop, [this](ELayerLoadingResult result) { onLoaded(result); }, &variables))
        layerZ2->addChild(loading, 1);

    // Passes on only the end of a touch, so pressing down or sliding off a button starts nothing.
    // The action is copied into the listener and outlives this function.
    auto listen = [](Widget* button, std::function<void(engine::Ref*)> act) {
        button->addTouchEventListener([act](engine::Ref* sender, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) act(sender);
        });
    };
    listen(makeButton("ui_shop_weapon_off.png", "ui_shop_weapon_on.png", Vec2(640, 180), kTagWeapon),
           [this](engine::Ref* s) { onCategory(EItemKind::Weapon, s); });
    listen(makeButton("ui_shop_armor_off.png", "ui_shop_armor_on.png", Vec2(720, 180), kTagArmor),
           [this](engine::Ref* s) { onCategory(EItemKind::Armor, s); });
    listen(makeButton("ui_shop_parts_off.png", "ui_shop_parts_on.png", Vec2(800, 180), kTagParts),
           [this](engine::Ref* s) { onCategory(EItemKind::Parts, s); });
    listen(makeButton("ui_shop_tool_off.png", "ui_shop_tool_on.png", Vec2(880, 180), kTagTool),
           [this](engine::Ref* s) { onTools(s); });
    Widget* gold = makeButton("ui_shop_gacha_off.png", "ui_shop_gacha_on.png", Vec2(1030, 180), kTagGoldGacha);
    listen(gold, [this](engine::Ref*) { onGoldGacha(); });
    // Stacks the second gacha button on the first: with pictures 100 high its centre is at 290,
    // which leaves a gap of 10 between them.
    const float freeY = 180 + gold->getContentSize().height + 10;
    Widget* free = makeButton("ui_shop_gacha_cache_off.png", "ui_shop_gacha_cache_on.png", Vec2(1030, freeY),
                              kTagFreeGacha);
    listen(free, [this](engine::Ref*) { onFreeGacha(); });
    auto caption = [](Widget* button, const std::string& first, const std::string& second) {
        engine::Label* label = engine::Label::createWithTTF(localized(first) + "\n" + localized(second),
                                                            dialog::kFontGothic, 30);
        if (!label) return;
        label->setLineHeight(30);
        label->setTextColor(engine::Color4B(255, 255, 255, 255));
        label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        const engine::Size size = button->getContentSize();
        label->setPosition(Vec2(size.width / 2 + 30, size.height / 2 + 5));
        // As a child of the button the caption moves and scales with it, and its position is
        // measured from the button's own corner.
        button->addChild(label);
    };
    caption(gold, "word_gold", "word_gacha");
    caption(free, "word_toll", "word_gacha");

    if (engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail.png", engine::Size(340, 40))) {
        // The window is 340 wide around 760, so it spans 590 to 930; the caption starting at 600
        // and the amount ending at 920 each sit 10 inside.
        window->setPosition(Vec2(760, 290));
        addChild(window);
    }
    makeLabel(localized("word_get_gold"), 25, false, Vec2(0, 0.5f), Vec2(600, 290), engine::Node::INVALID_TAG);

    // The range is far wider than the 18 lines, so on most visits no balloon appears.
    lastSerif = zrutil::Util::getIns()->getRandInt(1, 100);
    showBalloon(shopSerifKeys(lastSerif));
    return true;
}

void SceneShop::onEnter() { SceneBase::onEnter(); }
void SceneShop::onExit() { SceneBase::onExit(); }

void SceneShop::update(float dt) {
    SceneBase::update(dt);
    if (seq == 0) seqInit(dt);
    else if (seq == 1) seqNext(dt);
}

void SceneShop::seqInit(float) {
    // The labels are refreshed on each update for as long as step stays 0, so changed gold or
    // counts show up without a separate call.
    if (step != 0) return;
    updateMoney();
    updateNumber();
    updatePrice();
}

void SceneShop::seqNext(float) {
    // Moving step to -1 makes later updates in this state do nothing.
    if (step == 0) step = -1;
}

void SceneShop::showBalloon(const std::vector<std::string>& keys) {
    // The old balloon goes before the keys are looked at, so an empty list serves to silence the
    // shopkeeper.
    removeChildByTag(kTagBalloon);
    if (keys.empty()) return;
    std::vector<std::string> lines;
    for (const std::string& key : keys) lines.push_back(localized(key));
    // The callback closes the balloon it belongs to, even when another one has taken the tag meanwhile.
    auto handle = std::make_shared<engine::WeakRef<LayerBalloon>>();
    // The lambda has to exist before the balloon does, so it shares a handle that is filled in
    // afterwards. A weak reference keeps the balloon from being held alive by its own callback.
    LayerBalloon* balloon = LayerBalloon::createLayer(
        lines,
        [handle] {
            if (LayerBalloon* self = handle->get()) self->removeLayer({}, true);
        },
        Vec2(450, 420), 0.5f, EDirection::Down, true, kTagBalloon);
    if (!balloon) return;
    *handle = engine::WeakRef<LayerBalloon>(balloon);
    addChild(balloon, 0, kTagBalloon);
}

// Creates the label on the first call and only replaces its text later. updateNumber and
// updatePrice, by contrast, change a label only if it is already there.
void SceneShop::updateMoney() {
    const std::string text =
        std::to_string(static_cast<uint32_t>(Playdata::getIns()->getPdata().gold)) + " " + localized("unit_gold");
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kTagGold))) label->setString(text);
    else makeLabel(text, 30, false, Vec2(1, 0.5f), Vec2(920, 290), kTagGold);
}

void SceneShop::updateNumber() {
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kTagNumber)))
        label->setString(std::to_string(num) + localized("word_num"));
}

namespace {
std::string priceText(EMoneyKind kind, uint32_t price, uint32_t num) {
    // Printed from the 64-bit product: the label never shows a wrapped total.
    const uint64_t total = static_cast<uint64_t>(price) * num;
    if (kind == EMoneyKind::Gold) return std::to_string(total) + " " + localized("unit_gold");
    if (kind == EMoneyKind::Charge) return std::to_string(total) + " " + localized("unit_charge");
    return "";
}
}  // namespace

void SceneShop::updatePrice() {
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kTagPrice)))
        label->setString(priceText(moneyKind, price, num));
}

// Kind None hides the three price nodes instead of removing them, so the next call can simply show
// them again.
void SceneShop::showPrice(EMoneyKind kind, uint32_t unit, uint32_t count) {
    if (kind == EMoneyKind::None) {
        for (int tag : {kTagPriceWindow, kTagPriceCaption, kTagPrice})
            if (engine::Node* node = getChildByTag(tag)) node->setVisible(false);
        return;
    }
    if (engine::Node* window = getChildByTag(kTagPriceWindow)) {
        window->setVisible(true);
    } else if (engine::Scale9Sprite* made = dialog::makeWindow("ui_utility_window_detail.png", engine::Size(340, 40))) {
        made->setPosition(Vec2(760, 250));
        addChild(made, 0, kTagPriceWindow);
    }
    if (engine::Node* caption = getChildByTag(kTagPriceCaption)) caption->setVisible(true);
    else makeLabel(localized("word_total_price"), 25, false, Vec2(0, 0.5f), Vec2(600, 250), kTagPriceCaption);
    // The arguments shape the text only when the label is first made. An existing label is just
    // made visible, and its text follows the members through updatePrice.
    if (engine::Node* value = getChildByTag(kTagPrice)) value->setVisible(true);
    else makeLabel(priceText(kind, unit, count), 30, false, Vec2(1, 0.5f), Vec2(920, 250), kTagPrice);
}

// All three demands must hold. The hero's level may equal the required one, and a quest or event
// of 0 means that there is no such demand.
bool SceneShop::isConditionEnable(const SDataShopItemCondition& condition) const {
    Playdata* p = Playdata::getIns();
    if (condition.level > p->getPdata().hero.level) return false;
    if (condition.quest != 0 && p->getQuestClear(condition.quest) == 0) return false;
    if (condition.event == 0) return true;
    return Playdata::existIns() && Playdata::getEventFlag(EEventFlag(static_cast<int32_t>(condition.event)));
}

void SceneShop::lockBtn(bool lock) {
    // The menu bar sits in layerZ2 while the shop's buttons are children of the scene itself,
    // hence the two look-ups. Widgets that do not exist are skipped.
    if (auto* bar = dynamic_cast<LayerMenu*>(layerZ2->getChildByTag(kTagMenu)))
        lock ? bar->lockAllBtn(EMenuKindNone) : bar->freeAllBtn(EMenuKindNone);
    for (int tag : {kTagWeapon, kTagArmor, kTagParts, kTagTool, kTagGoldGacha, kTagFreeGacha})
        if (auto* button = dynamic_cast<Widget*>(getChildByTag(tag))) button->setEnabled(!lock);
}

void SceneShop::onLoaded(ELayerLoadingResult result) {
    if (result == ELayerLoadingResultDone) {
        // The press effect is switched on only after a successful load.
        for (int tag : {kTagWeapon, kTagArmor, kTagParts, kTagTool, kTagGoldGacha, kTagFreeGacha})
            if (auto* button = dynamic_cast<Button*>(getChildByTag(tag))) button->setPressedActionEnabled(true);
        return;
    }
    engine::logWarn("SceneShop", "the shop's download ended with result " + std::to_string(static_cast<int>(result)) +
                                     "; the shop is locked");
    // Locked before the message opens, so the shop cannot be used behind it.
    lockBtn(true);
    const std::string key = result == ELayerLoadingResultNoNetwork ? "system_network_error" : "system_error";
    if (LayerMsgWindow* window = LayerMsgWindow::createLayer(
            zr_pif::Pif::getIns()->getLocalized(key),
            [](bool) {
                // The answer is ignored: closing the message leads to the stage either way,
                // through a fade of one second.
                engine::Director::getInstance()->replaceScene(
                    engine::TransitionFade::create(1.0f, SceneStage::createScene()));
            },
            ELayerMsgWindow::Yes, true, engine::TextHAlignment::CENTER, Vec2(600, 360)))
        layerZ2->addChild(window, 2);
}

}  // namespace zr
