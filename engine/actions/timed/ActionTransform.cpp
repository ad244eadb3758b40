/*
 * Animates scale and rotation by recording the node's value when the action starts and writing
 * that start plus a share of the change on each update. There is no drift tracking as in the
 * moves, so two such actions setting the same property of one node overwrite each other instead of
 * adding up. Actions with a fixed destination write it unchanged at progress 1 and inherit the
 * null reverse(), while the relative ones can build their opposite.
 */
#include "engine/actions/timed/ActionTransform.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// The start angle folded into (-360, 360) and the turn to dst that is at most half a circle.
void shortestTurn(float from, float dst, float& start, float& diff) {
    // fmod keeps the sign: 725 becomes 5 and -450 becomes -90.
    start = std::fmod(from, 360.f);
    diff = dst - start;
    // From 350 to 10 the difference is -340, which becomes +20, so the turn runs through 360. One
    // correction is enough while the difference stays within 540 either way, as it does for any
    // dst from -180 to 180.
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
}

}  // namespace

// --- Scale ---------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) {
        target_->setScale(endX_, endY_);
        return;
    }
    // Eased progress outside 0..1 extrapolates, so the scale can pass its end value or dip below
    // its start for a while.
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleTo* ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->factorX_ = fx;
    a->factorY_ = fy;
    return autoreleased(a);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale read by the base call. A scale of 2 with factor 1.5 ends at 3, and the
    // inherited update() does the rest.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

ScaleBy* ScaleBy::clone() const { return create(getDuration(), factorX_, factorY_); }

ScaleBy* ScaleBy::reverse() const {
    // A zero on either axis is enough to refuse, since it has no reciprocal. Otherwise a factor of
    // 4 reverses to 0.25.
    if (factorX_ == 0 || factorY_ == 0) return nullptr;
    return create(getDuration(), 1.f / factorX_, 1.f / factorY_);
}

// --- Rotate 2D -----------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->destination_ = degrees;
    return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // start_ is the folded angle, so a node at 725 degrees is written as turning from 5.
    shortestTurn(target->getRotation(), destination_, start_, diff_);
}

void RotateTo::update(float t) {
    // The turn may pass 360; the end is the angle asked for, not its equivalent.
    if (target_) target_->setRotation(t == 1.f ? destination_ : start_ + diff_ * t);
}

RotateTo* RotateTo::clone() const { return create(getDuration(), destination_); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->angle_ = degrees;
    return autoreleased(a);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is neither folded nor shortened: 720 makes two full turns and leaves the rotation
    // 720 higher.
    if (target_) target_->setRotation(start_ + angle_ * t);
}

RotateBy* RotateBy::clone() const { return create(getDuration(), angle_); }

RotateBy* RotateBy::reverse() const { return create(getDuration(), -angle_); }

// --- Rotate 3D -----------------------------------------------------------------------

RotateTo3D* RotateTo3D::create(float duration, const Vec3& degrees) {
    auto* a = new RotateTo3D();
    a->initWithDuration(duration);
    a->destination_ = degrees;
    return autoreleased(a);
}

void RotateTo3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Vec3& from = target->getRotation3D();
    // Each axis is shortened on its own: from (350, 0, 90) to (10, 0, 0) the turns are +20, 0 and
    // -90.
    shortestTurn(from.x, destination_.x, start_.x, diff_.x);
    shortestTurn(from.y, destination_.y, start_.y, diff_.y);
    shortestTurn(from.z, destination_.z, start_.z, diff_.z);
}

void RotateTo3D::update(float t) {
    if (target_) target_->setRotation3D(t == 1.f ? destination_ : start_ + diff_ * t);
}

RotateTo3D* RotateTo3D::clone() const { return create(getDuration(), destination_); }

RotateBy3D* RotateBy3D::create(float duration, const Vec3& degrees) {
    auto* a = new RotateBy3D();
    a->initWithDuration(duration);
    a->angle_ = degrees;
    return autoreleased(a);
}

void RotateBy3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation3D();
}

void RotateBy3D::update(float t) {
    if (target_) target_->setRotation3D(start_ + angle_ * t);
}

RotateBy3D* RotateBy3D::clone() const { return create(getDuration(), angle_); }

RotateBy3D* RotateBy3D::reverse() const { return create(getDuration(), angle_ * -1.f); }

}  // namespace engine
