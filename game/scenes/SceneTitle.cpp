/*
 * Builds a plain coloured title screen and blinks its caption. init stores the caption in caption_
 * only when its label could be made, and update switches its visibility from a running frame
 * count.
 */
#include "game/scenes/SceneTitle.h"

#include "engine/scene/Layer.h"
#include "engine/text/Label.h"

namespace zr {

engine::Scene* SceneTitle::createScene() { return createSceneOf<SceneTitle>(); }

bool SceneTitle::init() {
    if (!SceneBase::init()) return false;
    layerZ0->addChild(engine::LayerColor::create(engine::Color4B(20, 40, 96, 255)));
    if (auto* name = engine::Label::createWithTTF("Tolvarn3", "GenEiGothicM-SemiBold.ttf", 96)) {
        name->setPosition(568, 380);
        addChild(name);
    }
    if (auto* tap = engine::Label::createWithTTF("tap", "GenEiGothicM-SemiBold.ttf", 40)) {
        tap->setPosition(568, 180);
        addChild(tap);
        caption_ = tap;
    }
    viewTouch(true);
    return true;
}

void SceneTitle::update(float dt) {
    SceneBase::update(dt);
    // A slow blink of the caption: one second shown, half a second hidden.
    ++count;
    // Count 59 still shows the caption, 60 to 89 hide it and 90 shows it again; the null check
    // covers a label that could not be made.
    if (caption_) caption_->setVisible(count % 90 < 60);
}

}  // namespace zr
