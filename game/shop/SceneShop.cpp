#include "game/shop/SceneShop.h"

#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "game/scenes/menu/LayerMenu.h"

namespace zr {

engine::Scene* SceneShop::createScene() { return createSceneOf<SceneShop>(); }

bool SceneShop::init() {
    if (!SceneBase::init()) return false;
    viewTouch(true);
    layerZ0->addChild(engine::LayerColor::create(engine::Color4B(10, 14, 30, 255)));
    if (auto* caption = engine::Label::createWithTTF("Shop", "GenEiGothicM-SemiBold.ttf", 64)) {
        caption->setPosition(640, 320);
        addChild(caption, 1, kTagCaption);
    }
    if (LayerMenu* bar = LayerMenu::createLayer(EMenuKindShop)) layerZ2->addChild(bar);
    return true;
}

void SceneShop::update(float dt) { SceneBase::update(dt); }

}  // namespace zr
