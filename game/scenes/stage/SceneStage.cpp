#include "game/scenes/stage/SceneStage.h"

#include "engine/media/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "game/battle/MngGame.h"
#include "game/common/Pool.h"
#include "game/scenes/menu/LayerMenu.h"

namespace zr {

engine::Scene* SceneStage::createScene() { return createSceneOf<SceneStage>(); }

bool SceneStage::init() {
    if (!SceneBase::init()) return false;
    layerZ0->addChild(engine::LayerColor::create(engine::Color4B(6, 8, 28, 255)));
    if (auto* caption = engine::Label::createWithTTF("Stage map", "GenEiGothicM-SemiBold.ttf", 64)) {
        caption->setPosition(568, 320);
        addChild(caption, 1, kTagCaption);
    }
    viewTouch(true);
    // The bar's buttons are frames of "ui_cm", which the map loads once and leaves loaded.
    auto* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isSpriteFramesWithFileLoaded(kSheetCm)) frames->addSpriteFramesWithFile(kSheetCm, kSheetCmTexture);
    if (LayerMenu* bar = LayerMenu::createLayer(EMenuKindStage)) layerZ2->addChild(bar);
    return true;
}

void SceneStage::onEnterTransitionDidFinish() {
    SceneBase::onEnterTransitionDidFinish();
    if (MngGame::existIns()) {
        MngGame::destroyIns();
        Pool::destroyIns();
        engine::TextureCache::getInstance()->removeUnusedTextures();
    }
}

}  // namespace zr
