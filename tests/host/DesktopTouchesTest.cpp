// The desktop's thumbs: what the mouse buttons, the pointer and the gesture keys make of touches, straight
// from the mapper with its own clock, and through a window of SDL's dummy video driver into the dispatcher.

#include "engine/platform/DesktopTouches.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/ui/controls/EditBox.h"
#include "TestSupport.h"

namespace {

using engine::DesktopTouches;
using engine::TouchPhase;
using engine::Vec2;
using Button = DesktopTouches::Button;

// Renders one touch in the form the expected strings use, such as "moved 0 150,260". The casts
// drop the fraction, so 716.9 would read 716 and differences below one point do not show.
std::string describe(TouchPhase phase, int id, Vec2 at) {
    // The phase's number is the index, so these words must keep the order of TouchPhase's values.
    const char* names[] = {"began", "moved", "ended", "cancelled"};
    return std::string(names[static_cast<int>(phase)]) + " " + std::to_string(id) + " " +
           std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
}

// The separator goes in only once s has text, so an empty list gives an empty string, which the
// case for keys without a meaning expects.
std::string describe(const std::vector<DesktopTouches::Change>& changes) {
    std::string s;
    for (const auto& c : changes) s += (s.empty() ? "" : "; ") + describe(c.phase, c.id, c.location);
    return s;
}

// Each row drives the mapper by hand and compares all the changes it collected, in order. Mouse
// fingers have the ids 0 and 1, the left and right key thumbs 2 and 3. The mirror runs across a
// width of 1136, so a point at x has its twin at 1136 - x.
TEST(DesktopTouches, MouseButtonsAndKeysMakeTheTwoThumbs) {
    struct Case {
        const char* what;
        std::function<void(DesktopTouches&)> make;
        const char* touches;
    } const cases[] = {
        {"left button: touch 0 at the pointer",
         [](auto& d) {
             d.buttonDown(Button::Left, {100, 200}, false, false);
             d.motion({150, 260});
             d.buttonUp(Button::Left, {150, 260});
         },
         "began 0 100,200; moved 0 150,260; ended 0 150,260"},
        {"right button, then Ctrl with the left: the second finger",
         [](auto& d) {
             d.buttonDown(Button::Right, {900, 300}, false, false);
             d.buttonUp(Button::Right, {900, 300});
             d.buttonDown(Button::Left, {800, 300}, false, true);
             d.buttonUp(Button::Left, {800, 300});
         },
         "began 1 900,300; ended 1 900,300; began 1 800,300; ended 1 800,300"},
        {"both buttons: two fingers that move together",
         [](auto& d) {
             // Neither button is let go, so no ended is expected; the one motion moves both
             // fingers, 0 before 1.
             d.buttonDown(Button::Left, {300, 300}, false, false);
             d.buttonDown(Button::Right, {300, 300}, false, false);
             d.motion({300, 400});
         },
         "began 0 300,300; began 1 300,300; moved 0 300,400; moved 1 300,400"},
        {"middle button: both thumbs, mirrored across the middle",
         [](auto& d) {
             // Finger 0 follows the pointer and finger 1 takes the mirrored x at the same y: 1136
             // - 300 = 836 on the press, 1136 - 420 = 716 after the motion.
             d.buttonDown(Button::Middle, {300, 300}, false, false);
             d.motion({420, 300});
             d.buttonUp(Button::Left, {420, 300});  // not the button that holds them
             d.buttonUp(Button::Middle, {420, 300});
         },
         "began 0 300,300; began 1 836,300; moved 0 420,300; moved 1 716,300; ended 0 420,300; ended 1 716,300"},
        {"Shift with the left button: the same pair, ended by the left button",
         [](auto& d) {
             d.buttonDown(Button::Left, {900, 500}, true, false);
             d.motion({900, 380});
             d.buttonUp(Button::Left, {900, 380});
         },
         "began 0 900,500; began 1 236,500; moved 0 900,380; moved 1 236,380; ended 0 900,380; ended 1 236,380"},
        {"the pair needs both fingers free",
         [](auto& d) {
             // Finger 1 is already down, so the middle button adds nothing, not even the free
             // finger 0.
             d.buttonDown(Button::Right, {900, 300}, false, false);
             d.buttonDown(Button::Middle, {300, 300}, false, false);
         },
         "began 1 900,300"},
        {"W: a left-thumb flick up, over by 200 ms",
         [](auto& d) {
             // The last argument is the clock, so the test picks the times: pressed at 1000, ended
             // by 1200. The press alone yields both the began and the move of 120 points.
             d.keyDown('w', false, 1000);
             d.keyUp('w');  // a flick ends by time, not by the key
             d.expire(1199);
             d.expire(1200);
         },
         "began 2 300,320; moved 2 300,440; ended 2 300,440"},
        {"Shift+D: the thumbs flick towards each other",
         [](auto& d) { d.keyDown('d', true, 0); },
         "began 2 300,320; moved 2 420,320; began 3 836,320; moved 3 716,320"},
        {"Shift+A: apart; a second press ends the first flick",
         [](auto& d) {
             // The right thumb mirrors the left: 300 goes to 180 while 836 goes to 956. S, pressed
             // without Shift, needs only the left thumb, so touch 2 ends where it stood before it
             // begins anew, and touch 3 gets no ended here.
             d.keyDown('a', true, 0);
             d.keyDown('s', false, 50);
         },
         "began 2 300,320; moved 2 180,320; began 3 836,320; moved 3 956,320; ended 2 180,320; began 2 300,320; "
         "moved 2 300,200"},
        {"G: the left thumb held still until the key goes up",
         [](auto& d) {
             d.keyDown('g', false, 0);
             d.expire(5000);
             d.keyUp('g');
         },
         "began 2 300,320; ended 2 300,320"},
        {"Space: the right thumb at the pointer, mirrored onto the right half",
         [](auto& d) {
             // Before any motion the thumb lands on its default place, 836,320. A pointer at 950
             // is used as it is, one at 200 becomes 1136 - 200 = 936. releaseKeys ends the last
             // hold as a key up would.
             d.keyDown(' ', false, 0);
             d.keyUp(' ');
             d.motion({950, 100});
             d.keyDown(' ', false, 0);
             d.keyUp(' ');
             d.motion({200, 100});
             d.keyDown(' ', false, 0);
             d.releaseKeys();
         },
         "began 3 836,320; ended 3 836,320; began 3 950,100; ended 3 950,100; began 3 936,100; ended 3 936,100"},
        {"other keys make nothing", [](auto& d) { EXPECT_FALSE(d.keyDown('x', true, 0)); }, ""},
    };
    for (const Case& c : cases) {
        // A fresh mapper for each row, since a finger still down would change what the next row
        // makes.
        DesktopTouches desktop;
        c.make(desktop);
        EXPECT_EQ(describe(desktop.take()), c.touches) << c.what;
    }
}

TEST(DesktopTouches, EveryKeyFlickIsOneTheBattleReads) {
    // The battle parts the thumbs at x 568 and reads a flick from 101 points within 299 ms.
    for (int key : {'w', 'a', 's', 'd'}) {
        DesktopTouches desktop;
        // With Shift one press flicks both thumbs: began and moved of the left, then began and
        // moved of the right.
        desktop.keyDown(key, true, 0);
        const auto changes = desktop.take();
        // Fatal, because the loop below indexes up to changes[3].
        ASSERT_EQ(changes.size(), 4u);
        for (size_t thumb = 0; thumb < 2; ++thumb) {
            const Vec2 from = changes[2 * thumb].location, to = changes[2 * thumb + 1].location;
            EXPECT_EQ(from.x < 568, thumb == 0) << static_cast<char>(key);
            // The longer axis counts: W takes the left thumb from 300,320 to 300,440, so the
            // differences are 0 and 120, and 120 clears 101.
            EXPECT_GE(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)), 101.0f) << static_cast<char>(key);
        }
    }
    EXPECT_LT(DesktopTouches::kFlickMs, 299u);
}

// --- Through a window ---------------------------------------------------------------------

class DesktopTouchesWindow : public ::testing::Test {
protected:
    void SetUp() override {
        view = hosttest::openDummyWindow("touch test");
        ASSERT_NE(view.get(), nullptr);
        listener = engine::EventListenerTouchAllAtOnce::create();
        // record(phase) builds the callback for one phase. The callbacks hold this and write to
        // seen, so the listener must be removed before the fixture goes away.
        auto record = [this](TouchPhase phase) {
            return [this, phase](const std::vector<engine::Touch*>& touches) {
                for (engine::Touch* t : touches) seen.push_back(describe(phase, t->getId(), t->getLocation()));
            };
        };
        listener->onTouchesBegan = record(TouchPhase::Began);
        listener->onTouchesMoved = record(TouchPhase::Moved);
        listener->onTouchesEnded = record(TouchPhase::Ended);
        dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    // The listener goes while its dispatcher is still there, and the window is released before
    // SDL_Quit closes the video driver beneath it.
    void TearDown() override {
        dispatcher()->removeEventListener(listener);
        view.reset();
        engine::Director::destroyInstance();
        SDL_Quit();
    }
    static engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
    // SDL_PushEvent copies the event into its queue, so the address of this parameter need not
    // outlive the call.
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    static void button(Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void key(Uint32 type, SDL_Keycode code, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        push(e);
    }
    /// Reads the window's events and delivers what they made; answers what the listener saw, in order.
    std::string poll() {
        // Polling only queues the touches; the listener hears of them from the dispatch that
        // follows, so the two calls must keep this order.
        view->pollEvents();
        dispatcher()->dispatchQueuedTouches();
        std::string s;
        for (const auto& t : seen) s += (s.empty() ? "" : "; ") + t;
        seen.clear();
        return s;
    }

    engine::RefPtr<engine::GLView> view;
    engine::EventListenerTouchAllAtOnce* listener = nullptr;
    std::vector<std::string> seen;
};

TEST_F(DesktopTouchesWindow, TheWindowsMouseAndKeysBecomeTouchesInDesignPoints) {
    // Window pixels have y down; design points y up.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 300, 340);
    // The y axis is flipped over a height of 640: window y 340 becomes 300, and 220 below becomes
    // 420.
    EXPECT_EQ(poll(), "began 0 300,300; began 1 836,300");
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 220;
    push(motion);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 300, 220);
    EXPECT_EQ(poll(), "moved 0 300,420; moved 1 836,420; ended 0 300,420; ended 1 836,420");

    key(SDL_KEYDOWN, SDLK_w, KMOD_LSHIFT);
    EXPECT_EQ(poll(), "began 2 300,320; moved 2 300,440; began 3 836,320; moved 3 836,440");
    // The window runs on real time, so the test waits out the flick with 20 ms to spare. No event
    // is pushed afterwards: polling alone ends it.
    SDL_Delay(DesktopTouches::kFlickMs + 20);
    EXPECT_EQ(poll(), "ended 2 300,440; ended 3 836,440");
}

TEST_F(DesktopTouchesWindow, KeysTypeIntoAnEditingBoxAndMakeNoTouch) {
    engine::ui::EditBox* box = engine::ui::EditBox::create(engine::Size(200, 40), "");
    ASSERT_NE(box, nullptr);
    // Keeps the box alive for the whole test, as it is given no parent here.
    engine::RefPtr<engine::ui::EditBox> keep(box);
    box->openKeyboard();
    ASSERT_EQ(engine::ui::EditBox::getFocused(), box);
    key(SDL_KEYDOWN, SDLK_w, KMOD_NONE);
    key(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE);
    EXPECT_EQ(poll(), "");
    box->closeKeyboard();
    // Once the box is closed a key makes touches again, so the silence above came from the focus.
    key(SDL_KEYDOWN, SDLK_g, KMOD_NONE);
    key(SDL_KEYUP, SDLK_g, KMOD_NONE);
    EXPECT_EQ(poll(), "began 2 300,320; ended 2 300,320");
}

}  // namespace
