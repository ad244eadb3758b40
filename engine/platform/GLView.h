#pragma once
// The view the director draws into: a resizable window, or an offscreen surface for headless runs.
// Design points map to pixels with the show-all policy (uniform scale, letterboxed); touches map back
// into design points with y up.

#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class Renderer;

/// How the design area fits the frame.
enum class ResolutionPolicy { ShowAll };

/// Context attributes that the application asks for before the view exists.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8, multisamplingCount = 0;
};

/// A window or headless surface with its renderer.
class GLView : public Ref {
public:
    /// A window of w x h pixels titled title; null (with a log line) when no display is available.
    static GLView* createWithWindow(const std::string& title, int w, int h);
    /// An offscreen surface of w x h pixels drawn by SDL's software renderer.
    static GLView* createHeadless(const std::string& title, int w = 1136, int h = 640);
    /// Attributes requested for views created from now on.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    ~GLView() override;

    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    /// Size of the window or surface in pixels.
    Size getFrameSize() const;
    /// Pixels per design point under the current policy.
    float getScale() const { return scale_; }
    bool isHeadless() const { return headless_; }
    /// Lets the window fill the screen in the desktop's own mode, or brings it back to a window; the design
    /// area stays letterboxed either way. False for a headless view or when the window system refuses.
    bool setFullscreen(bool on);
    /// Whether the window fills the screen.
    bool isFullscreen() const;
    const std::string& getTitle() const { return title_; }

    /// Reads window events: mouse and finger touches go to the dispatcher, window state to the director.
    void pollEvents();
    /// Whether the user closed the window.
    bool windowShouldClose() const { return closeRequested_; }
    /// Clears the frame (letterbox bars black).
    void beginFrame();
    /// Shows the drawn frame.
    void present();
    Renderer* getRenderer() const { return renderer_.get(); }

    /// Writes the last drawn frame as a PNG file; false (logged) on failure.
    bool saveScreenshot(const std::string& path) const;
    /// The colour of the drawn frame at a design point (for render tests).
    Color4B readPixel(float designX, float designY) const;
    /// Window pixel coordinates (y down) to design points (y up).
    Vec2 windowToDesign(float px, float py) const;

    struct Impl;

private:
    GLView();
    void updateViewport();

    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Renderer> renderer_;
    std::string title_;
    Size design_{1136, 640};
    float scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    bool headless_ = true;
    bool closeRequested_ = false;
};

}  // namespace engine
