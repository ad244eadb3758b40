#pragma once
// The director owns the frame: scene changes, input, actions, updates, autorelease and drawing,
// in that fixed order, with a fixed logic step of 1/60 s.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;

/// Application events delivered after the touches of a frame.
enum class AppEvent { EnterBackground, EnterForeground, Quit };

/// The one director of the process.
class Director {
public:
    /// The fixed logic step: every frame passes exactly this dt.
    static constexpr float kFrameDelta = 1.0f / 60.0f;

    /// The director, created on first use.
    static Director* getInstance();
    /// The director if it exists (null during shutdown).
    static Director* peekInstance();
    /// Ends the running scenes and frees the director and its services.
    static void destroyInstance();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    /// The renderer of the view, or null when there is no view.
    Renderer* getRenderer() const;

    /// Installs the view (window or headless surface); the director keeps a reference.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }

    /// Runs the first scene (applied at the next frame).
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the next frame.
    void replaceScene(Scene* scene);
    /// Covers the running scene with scene at the next frame; the covered scene exits and re-enters on pop.
    void pushScene(Scene* scene);
    /// Removes the top scene at the next frame; the one below re-enters. Ends the director when none is left.
    void popScene();
    /// Removes every scene above the root at the next frame; the root re-enters, unless a replace that follows
    /// in the same frame puts another scene in its place. Covered scenes taken off are cleaned up then.
    void popToRootScene();
    /// The scene being run (the top of the stack once applied).
    Scene* getRunningScene() const { return running_; }
    /// Number of scenes on the stack.
    size_t getSceneCount() const { return stack_.size(); }
    /// Whether exiting scenes are cleaned up (false while a push covers one).
    bool isSendCleanupToScene() const { return sendCleanup_; }

    /// Runs one frame: scene change, input, actions, updates, autorelease, draw (when the view asks or draw is set).
    void mainLoop(bool draw);
    /// Draws the running scene now; without present the frame stays readable for a screenshot.
    void drawScene(bool present = true);
    /// Queues an application event for step 2 of the next frame.
    void queueAppEvent(AppEvent e);
    /// Receives application events (the host's application sets this).
    void setAppEventHandler(std::function<void(AppEvent)> handler) { appEventHandler_ = std::move(handler); }

    /// Seconds between displayed frames; the logic step stays 1/60 s.
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    /// Stops stepping and drawing.
    void stopAnimation() { animating_ = false; }
    /// Resumes stepping and drawing.
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    /// Asks the host loop to end after this frame.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    /// Drops the caches' references (textures, frames, fonts...) through the registered purgers.
    void purgeCachedData();
    /// Registers a cache purger (media modules register theirs).
    void addPurgeHandler(std::function<void()> fn) { purgers_.push_back(std::move(fn)); }

    /// The depth-test switch that scenes set around page turns; the 2D renderer draws in tree and z order
    /// either way, so the switch only records what the scene asked for.
    void setDepthTest(bool on) { depthTest_ = on; }
    bool isDepthTest() const { return depthTest_; }

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    /// Frames run since the director was created.
    uint64_t getTotalFrames() const { return totalFrames_; }
    /// The logic step of the current frame.
    float getDeltaTime() const { return kFrameDelta; }

    /// The design resolution (1136 x 640 unless the view sets another).
    Size getWinSize() const;
    /// Visible part of the design area (the whole area under show-all).
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    /// A node drawn above every scene (statistics overlay, placeholder banner); may be null.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return notification_; }

private:
    Director();
    ~Director();
    void applyNextScene();
    /// Keeps a scene taken off the stack while covered, for its cleanup at the next scene change.
    void retire(Scene* scene);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    GLView* view_ = nullptr;

    Vector<Scene> stack_;
    Vector<Scene> retired_;     // covered scenes taken off the stack, cleaned up and freed at the next change
    Scene* running_ = nullptr;  // retained
    Scene* next_ = nullptr;     // retained
    bool sendCleanup_ = true;
    bool popToEmpty_ = false;

    std::vector<AppEvent> appEvents_;
    std::function<void(AppEvent)> appEventHandler_;
    std::vector<std::function<void()>> purgers_;
    Node* notification_ = nullptr;  // retained

    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool ending_ = false;
    bool displayStats_ = false;
    bool depthTest_ = false;
    uint64_t totalFrames_ = 0;
};

}  // namespace engine
