#pragma once
// The desktop's stand-ins for the phone's two thumbs, made from the mouse and keys as desktop ports of
// touch games do. The screen's middle line (x = half the design width) parts the two thumbs' halves.
//
// Mouse: the left button is touch 0 at the pointer; the right button (or the left one with Ctrl held)
// is touch 1, the second finger, at the pointer. The middle button (or the left one with Shift held)
// puts both thumbs down at once: touch 0 at the pointer and touch 1 at its mirror image across the
// middle line, moving mirrored, so that one drag flicks both thumbs in the same frame (both up, both
// down, towards each other or apart).
//
// Keys (none while a text box takes typing): W, A, S and D are a flick of the left thumb up, left, down
// and right, one flick a press; with Shift the right thumb flicks the mirrored way in the same frame. G
// holds the left thumb still and Space the right thumb, at the pointer when it is on the right half
// and at the pointer's mirror image when it is on the left, for as long as the key is down. The key
// thumbs are touches 2 (left) and 3 (right); real fingers start at 4.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

/// Turns mouse buttons, pointer motion and gesture keys into touches, in design points with y up.
class DesktopTouches {
public:
    /// One touch change for the dispatcher's queue.
    struct Change {
        TouchPhase phase;
        int id;
        Vec2 location;
    };
    /// The mouse buttons that make touches.
    enum class Button { Left, Middle, Right };

    static constexpr int kMouseId = 0;        ///< the left button
    static constexpr int kSecondId = 1;       ///< the second finger: right button, Ctrl, or the mirror
    static constexpr int kLeftThumbId = 2;    ///< the keys' left thumb
    static constexpr int kRightThumbId = 3;   ///< the keys' right thumb
    static constexpr int kFirstFingerId = 4;  ///< real fingers of a touch screen from here
    /// How far a key flick travels (past the battle's flick reach of 101 points).
    static constexpr float kFlickTravel = 120;
    /// How long a key flick's touch stays down, in milliseconds (inside the battle's 299 ms flick age).
    static constexpr uint32_t kFlickMs = 200;

    /// A mapper for a design area of this size.
    explicit DesktopTouches(Size design = Size(1136, 640)) : design_(design) {}

    void buttonDown(Button button, Vec2 at, bool shift, bool ctrl);
    void buttonUp(Button button, Vec2 at);
    void motion(Vec2 at);
    /// A key went down at nowMs (an SDL key code: letters and the space bar are their characters);
    /// repeats are ignored. False when the key is no gesture key.
    bool keyDown(int key, bool shift, uint32_t nowMs);
    /// A key went up.
    void keyUp(int key);
    /// Ends the key flicks that have lasted their time.
    void expire(uint32_t nowMs);
    /// Lifts every key thumb (focus lost, or a text box starts taking the keys).
    void releaseKeys();
    /// The changes made since the last call, in order.
    std::vector<Change> take();

    /// The left and right thumbs' resting places for the keys.
    Vec2 leftRest() const { return Vec2(std::round(design_.width * 0.264f), design_.height / 2); }
    Vec2 rightRest() const { return Vec2(design_.width - leftRest().x, design_.height / 2); }

private:
    struct KeyThumb {
        bool down = false;
        int key = 0;           // the key holding it, 0 for a flick that ends by time
        uint32_t endsAt = 0;  // a flick's end
        bool flick = false;
    };

    Vec2 mirror(Vec2 p) const { return Vec2(design_.width - p.x, p.y); }
    void put(TouchPhase phase, int id, Vec2 at) { out_.push_back({phase, id, at}); }
    void lift(KeyThumb& thumb, int id, Vec2 at);
    void flick(KeyThumb& thumb, int id, Vec2 from, Vec2 travel, uint32_t nowMs);

    Size design_;
    std::vector<Change> out_;
    Vec2 pointer_{-1, -1};
    bool pointerKnown_ = false;
    bool leftDown_ = false, secondDown_ = false, mirrored_ = false;
    int leftId_ = kMouseId;
    Button secondButton_ = Button::Right;
    KeyThumb leftThumb_, rightThumb_;
    Vec2 leftAt_, rightAt_;
};

}  // namespace engine
