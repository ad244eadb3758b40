/*
 * Puts an SDL event filter in front of the one already installed, acts on the fullscreen chords
 * itself and passes every other event on. The filter receives this object as its data pointer, so
 * the destructor must restore the earlier filter before the object goes away.
 */
#include "host/FullscreenToggle.h"

#include "engine/base/Log.h"
#include "engine/platform/GLView.h"

namespace host {

FullscreenToggle::FullscreenToggle(engine::GLView* view) : view_(view) {
    if (!view_ || view_->isHeadless()) return;
    SDL_GetEventFilter(&previousFilter_, &previousData_);
    SDL_SetEventFilter(&FullscreenToggle::filter, this);
    installed_ = true;
}

FullscreenToggle::~FullscreenToggle() {
    if (installed_) SDL_SetEventFilter(previousFilter_, previousData_);
}

bool FullscreenToggle::isChord(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_F11) return true;
    return (code == SDLK_RETURN || code == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

// Keyboard events come from the pump on the thread that runs the frames, so the window may be changed here.
int SDLCALL FullscreenToggle::filter(void* self, SDL_Event* event) {
    auto* toggle = static_cast<FullscreenToggle*>(self);
    // Releases and key repeats are swallowed too, but only the first press switches; holding F11
    // therefore toggles once.
    if ((event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) && isChord(event->key)) {
        if (event->type == SDL_KEYDOWN && !event->key.repeat) {
            const bool on = !toggle->view_->isFullscreen();
            if (toggle->view_->setFullscreen(on)) engine::logInfo("window", on ? "fullscreen" : "windowed");
        }
        return 0;
    }
    // Returning 1 keeps the event in the queue and 0 drops it, so without an earlier filter
    // everything else passes.
    return toggle->previousFilter_ ? toggle->previousFilter_(toggle->previousData_, event) : 1;
}

}  // namespace host
