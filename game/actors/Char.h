#pragma once
// SEAM: the least of the character base that the shared effect routines need (an effect particle on the
// character and fading the character out), until the character base itself is built; it then replaces this
// file whole. Without a body yet, visibility and size act on the character node itself.

#include <string>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/common/Sound.h"

namespace engine {
class ParticleSystem;
}

namespace zr {

/// Base of every character on the field (seam: effects and visibility only).
class Char : public engine::Node {
public:
    /// A bare character node (autoreleased).
    static Char* create();

    /// Plays se (when not 0) and adds particleFile as a child at z 2, in relative position mode, at (0, half the
    /// height) or at position; a duration of 0 or more makes it emit that long and remove itself when done.
    /// Null (and nothing done) for an empty file.
    engine::ParticleSystem* setEffect(const std::string& particleFile, ESoundSe se, bool atHalfHeight,
                                      const engine::Vec2& position, float duration);
    /// Shows or hides the character, at once or with a fade over time seconds (hidden once faded out).
    void setCharVisible(bool visible, bool animate, float time);
    /// The size of the character's body (its content size while it has none).
    engine::Size getContentSize() const { return engine::Node::getContentSize(); }

private:
    static constexpr int kCharVisibleTag = 44901;  ///< the action tag of a fade of setCharVisible
};

}  // namespace zr
