/*
 * Creates autoreleased mouse listeners; cloning copies the handlers and enabled flag but no
 * binding, so the copy can be added while its source stays registered.
 */
#include "engine/input/EventListenerMouse.h"

namespace engine {

EventListenerMouse* EventListenerMouse::create() {
    auto* listener = new EventListenerMouse();
    listener->autorelease();
    return listener;
}

EventListenerMouse* EventListenerMouse::clone() const {
    EventListenerMouse* copy = create();
    copy->setEnabled(isEnabled());
    copy->onMouseDown = onMouseDown;
    copy->onMouseUp = onMouseUp;
    copy->onMouseMove = onMouseMove;
    copy->onMouseScroll = onMouseScroll;
    return copy;
}

}  // namespace engine
