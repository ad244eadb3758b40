/*
 * Runs one-moment actions: the first tick after a start calls update(1), and later ticks do
 * nothing until startWithTarget() arms the action again. The subclasses put their effect in
 * update() and ignore t.
 */
#include "engine/actions/control/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Without this reset, an action started a second time, as in a repeat, would count as done and
    // never fire.
    fired_ = false;
}

void ActionInstant::tick(double time) {
    if (fired_) return;
    // Set before update(), so an effect that leads back into tick() cannot fire twice.
    fired_ = true;
    update(1);
}

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float t) { if (target_) target_->setVisible(true); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float t) { if (target_) target_->setVisible(false); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
// Visibility is read when the action fires, so two toggles in a row cancel out.
void ToggleVisibility::update(float t) { if (target_) target_->setVisible(!target_->isVisible()); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}

void RemoveSelf::update(float t) {
    // The action manager holds the target for the whole step, so removal cannot free it under us.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a);
}

void Place::update(float t) { if (target_) target_->setPosition(position_); }

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}

// Calling an empty std::function would throw, so an empty one is skipped.
void CallFunc::update(float t) { if (fn_) fn_(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}

void CallFuncN::update(float t) { if (fn_) fn_(target_); }

}  // namespace engine
