#pragma once
// The developer menu's entry point, which the "DEBUG" button opens. This is the least its caller needs until
// the developer menus' own work lands: a dimmed layer with a caption that a tap closes again.

#include "game/app/LayerBase.h"

namespace zr {

/// The developer menu layer (a placeholder for now).
class Debug : public LayerBase {
public:
    /// A new menu layer (autoreleased); null when its initialiser fails.
    static Debug* createLayer();
    /// Dims the screen, shows the caption and swallows touches; a tap removes the layer.
    bool init() override;
};

}  // namespace zr
