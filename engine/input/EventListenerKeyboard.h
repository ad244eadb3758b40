#pragma once
// Keyboard listener: keys and typed text from the desktop's keyboard (text boxes, the back key).
// Every active keyboard listener receives each event, front-most first.

#include <functional>
#include <string>

#include "engine/input/EventListener.h"

namespace engine {

/// The keys the game and its text boxes react to; everything else is Unknown.
enum class KeyCode { Unknown, Backspace, Delete, Enter, Escape, Tab, Left, Right, Up, Down, Home, End };

/// One keyboard event.
struct KeyEvent {
    /// A key went down or up, or text was typed (already composed, UTF-8).
    enum class Kind { Pressed, Released, Text };
    Kind kind = Kind::Pressed;
    KeyCode key = KeyCode::Unknown;
    std::string text;
};

/// Receives keys and typed text.
class EventListenerKeyboard : public EventListener {
public:
    /// A new listener (autoreleased).
    static EventListenerKeyboard* create();

    /// A key went down (repeats while held).
    std::function<void(KeyCode)> onKeyPressed;
    /// A key went up.
    std::function<void(KeyCode)> onKeyReleased;
    /// Text was typed (UTF-8), after the system's composition.
    std::function<void(const std::string&)> onTextInput;

    bool checkAvailable() const override { return onKeyPressed || onKeyReleased || onTextInput; }
    EventListenerKeyboard* clone() const override;

private:
    EventListenerKeyboard() : EventListener(ListenerType::Keyboard) {}
};

}  // namespace engine
