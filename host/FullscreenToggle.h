#pragma once
// F11 and Alt+Enter switch the game's window between fullscreen and a window, as desktop games do. The
// chords are taken out of the event stream, so the game never sees an Enter that was meant for the window.

#include <SDL.h>

namespace engine {
class GLView;
}

namespace host {

/// Watches the keyboard for the fullscreen chords while it lives (one at a time).
class FullscreenToggle {
public:
    /// Starts watching; `view` must outlive the toggle. A headless view is left alone.
    explicit FullscreenToggle(engine::GLView* view);
    /// Stops watching and hands the event stream back to the filter that was there before.
    ~FullscreenToggle();
    FullscreenToggle(const FullscreenToggle&) = delete;
    FullscreenToggle& operator=(const FullscreenToggle&) = delete;

    /// Whether a key event is one of the chords, pressed or released: F11, or Enter with Alt held.
    static bool isChord(const SDL_KeyboardEvent& key);

private:
    static int SDLCALL filter(void* self, SDL_Event* event);

    engine::GLView* view_;
    SDL_EventFilter previousFilter_ = nullptr;
    void* previousData_ = nullptr;
    bool installed_ = false;
};

}  // namespace host
