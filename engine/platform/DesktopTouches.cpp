#include "engine/platform/DesktopTouches.h"

namespace engine {

void DesktopTouches::buttonDown(Button button, Vec2 at, bool shift, bool ctrl) {
    pointer_ = at;
    pointerKnown_ = true;
    const bool both = button == Button::Middle || (button == Button::Left && shift);
    if (both) {
        // Both thumbs need both touches free; a half-made pair would leave a thumb behind.
        if (leftDown_ || secondDown_) return;
        leftDown_ = secondDown_ = mirrored_ = true;
        leftId_ = kMouseId;
        secondButton_ = button;
        put(TouchPhase::Began, kMouseId, at);
        put(TouchPhase::Began, kSecondId, mirror(at));
        return;
    }
    if (button == Button::Left) {
        if (leftDown_) return;
        // Ctrl makes the left button the second finger, unless that finger is down already.
        leftId_ = ctrl && !secondDown_ ? kSecondId : kMouseId;
        leftDown_ = true;
        put(TouchPhase::Began, leftId_, at);
        return;
    }
    if (secondDown_ || (leftDown_ && leftId_ == kSecondId)) return;
    secondDown_ = true;
    mirrored_ = false;
    secondButton_ = Button::Right;
    put(TouchPhase::Began, kSecondId, at);
}

void DesktopTouches::buttonUp(Button button, Vec2 at) {
    pointer_ = at;
    pointerKnown_ = true;
    if (mirrored_ && button == secondButton_) {
        leftDown_ = secondDown_ = mirrored_ = false;
        put(TouchPhase::Ended, kMouseId, at);
        put(TouchPhase::Ended, kSecondId, mirror(at));
        return;
    }
    if (button == Button::Left && leftDown_ && !mirrored_) {
        leftDown_ = false;
        put(TouchPhase::Ended, leftId_, at);
    } else if (button == Button::Right && secondDown_ && !mirrored_) {
        secondDown_ = false;
        put(TouchPhase::Ended, kSecondId, at);
    }
}

void DesktopTouches::motion(Vec2 at) {
    pointer_ = at;
    pointerKnown_ = true;
    if (leftDown_) put(TouchPhase::Moved, leftId_, at);
    if (secondDown_) put(TouchPhase::Moved, kSecondId, mirrored_ ? mirror(at) : at);
}

bool DesktopTouches::keyDown(int key, bool shift, uint32_t nowMs) {
    Vec2 travel;
    switch (key) {
        case 'w': travel = Vec2(0, kFlickTravel); break;
        case 's': travel = Vec2(0, -kFlickTravel); break;
        case 'a': travel = Vec2(-kFlickTravel, 0); break;
        case 'd': travel = Vec2(kFlickTravel, 0); break;
        case 'g':
            lift(leftThumb_, kLeftThumbId, leftAt_);
            leftThumb_ = {true, key, 0, false};
            leftAt_ = leftRest();
            put(TouchPhase::Began, kLeftThumbId, leftAt_);
            return true;
        case ' ': {
            lift(rightThumb_, kRightThumbId, rightAt_);
            rightThumb_ = {true, key, 0, false};
            // A shot aims where its thumb comes down: the pointer, on the right half.
            rightAt_ = !pointerKnown_ ? rightRest() : pointer_.x < design_.width / 2 ? mirror(pointer_) : pointer_;
            put(TouchPhase::Began, kRightThumbId, rightAt_);
            return true;
        }
        default: return false;
    }
    flick(leftThumb_, kLeftThumbId, leftRest(), travel, nowMs);
    // The right thumb mirrors the left, so the pair is one of the battle's double flicks.
    if (shift) flick(rightThumb_, kRightThumbId, rightRest(), Vec2(-travel.x, travel.y), nowMs);
    return true;
}

void DesktopTouches::keyUp(int key) {
    if (leftThumb_.down && !leftThumb_.flick && leftThumb_.key == key) lift(leftThumb_, kLeftThumbId, leftAt_);
    if (rightThumb_.down && !rightThumb_.flick && rightThumb_.key == key) lift(rightThumb_, kRightThumbId, rightAt_);
}

void DesktopTouches::expire(uint32_t nowMs) {
    // Compared as a difference, so that the millisecond counter may wrap.
    auto due = [nowMs](const KeyThumb& t) { return t.down && t.flick && static_cast<int32_t>(nowMs - t.endsAt) >= 0; };
    if (due(leftThumb_)) lift(leftThumb_, kLeftThumbId, leftAt_);
    if (due(rightThumb_)) lift(rightThumb_, kRightThumbId, rightAt_);
}

void DesktopTouches::releaseKeys() {
    lift(leftThumb_, kLeftThumbId, leftAt_);
    lift(rightThumb_, kRightThumbId, rightAt_);
}

std::vector<DesktopTouches::Change> DesktopTouches::take() {
    std::vector<Change> changes;
    changes.swap(out_);
    return changes;
}

void DesktopTouches::lift(KeyThumb& thumb, int id, Vec2 at) {
    if (!thumb.down) return;
    thumb = KeyThumb();
    put(TouchPhase::Ended, id, at);
}

void DesktopTouches::flick(KeyThumb& thumb, int id, Vec2 from, Vec2 travel, uint32_t nowMs) {
    Vec2& at = id == kLeftThumbId ? leftAt_ : rightAt_;
    lift(thumb, id, at);
    thumb = {true, 0, nowMs + kFlickMs, true};
    at = from + travel;
    // Down and across in one go: the frame that sees the touch sees it travelled, at age 0.
    put(TouchPhase::Began, id, from);
    put(TouchPhase::Moved, id, at);
}

}  // namespace engine
