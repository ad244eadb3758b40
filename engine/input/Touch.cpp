/*
 * Creates autoreleased touches and steps them along, leaving the start location as it was.
 */
#include "engine/input/Touch.h"

namespace engine {

Touch* Touch::create(int id, Vec2 location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

void Touch::moveTo(Vec2 location) {
    // Saved before the overwrite; in the other order getDelta() would be zero.
    previous_ = location_;
    location_ = location;
}

}  // namespace engine
