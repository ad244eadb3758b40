/*
 * Runs a retained inner action on scaled time: at speed 2, a dt of 0.1 advances it by 0.2, and at
 * speed 0 it gets steps of zero length.
 */
#include "engine/actions/control/Speed.h"

#include "engine/base/Log.h"

namespace engine {

Speed* Speed::create(Action* action, float speed) {
    if (!action) {
        logError("actions", "Speed: null action");
        return nullptr;
    }
    auto* s = new Speed();
    action->retain();
    s->inner_ = action;
    s->speed_ = speed;
    return autoreleased(s);
}

Speed::~Speed() {
    if (inner_) inner_->release();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    // The inner action is stopped first, and only if there is a target.
    if (target_) inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    if (target_) inner_->step(dt * speed_);
}

Speed* Speed::clone() const { return create(inner_->clone(), speed_); }

}  // namespace engine
