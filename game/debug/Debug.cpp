#include "game/debug/Debug.h"

#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"

namespace zr {

Debug* Debug::createLayer() { return engine::makeAutoreleased<Debug>(); }

bool Debug::init() {
    if (!LayerBase::initWithColor(engine::Color4B(0, 0, 0, 192))) return false;
    if (auto* caption = engine::Label::createWithSystemFont("DEBUG", "arial", 40)) {
        caption->setPosition(568, 320);
        addChild(caption);
    }
    // The menu covers the screen it opens over: nothing below may be touched while it is up.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*) { removeFromParent(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

}  // namespace zr
