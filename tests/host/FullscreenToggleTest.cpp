// The fullscreen chords on a real window of SDL's dummy video driver: F11 and Alt+Enter switch the window,
// the design area stays letterboxed, and the chords never reach the game as keys.

#include "host/FullscreenToggle.h"

#include <gtest/gtest.h>

#include <SDL.h>


#include "engine/base/RefPtr.h"
#include "engine/platform/GLView.h"
#include "TestSupport.h"

namespace {

SDL_Event key(Uint32 type, SDL_Keycode code, Uint16 mod, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    return e;
}

// Pushes an event through the filter; true when it was let through to the game.
bool push(SDL_Event e) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_PushEvent(&e);
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, e.type, e.type) > 0;
}

class FullscreenToggleTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = hosttest::openDummyWindow("fullscreen test");
        ASSERT_NE(view.get(), nullptr);
    }
    void TearDown() override {
        view.reset();
        SDL_Quit();
    }
    engine::RefPtr<engine::GLView> view;
};

TEST_F(FullscreenToggleTest, ChordsSwitchTheWindowAndAreKeptFromTheGame) {
    host::FullscreenToggle toggle(view.get());
    ASSERT_FALSE(view->isFullscreen());
    struct Case {
        SDL_Event event;
        bool fullscreenAfter, reachesGame;
    };
    const Case cases[] = {
        {key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE), true, false},
        {key(SDL_KEYUP, SDLK_F11, KMOD_NONE), true, false},
        {key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, true), true, false},  // a held key does not flicker
        {key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), false, false},
        {key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT), true, false},
        {key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE), true, true},  // a plain Enter is the game's
        {key(SDL_KEYDOWN, SDLK_F10, KMOD_NONE), true, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(push(c.event), c.reachesGame) << i;
        EXPECT_EQ(view->isFullscreen(), c.fullscreenAfter) << i;
        ++i;
    }
}

TEST_F(FullscreenToggleTest, TheDesignAreaStaysLetterboxedOnTheWholeScreen) {
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    ASSERT_TRUE(view->setFullscreen(true));
    SDL_PumpEvents();
    const float scale = std::min(mode.w / 1136.0f, mode.h / 640.0f);
    EXPECT_FLOAT_EQ(view->getScale(), scale);
    // The middle of the screen is the middle of the design area, whatever the screen's shape.
    const engine::Vec2 centre = view->windowToDesign(mode.w / 2.0f, mode.h / 2.0f);
    EXPECT_NEAR(centre.x, 568, 1);
    EXPECT_NEAR(centre.y, 320, 1);
    ASSERT_TRUE(view->setFullscreen(false));
    EXPECT_FALSE(view->isFullscreen());
}

TEST(FullscreenToggle, AHeadlessViewIsLeftAlone) {
    ASSERT_EQ(SDL_Init(0), 0);
    engine::RefPtr<engine::GLView> headless(engine::GLView::createHeadless("headless"));
    {
        host::FullscreenToggle toggle(headless.get());
        SDL_EventFilter filter = nullptr;
        void* data = nullptr;
        EXPECT_FALSE(SDL_GetEventFilter(&filter, &data));
        EXPECT_FALSE(headless->setFullscreen(true));
    }
    headless.reset();
    SDL_Quit();
}

}  // namespace
