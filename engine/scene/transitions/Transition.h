#pragma once
// Scenes that take the director from one scene to another over a given time.
//
// The protocol with the director: when it switches to a transition it does not exit the scene it
// leaves; the transition's onEnter tells that out-scene that its exit starts and enters the
// in-scene. When the time is up the transition asks the director to replace it by the in-scene
// (which the director does not enter again), exits and cleans up the out-scene itself, and tells
// the in-scene that its entry has finished. Input reaches neither scene meanwhile (the dispatcher
// checks isTransition()). A transition left early (another scene change, director shut down)
// exits both scenes.

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/scene/Scene.h"

namespace engine {

/// The common part of every transition: the two scenes, the clock, the hand-over.
class TransitionScene : public Scene {
public:
    /// A transition of duration seconds from the running scene to inScene (drawn as a cut).
    static TransitionScene* create(float duration, Scene* inScene);
    /// Fails for a null in-scene or one that is already running.
    virtual bool initWithDuration(float duration, Scene* inScene);
    bool isTransition() const override { return true; }

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    /// Progress 0..1.
    float getProgress() const { return progress_; }
    /// Whether the hand-over to the in-scene has happened.
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) override;

    /// Hands over to the in-scene now (called when the time is up).
    void finish();

private:
    /// Another transition takes over: exits this one and its out-scene, leaving the in-scene entered.
    void abandon();

protected:
    /// Queues the frame's drawing of the two scenes at progress t (0..1).
    virtual void drawScenes(Renderer& renderer, float t);
    /// Puts the scenes back as they should stand when the in-scene takes over.
    virtual void onFinish() {}
    /// Queues a scene's drawing as one group at z 0, so that its own global z order stays inside it.
    static void drawSceneGrouped(Renderer& renderer, Scene* scene);

    RefPtr<Scene> in_, out_;
    // A transition still running when this one was made; this one takes over its in-scene.
    RefPtr<TransitionScene> replaced_;
    float duration_ = 0;
    float elapsed_ = 0;
    float progress_ = 0;
    bool finished_ = false;
    bool entered_ = false;
    bool leftEarly_ = false;  // exited before the end: cleanup also cleans both scenes
};

/// Fades the out-scene to a colour (black by default), then the in-scene up from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* inScene);
    static TransitionFade* create(float duration, Scene* inScene, const Color3B& color);
    bool initWithDuration(float duration, Scene* inScene, const Color3B& color);
    bool initWithDuration(float duration, Scene* inScene) override { return initWithDuration(duration, inScene, Color3B::BLACK); }

protected:
    void drawScenes(Renderer& renderer, float t) override;

private:
    Color3B color_ = Color3B::BLACK;
};

/// The in-scene slides down from above the top edge over the out-scene, slowing as it lands.
class TransitionMoveInT : public TransitionScene {
public:
    static TransitionMoveInT* create(float duration, Scene* inScene);

protected:
    void drawScenes(Renderer& renderer, float t) override;
    void onFinish() override;
};

}  // namespace engine
