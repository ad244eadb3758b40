#pragma once
// A one-page explanation pushed over the running scene: a title, a picture and a body with an OK bar. While
// it is shown the banner is hidden (and shown again on OK only when it was shown before) and, unless the
// caller keeps them, music and effects are paused. OK pops the page; the scene below goes on where it stood.

#include <string>

#include "game/app/SceneBase.h"

namespace zr {

/// Tutorial page scene (window 39002).
class SceneTuto : public SceneBase {
public:
    /// An engine scene holding the page; title and body already localised, picture an image file or a frame
    /// of the tutorial sheet, keepSound true to leave music and effects playing. The caller pushes it.
    static engine::Scene* createScene(const std::string& title, const std::string& body, const std::string& picture,
                                      bool keepSound);

    /// Loads the tutorial sheet, so that callers may name its frames as pictures.
    SceneTuto();
    /// Removes the tutorial sheet's frames again.
    ~SceneTuto() override;

    using SceneBase::init;
    /// Builds the page and its OK bar, hides the banner and pauses sound; false only when the base's init fails.
    bool init(const std::string& title, const std::string& body, const std::string& picture, bool keepSound);
    /// The base machine, then sequence 0, which only waits for OK.
    void update(float dt) override;

    /// Node tag of the page's window.
    static constexpr int kTagWindow = 39002;
    /// Page size and centre on the screen.
    static constexpr float kWidth = 900, kHeight = 400, kCentreX = 568, kCentreY = 370;
};

}  // namespace zr
