#pragma once
// A stand-in application delegate that shows the engine running until the game's delegate is wired in.

#include "engine/platform/Application.h"

namespace host {

/// Opens a scene of moving shapes; a tap drops a square that fades away.
class EngineDemoApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace host
