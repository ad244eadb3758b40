/*
 * Builds the menu bar from one table of buttons and turns a finished tap into a scene change. init
 * gives each button its own touch handler, disables those whose story flag is not set and marks
 * the button of the current scene. The handler either opens a refusal window or disables its
 * button and lets goTo build the next scene and fade to it. Locking and freeing reach the same
 * buttons later through the tags that buttonTag works out.
 */
#include "game/scenes/menu/LayerMenu.h"

#include <functional>

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/ui/controls/Button.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LayerMsgWindow.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/menu/SceneEtc.h"
#include "game/scenes/menu/SceneLog.h"
#include "game/scenes/stage/SceneStage.h"
#include "game/shop/SceneEdit.h"
#include "game/shop/SceneShop.h"

namespace zr {
namespace {
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;

constexpr float kFadeTime = 1.0f;
constexpr ESoundSe kSeRefused = ESoundSe(4);

struct BarButton {
    EMenuKind kind;
    const char* image;  // frame base name: _off, _on and _dis are appended
    Vec2 position;
    int gateFlag;       // story flag that opens the button; 0: always open
    engine::Scene* (*target)();
};

// In the order the buttons are built: the log button sits above the edit button on the screen.
const BarButton kButtons[] = {
    {EMenuKindStage, "ui_cm_stage", Vec2(64, 576), 0, &SceneStage::createScene},
    {EMenuKindLog, "ui_cm_log", Vec2(64, 448), 1, &SceneLog::createScene},
    {EMenuKindEdit, "ui_cm_edit", Vec2(64, 320), 1, &SceneEdit::createScene},
    {EMenuKindShop, "ui_cm_shop", Vec2(64, 192), 2, &SceneShop::createScene},
    {EMenuKindEtc, "ui_cm_etc", Vec2(64, 64), 1, &SceneEtc::createScene},
};
// Children are added in this order: stage, edit, log, shop, etc.
const EMenuKind kAddOrder[] = {EMenuKindStage, EMenuKindEdit, EMenuKindLog, EMenuKindShop, EMenuKindEtc};

// Builds the target scene before the Director is touched, so a null result is logged and the
// running scene stays in place.
void goTo(engine::Scene* (*target)()) {
    engine::Scene* next = target();
    if (!next) {
        engine::logError("LayerMenu", "the next scene could not be made; the bar stays");
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeTime, next));
}

// Flag 0 answers true before any save data is asked. For the other flags existIns comes first, so
// without a save object the button counts as closed and getEventFlag is not called.
bool gateOpen(int flag) {
    return flag == 0 || (Playdata::existIns() && Playdata::getEventFlag(EEventFlag(flag)));
}

}  // namespace

// The tag is the bar's own tag plus the kind: edit (3) gives 16001 + 3 = 16004. init and
// setAllEnabled both rely on this mapping to find a button.
int LayerMenu::buttonTag(EMenuKind kind) {
    return kind >= EMenuKindStage && kind <= EMenuKindEtc ? kTagLayer + static_cast<int>(kind) : 0;
}

LayerMenu* LayerMenu::createLayer(EMenuKind kind) {
    auto* layer = new LayerMenu();
    if (!layer->init(kind)) {
        delete layer;
        return nullptr;
    }
    // Joins the autorelease pool only after init has succeeded, which is why the failure path
    // above can delete the layer directly.
    layer->autorelease();
    return layer;
}

bool LayerMenu::init(EMenuKind kind) {
    if (!LayerBase::init()) return false;
    setTag(kTagLayer);

    Button* made[5] = {};
    for (const BarButton& entry : kButtons) {
        const std::string base = entry.image;
        Button* button = Button::create(base + "_off.png", base + "_on.png", base + "_dis.png",
                                        Widget::TextureResType::PLIST);
        const EMenuKind own = entry.kind;
        auto target = entry.target;
        button->addTouchEventListener([this, button, own, target](engine::Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED) return;
            // Without a save object (a bar freed before the title loaded one) no planet is destroyed; asking
            // through getIns would make a new game's data in its place.
            if (own == EMenuKindShop && Playdata::existIns() &&
                Playdata::getIns()->getQuestState(kShopGateQuest) == static_cast<uint32_t>(EQuestState::Destroy)) {
                // A refused tap leaves the button enabled, so the shop can be tried again. If the
                // window cannot be made, the sound is the only answer.
                Sound::getIns()->play(kSeRefused, false);
                if (LayerMsgWindow* refusal = LayerMsgWindow::createLayer(
                        zrutil::Util::getIns()->getLocalized("text_can_not_use_shop"), {}, ELayerMsgWindow::Yes,
                        true, engine::TextHAlignment::CENTER, Vec2(600, 360)))
                    addChild(refusal);
                return;
            }
            // Disabled before the fade starts, so a second tap on this button cannot ask for the
            // scene again.
            button->setEnabled(false);
            Sound::getIns()->play(ESoundSeButton, false);
            goTo(target);
        });
        button->setTag(buttonTag(own));
        if (!gateOpen(entry.gateFlag)) {
            button->setEnabled(false);
            button->setBright(false);
        }
        button->setPosition(entry.position);
        // Slots go by kind, not by table order, because the buttons are added in another order
        // afterwards: edit (3) lies in slot 2 and is added before log (2) in slot 1.
        made[own - 1] = button;
    }
    for (EMenuKind k : kAddOrder) addChild(made[k - 1]);

    engine::ParticleSystem* marker = engine::ParticleSystem::create(kMarkerFile);
    if (marker) addChild(marker);
    else engine::logWarn("LayerMenu", std::string("marker effect \"") + kMarkerFile + "\" is missing; shown without it");

    // Runs after the buttons were added, since the lookup searches the bar's children. A kind
    // outside 1..5 gives tag 0 and skips the block, so no button is singled out.
    if (const int tag = buttonTag(kind)) {
        auto* own = static_cast<Widget*>(getChildByTag(tag));
        own->setEnabled(false);  // shows its disabled image under the marker
        if (marker) marker->setPosition(own->getPosition());
    }
    return true;
}

void LayerMenu::setAllEnabled(EMenuKind except, bool enabled) {
    for (int k = EMenuKindStage; k <= EMenuKindEtc; ++k) {
        if (k == except) continue;
        if (auto* button = dynamic_cast<Widget*>(getChildByTag(buttonTag(EMenuKind(k))))) button->setEnabled(enabled);
    }
}

void LayerMenu::lockAllBtn(EMenuKind kind) { setAllEnabled(kind, false); }

void LayerMenu::freeAllBtn(EMenuKind kind) { setAllEnabled(kind, true); }

void LayerMenu::seqInit(float) {
    // Parks the sequence: step leaves 0 on the first update, and later calls change nothing while
    // seq stays 0.
    if (step == 0) step = -1;
}

void LayerMenu::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
