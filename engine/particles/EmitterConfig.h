#pragma once
// The settings of a particle emitter as the usual emitter property lists give them.
//
// Reading rules (the files arrive from downloads):
// - the root must be a dictionary with a numeric "maxParticles"; anything else is an error;
// - every other key may be missing and then takes the value below (mostly 0);
// - a key that is present must hold a number (a string that reads fully as a number is accepted,
//   as some tools write numbers as text); a container, an unreadable string or a NaN is an error;
// - maxParticles is clamped to 0..kMaxParticles and every real to +-1e7, so no later arithmetic
//   overflows; lifespans, sizes and radii are used as given (negative rolls are clamped per particle).
// Blend pairs are GL enum numbers; see blendModeForGlPair for how they map onto engine blend modes.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Value.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/Vertex.h"

namespace engine {

/// The most particles one system may hold; larger requests are clamped to it.
inline constexpr int kMaxParticles = 10000;

/// How an emitter moves its particles.
enum class EmitterMode {
    Gravity,  ///< a direction and a speed, pulled by gravity and radial/tangential accelerations
    Radius,   ///< circling the source at a shrinking or growing radius
};

/// Text that every copy of one emitter's settings shares: a system made from a file copies the file's
/// settings, and an embedded image's text can run to many kilobytes.
class SharedText {
public:
    SharedText() = default;
    /// Takes the text ("" holds nothing).
    SharedText(std::string text)  // implicit: the reader assigns parsed strings to it
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
    bool empty() const { return !text_; }
    /// The text, valid while any copy holds it.
    std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    operator std::string_view() const { return view(); }

private:
    std::shared_ptr<const std::string> text_;
};

/// Everything an emitter file sets.
struct EmitterConfig {
    int maxParticles = 0;
    float duration = -1;  ///< seconds of emission; -1 endless, 0 one frame
    EmitterMode mode = EmitterMode::Gravity;
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;  ///< degrees, counter-clockwise from +x
    Vec2 sourcePosition, posVar;
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  ///< -1: the same as the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  ///< degrees, clockwise
    Color4F startColor, startColorVar, endColor, endColorVar;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;
    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;  ///< "maxRadius"
    float endRadius = 0, endRadiusVar = 0;      ///< "minRadius"; -1: the same as the start radius
    float rotatePerSecond = 0, rotatePerSecondVar = 0;  ///< degrees per second
    BlendMode blend = BlendMode::Normal;
    bool flipTextureY = false;  ///< "yCoordFlipped" of -1
    int positionType = 0;       ///< 0 free, 1 relative, 2 grouped (as the files number them)
    std::string textureFileName;
    SharedText textureImageData;  ///< base64 text, empty when the file embeds no image

    /// Reads a parsed emitter file; std::nullopt (and a log line naming label) when it is malformed.
    static std::optional<EmitterConfig> fromValue(const Value& root, const std::string& label);
};

/// The engine blend mode for a GL blend factor pair (source, destination) as emitter files give them.
/// Textures are stored with straight alpha, so the premultiplied pairs map to their straight
/// equivalents: destination ONE_MINUS_SRC_ALPHA is Normal, destination ONE is Additive, source
/// DST_COLOR is Multiply, ONE/ZERO is None, ONE/ONE_MINUS_SRC_COLOR (screen) is drawn as Additive.
/// Any other pair is Normal.
BlendMode blendModeForGlPair(int source, int destination);

}  // namespace engine
