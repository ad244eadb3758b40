#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/EmitterConfigCache.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/StatsOverlay.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "engine/text/FontAtlasCache.h"

namespace engine {
namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::peekInstance() { return g_director; }

void Director::destroyInstance() {
    Director* d = g_director;
    if (!d) {
        AutoreleasePool::current().drain();
        return;
    }
    // Exit the scenes while the services still exist, then free everything.
    if (d->running_) {
        d->running_->onExitTransitionDidStart();
        d->running_->onExit();
        d->running_->cleanup();
    }
    d->stack_.clear();
    d->retired_.clear();
    if (d->running_) d->running_->release();
    d->running_ = nullptr;
    if (d->next_) d->next_->release();
    d->next_ = nullptr;
    d->setNotificationNode(nullptr);
    AutoreleasePool::current().drain();
    g_director = nullptr;
    delete d;
    // Parsed emitter files belong to the files of this run; a new director may see other files at those paths.
    EmitterConfigCache::destroyInstance();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    // Services go before the view so that nodes they still hold can be freed while rendering state exists.
    actionManager_.reset();
    scheduler_.reset();
    eventDispatcher_.reset();
    if (view_) view_->release();
}

Renderer* Director::getRenderer() const { return view_ ? view_->getRenderer() : nullptr; }

void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(1136, 640); }

void Director::setNotificationNode(Node* node) {
    if (node == notification_) return;
    if (node) node->retain();
    if (notification_) {
        notification_->onExit();
        notification_->cleanup();
        notification_->release();
    }
    notification_ = node;
    if (notification_) notification_->onEnter();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_ || !stack_.empty()) {
        logWarn("engine", "runWithScene while a scene runs; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    sendCleanup_ = true;
    retire(stack_.back());
    stack_.erase(stack_.size() - 1);
    stack_.pushBack(scene);
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    sendCleanup_ = false;
    stack_.pushBack(scene);
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

void Director::popScene() {
    if (stack_.empty()) return;
    retire(stack_.back());
    stack_.erase(stack_.size() - 1);
    sendCleanup_ = true;
    if (stack_.empty()) {
        popToEmpty_ = true;
        return;
    }
    Scene* below = stack_.back();
    below->retain();
    if (next_) next_->release();
    next_ = below;
}

void Director::popToRootScene() {
    while (stack_.size() > 1) popScene();
}

void Director::retire(Scene* scene) {
    // The running scene exits and is cleaned up by the change itself; a covered one exited when it was covered.
    if (scene != running_) retired_.pushBack(scene);
}

void Director::applyNextScene() {
    // Freed here rather than when they left the stack, which may be inside a handler of the scene above them.
    if (!retired_.empty()) {
        Vector<Scene> retired = std::move(retired_);
        for (Scene* scene : retired) scene->cleanup();
    }
    if (popToEmpty_) {
        popToEmpty_ = false;
        if (running_) {
            running_->onExitTransitionDidStart();
            running_->onExit();
            running_->cleanup();
            running_->release();
            running_ = nullptr;
        }
        end();
        return;
    }
    if (!next_) return;
    Scene* next = next_;
    next_ = nullptr;
    const bool runningIsTransition = running_ && running_->isTransition();
    const bool nextIsTransition = next->isTransition();
    // A transition takes over the exit of the scene it leaves and the entry of the one it brings.
    if (running_ && !nextIsTransition) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        if (sendCleanup_) running_->cleanup();
    }
    if (running_) running_->release();
    running_ = next;  // takes next_'s reference
    // A transition enters its in-scene itself; only a transition taking over another must be entered here.
    if (!runningIsTransition || nextIsTransition) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

void Director::queueAppEvent(AppEvent e) { appEvents_.push_back(e); }

void Director::mainLoop(bool draw) {
    if (ending_) return;
    if (!animating_) {
        // Stopped frames still deliver window events so that the app can come back to the foreground.
        std::vector<AppEvent> events;
        events.swap(appEvents_);
        for (AppEvent e : events)
            if (appEventHandler_) appEventHandler_(e);
        return;
    }
    Clock::onFrame();
    ++totalFrames_;

    applyNextScene();

    eventDispatcher_->dispatchQueuedTouches();
    std::vector<AppEvent> events;
    events.swap(appEvents_);
    for (AppEvent e : events) {
        if (e == AppEvent::Quit) end();
        if (appEventHandler_) appEventHandler_(e);
    }

    actionManager_->update(kFrameDelta);
    scheduler_->update(kFrameDelta);

    AutoreleasePool::current().drain();
    if (draw) drawScene();
}

void Director::drawScene(bool present) {
    if (!view_) return;
    Renderer* r = view_->getRenderer();
    view_->beginFrame();
    if (running_) running_->visit(*r, Mat4::IDENTITY, false);
    if (notification_) notification_->visit(*r, Mat4::IDENTITY, false);
    if (displayStats_) drawStatsOverlay(*r, sampleFrameRate(), r->getDrawCalls(), r->getVertexCount());
    r->render();
    if (present) view_->present();
}

void Director::purgeCachedData() {
    // Frames first: a texture held only by unused frames must go in the same purge.
    if (SpriteFrameCache* frames = SpriteFrameCache::peekInstance()) frames->removeUnusedSpriteFrames();
    // Glyph atlases and skeleton data hold page textures too; drop them before the textures go.
    FontAtlasCache::purge();
    SkeletonDataCache::getInstance()->removeUnused();
    EmitterConfigCache::getInstance()->removeAll();
    for (auto& fn : purgers_) fn();
}

}  // namespace engine
