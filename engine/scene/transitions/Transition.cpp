#include "engine/scene/transitions/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    auto* t = new TransitionScene();
    if (t->initWithDuration(duration, inScene)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!Scene::init()) return false;
    Scene* running = Director::getInstance()->getRunningScene();
    if (!inScene || inScene == running || inScene->isTransition()) {
        logError("engine", "transition needs an in-scene that is not running and not a transition");
        return false;
    }
    duration_ = std::max(0.0f, duration);
    in_ = inScene;
    if (running && running->isTransition()) {
        auto* previous = static_cast<TransitionScene*>(running);
        replaced_ = previous;
        out_ = previous->in_;
    } else {
        out_ = running;
    }
    // Nothing was running: fade from an empty scene.
    if (!out_) out_ = Scene::create();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (replaced_) {
        replaced_->abandon();
        replaced_ = nullptr;
    }
    entered_ = true;
    out_->onExitTransitionDidStart();
    in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::abandon() {
    // The base calls only: this transition's own scenes are settled here, not by its overrides.
    Scene::onExit();
    Scene::cleanup();
    if (finished_ || !entered_) return;
    finished_ = true;
    out_->onExit();
    out_->cleanup();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    progress_ = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    if (progress_ >= 1.0f) finish();
}

void TransitionScene::finish() {
    if (finished_ || !entered_) return;
    finished_ = true;
    progress_ = 1;
    onFinish();
    // Hold both: the director's replace drops its reference to this transition next frame.
    RefPtr<TransitionScene> self(this);
    // A push keeps the covered scene whole (its actions wait for the pop); the replace below would forget that.
    const bool cleanOut = Director::getInstance()->isSendCleanupToScene();
    Director::getInstance()->replaceScene(in_.get());
    out_->onExit();
    if (cleanOut) out_->cleanup();
    in_->onEnterTransitionDidFinish();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (!entered_ || finished_) return;
    // Left before the end: neither scene stays on.
    finished_ = true;
    out_->onExit();
    in_->onExitTransitionDidStart();
    in_->onExit();
    leftEarly_ = true;
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!leftEarly_) return;
    leftEarly_ = false;
    out_->cleanup();
    in_->cleanup();
}

void TransitionScene::visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) {
    if (!isVisible()) {
        Node::visit(renderer, parentTransform, parentDirty);  // hidden: only remembers a moved parent
        return;
    }
    if (finished_) {
        // Handed over: the in-scene alone until the director switches to it.
        if (in_) in_->visit(renderer, Mat4::IDENTITY, false);
        return;
    }
    drawScenes(renderer, progress_);
    Node::visit(renderer, parentTransform, parentDirty);
}

void TransitionScene::drawScenes(Renderer& renderer, float t) {
    drawSceneGrouped(renderer, t < 1 ? out_.get() : in_.get());
}

void TransitionScene::drawSceneGrouped(Renderer& renderer, Scene* scene) {
    if (!scene) return;
    renderer.beginGroup(0, nullptr, nullptr);
    scene->visit(renderer, Mat4::IDENTITY, false);
    renderer.endGroup();
}

// --- Fade ------------------------------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* inScene) { return create(duration, inScene, Color3B::BLACK); }

TransitionFade* TransitionFade::create(float duration, Scene* inScene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, inScene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* inScene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, inScene)) return false;
    color_ = color;
    return true;
}

void TransitionFade::drawScenes(Renderer& renderer, float t) {
    // First half: the out-scene goes under the colour; second half: the in-scene comes out of it.
    const bool firstHalf = t < 0.5f;
    drawSceneGrouped(renderer, firstHalf ? out_.get() : in_.get());
    const float cover = firstHalf ? t * 2 : (1 - t) * 2;
    const auto alpha = static_cast<uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255));
    if (alpha == 0) return;
    const Size s = getContentSize();
    const Color4B c(color_, alpha);
    const Vertex quad[4] = {{{0, 0}, c, {0, 0}}, {{s.width, 0}, c, {0, 0}}, {{0, s.height}, c, {0, 0}},
                            {{s.width, s.height}, c, {0, 0}}};
    renderer.addQuad(0, nullptr, BlendMode::Normal, quad);
}

// --- Move in from the top ----------------------------------------------------------------

TransitionMoveInT* TransitionMoveInT::create(float duration, Scene* inScene) {
    auto* t = new TransitionMoveInT();
    if (t->initWithDuration(duration, inScene)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

void TransitionMoveInT::drawScenes(Renderer& renderer, float t) {
    // Eased out (rate 2): fast at first, settling onto the screen.
    const float height = getContentSize().height;
    in_->setPosition(0, height * (1 - std::sqrt(t)));
    drawSceneGrouped(renderer, out_.get());
    drawSceneGrouped(renderer, in_.get());
}

void TransitionMoveInT::onFinish() { in_->setPosition(Vec2::ZERO); }

}  // namespace engine
