#pragma once
// The application delegate: the GL context it asks for, the launch sequence, and the forwarding of background
// and foreground to the scene that is active. One exists per process, made by the start hook (AppHook.h).

#include "engine/platform/Application.h"

namespace zr {
class SceneBase;
}

/// The game's application delegate.
class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    /// Ends the audio player and the shared-utility singleton.
    ~GameApplication() override;

    /// RGBA 8 bits each, depth 24, stencil 8, no multisampling.
    void initGLContextAttrs() override;
    /// Sets up the view, the search paths, the package list, the texture key and the cloud and ad services,
    /// then runs the boot scene.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop, pauses music and effects, then tells the active scene.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop, resumes music and effects, then tells the active scene.
    void applicationWillEnterForeground() override;

    /// The running scene's own layer: its second child when that is a zr::SceneBase (scenes built by
    /// initScene put it there); null otherwise, also while a transition runs.
    static zr::SceneBase* activeSceneLayer();
};
