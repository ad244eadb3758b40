/*
 * Ties per-frame updates to enter and exit, and parks the base machine after its first frame.
 */
#include "game/app/LayerBase.h"

namespace zr {

bool LayerBase::init() { return engine::LayerColor::init(); }

bool LayerBase::initWithColor(const engine::Color4B& color, float width, float height) {
    return engine::LayerColor::initWithColor(color, width, height);
}

bool LayerBase::initWithColor(const engine::Color4B& color) { return engine::LayerColor::initWithColor(color); }

void LayerBase::onEnter() {
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerBase::onExit() {
    engine::LayerColor::onExit();
    unscheduleUpdate();
}

void LayerBase::update(float dt) {
    if (baseSeq == 0) seqBaseInit(dt);
}

void LayerBase::seqBaseInit(float) {
    // The first update moves baseStep from 0 to -1; later ones change nothing until a setter puts
    // it back to 0.
    if (baseStep == 0) baseStep = -1;
}

}  // namespace zr
