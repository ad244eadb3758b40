#pragma once
// What the shared dialogs have in common: the nine-slice cap insets of their windows, the font files they
// name (each falls back to the system font when the file is missing), and their open and close animations.

#include <string>

#include "engine/math/Rect.h"

#include "engine/math/Size.h"

#include <functional>

namespace engine {
class ActionInterval;
class Node;
class Scale9Sprite;
}  // namespace engine

namespace zr::dialog {

/// Cap insets of every dialog window frame of the "ui_utility" sheet.
inline const engine::Rect kCapInsets(10, 10, 30, 30);
/// Font of the message window text and the menu column titles.
inline constexpr const char* kFontGothic = "GenEiGothicM-SemiBold.ttf";
/// Font of the answer bar titles and the text box.
inline constexpr const char* kFontRounded = "rounded-mplus-1m-medium.ttf";
/// The system font a label uses when a font file is missing.
inline constexpr const char* kFontSystem = "arial";
/// Seconds of the open and close scalings.
inline constexpr float kAnimeTime = 0.5f;

/// fontFile when it is found through the search paths, else the system font.
std::string fontOrSystem(const std::string& fontFile);
/// A window of the sheet frame frameName at size; a missing frame gives an empty (invisible) window, not a crash.
engine::Scale9Sprite* makeWindow(const std::string& frameName, const engine::Size& size);
/// Opening: scale the window from 0 (or only its height from 0) to 1 with a bounce-out.
void runOpen(engine::Node* window, bool heightOnly);
/// Closing: runs shrink on the window, then done, then removes layer; without animate (or a window) both at
/// once. The layer may be removed from inside its own button handler: the engine keeps it alive meanwhile.
void runClose(engine::Node* layer, engine::Node* window, bool animate, engine::ActionInterval* shrink,
              const std::function<void()>& done);

}  // namespace zr::dialog
