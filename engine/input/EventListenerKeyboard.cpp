/*
 * Creates autoreleased keyboard listeners and clones them; a clone takes the callbacks and enabled
 * flag but starts unregistered, without node or priority.
 */
#include "engine/input/EventListenerKeyboard.h"

namespace engine {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    EventListenerKeyboard* copy = create();
    copy->setEnabled(isEnabled());
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    copy->onTextInput = onTextInput;
    return copy;
}

}  // namespace engine
