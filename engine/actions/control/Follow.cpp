#include "engine/actions/control/Follow.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

Follow* Follow::create(Node* followed, const Rect& bounds) { return createWithOffset(followed, 0, 0, bounds); }

Follow* Follow::createWithOffset(Node* followed, float xOffset, float yOffset, const Rect& bounds) {
    if (!followed) {
        logError("actions", "Follow: null node to follow");
        return nullptr;
    }
    auto* f = new Follow();
    followed->retain();
    f->followed_ = followed;
    f->offset_ = Vec2(xOffset, yOffset);
    f->bounds_ = bounds;
    f->boundarySet_ = !(bounds.size.width == 0 && bounds.size.height == 0);

    Size screen = Director::getInstance()->getVisibleSize();
    f->center_ = Vec2(screen.width / 2, screen.height / 2) + f->offset_;
    if (f->boundarySet_) {
        // The target may move so far that the bounds' far edge meets the screen's edge, no further;
        // bounds smaller than the screen pin the target half way.
        f->minX_ = screen.width - bounds.getMaxX();
        f->maxX_ = -bounds.getMinX();
        f->minY_ = screen.height - bounds.getMaxY();
        f->maxY_ = -bounds.getMinY();
        if (f->maxX_ < f->minX_) f->minX_ = f->maxX_ = (f->minX_ + f->maxX_) / 2;
        if (f->maxY_ < f->minY_) f->minY_ = f->maxY_ = (f->minY_ + f->maxY_) / 2;
    }
    return autoreleased(f);
}

Follow::~Follow() {
    if (followed_) followed_->release();
}

void Follow::step(float dt) {
    if (!target_) return;
    // Where the followed node lands in the target's parent, less the target's own position: the target's
    // scale (a zoom), rotation and anchor move the followed node as much as its own position does.
    Vec2 inTarget = followed_->getPosition();
    const Node* n = followed_->getParent();
    for (; n && n != target_; n = n->getParent()) inTarget = n->getNodeToParentTransform().transformPoint(inTarget);
    const Vec2 shift = n == target_ ? target_->getNodeToParentTransform().transformPoint(inTarget) - target_->getPosition()
                                    : followed_->getPosition();  // not inside the target: positions as they stand
    Vec2 wanted = center_ - shift;
    if (boundarySet_) wanted = Vec2(std::clamp(wanted.x, minX_, maxX_), std::clamp(wanted.y, minY_, maxY_));
    target_->setPosition(wanted);
}

bool Follow::isDone() const { return !followed_->isRunning(); }

Follow* Follow::clone() const { return createWithOffset(followed_, offset_.x, offset_.y, bounds_); }

}  // namespace engine
