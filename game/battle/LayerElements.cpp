/*
 * Shows one tutorial picture with a localized caption on an opaque black layer and passes the
 * close callback to the touch handler. The picture sheet is held for the layer's lifetime, from
 * constructor to destructor.
 */
#include "game/battle/LayerElements.h"

#include "game/common/Util.h"
#include "game/scenes/tutorial/TutoShared.h"

namespace zr {

// Loading here puts the sheet in place before init adds the picture, and a failed init still
// unloads it, because createLayer then deletes the layer.
LayerElements::LayerElements() { tuto::loadSheet(); }

LayerElements::~LayerElements() { tuto::unloadSheet(); }

LayerElements* LayerElements::createLayer(const std::function<void()>& onClose) {
    auto* layer = new LayerElements();
    if (!layer->init(onClose)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerElements::init(const std::function<void()>& onClose) {
    if (!LayerBase::initWithColor(engine::Color4B(0, 0, 0, 255))) return false;
    setTag(kTagLayer);
    tuto::addPicture(this, "ui_tuto_elements.png", tuto::kTopLeft, engine::Vec2(0, 640), "LayerElements");
    tuto::Caption intro;
    intro.text = zrutil::Util::getIns()->getLocalized("tuto_text_8");
    intro.size = 22;
    intro.position = engine::Vec2(650, 630);
    intro.boxWidth = 480;
    intro.boxHeight = 200;
    tuto::addCaption(this, intro, tuto::textScale(0.7f));
    tuto::claimEveryTouch(this, onClose);
    return true;
}

void LayerElements::seqInit(float) {
    // There is nothing to animate, so the first update parks the step.
    if (step == 0) step = -1;
}

void LayerElements::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
