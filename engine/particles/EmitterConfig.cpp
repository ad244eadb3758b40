/*
 * Turns a parsed property list into an EmitterConfig and maps GL blend pairs onto engine blend
 * modes. fromValue checks the root and "maxParticles" first, then pulls the settings through one
 * NumberReader. The reader notes a bad value and hands back 0 or empty text, so the long run of
 * reads needs no checks in between. One test of ok() after the last read decides whether the
 * config is returned or dropped with a log line.
 */
#include "engine/particles/EmitterConfig.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Below 2^24, so a float holds every whole number up to this bound exactly.
constexpr float kMaxReal = 1e7f;

// Reads the numeric keys of one file, remembering the first failure so one error line names it.
class NumberReader {
public:
    // Keeps a reference, so the map must outlive the reader.
    explicit NumberReader(const ValueMap& map) : map_(map) {}

    bool has(const char* key) const { return map_.find(key) != map_.end(); }

    // Gives real() and integer() a double to narrow. A missing key yields the fallback and no
    // error; a value that fails yields 0 and sets error_.
    double number(const char* key, double fallback) {
        auto it = map_.find(key);
        if (it == map_.end()) return fallback;
        const Value& v = it->second;
        double d = 0;
        switch (v.getType()) {
            case Value::Type::Bool:
            case Value::Type::Int:
            case Value::Type::Double:
                d = v.asDouble();
                break;
            case Value::Type::String: {
                const std::string& s = v.asString();
                char* end = nullptr;
                errno = 0;
                // strtod leaves end at the first character it cannot use: "12px" stops at the "p"
                // and fails, while "1e999" comes back as infinity and is clamped by the caller.
                d = s.empty() ? 0 : std::strtod(s.c_str(), &end);
                if (s.empty() || end != s.c_str() + s.size()) return fail(key, "is not a number");
                break;
            }
            default:
                return fail(key, "is not a number");
        }
        // strtod accepts the text "nan", and std::clamp lets a NaN through because its comparisons
        // are false; casting it to int would then be undefined.
        if (std::isnan(d)) return fail(key, "is not a number");
        return d;
    }

    float real(const char* key, float fallback = 0) {
        // Clamped while still a double, because narrowing a value beyond float's range is
        // undefined.
        return static_cast<float>(std::clamp(number(key, fallback), double(-kMaxReal), double(kMaxReal)));
    }

    int integer(const char* key, int fallback) {
        const double d = number(key, fallback);
        // A double holds both bounds exactly, so the cast cannot overflow. The fraction is cut
        // off: 2.9 gives 2.
        return static_cast<int>(std::clamp(d, -2147483648.0, 2147483647.0));
    }

    Color4F color(const char* prefix) {
        const std::string p(prefix);
        // The joined keys, such as "startColorRed", are temporaries that outlive the calls using
        // them. Components are not limited to 0..1 here; rollColor does that at a particle's
        // birth.
        return {real((p + "Red").c_str()), real((p + "Green").c_str()), real((p + "Blue").c_str()),
                real((p + "Alpha").c_str())};
    }

    std::string text(const char* key) {
        auto it = map_.find(key);
        if (it == map_.end()) return {};
        if (it->second.getType() != Value::Type::String) {
            fail(key, "is not a string");
            return {};
        }
        return it->second.asString();
    }

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    double fail(const char* key, const char* what) {
        // Later failures are ignored, so the log names the first bad key in reading order. The 0
        // lets number() return this call's result directly.
        if (error_.empty()) error_ = std::string("\"") + key + "\" " + what;
        return 0;
    }

    const ValueMap& map_;
    std::string error_;
};

}  // namespace

BlendMode blendModeForGlPair(int source, int destination) {
    constexpr int kZero = 0, kOne = 1, kOneMinusSrcColor = 0x0301, kOneMinusSrcAlpha = 0x0303, kDstColor = 0x0306;
    // Tested before the destination, so source 0x0306 with destination 0x0303 is Multiply, not
    // Normal.
    if (source == kDstColor) return BlendMode::Multiply;
    if (destination == kOneMinusSrcAlpha) return BlendMode::Normal;
    if (destination == kOne) return BlendMode::Additive;
    if (source == kOne && destination == kOneMinusSrcColor) return BlendMode::Additive;
    if (source == kOne && destination == kZero) return BlendMode::None;
    return BlendMode::Normal;
}

std::optional<EmitterConfig> EmitterConfig::fromValue(const Value& root, const std::string& label) {
    if (root.getType() != Value::Type::Map) {
        logError("particles", label + ": emitter file is not a dictionary");
        return std::nullopt;
    }
    const ValueMap& map = root.asValueMap();
    NumberReader in(map);
    // Needs its own test: a fallback of 0 could not tell a missing key from a real 0.
    if (!in.has("maxParticles")) {
        logError("particles", label + ": emitter file has no \"maxParticles\"");
        return std::nullopt;
    }
    EmitterConfig c;
    const int requested = in.integer("maxParticles", 0);
    c.maxParticles = std::clamp(requested, 0, kMaxParticles);
    if (in.ok() && requested != c.maxParticles)
        logWarn("particles", label + ": maxParticles " + std::to_string(requested) + " clamped to " +
                                 std::to_string(c.maxParticles));
    c.duration = in.real("duration", -1);
    c.mode = in.integer("emitterType", 0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    c.life = in.real("particleLifespan");
    c.lifeVar = in.real("particleLifespanVariance");
    c.angle = in.real("angle");
    c.angleVar = in.real("angleVariance");
    c.sourcePosition = {in.real("sourcePositionx"), in.real("sourcePositiony")};
    c.posVar = {in.real("sourcePositionVariancex"), in.real("sourcePositionVariancey")};
    c.startSize = in.real("startParticleSize");
    c.startSizeVar = in.real("startParticleSizeVariance");
    // -1 passes through the clamp and the float cast unchanged, so the exact comparison with
    // START_SIZE_EQUAL_TO_END_SIZE works.
    c.endSize = in.real("finishParticleSize", -1);
    c.endSizeVar = in.real("finishParticleSizeVariance");
    c.startSpin = in.real("rotationStart");
    c.startSpinVar = in.real("rotationStartVariance");
    c.endSpin = in.real("rotationEnd");
    c.endSpinVar = in.real("rotationEndVariance");
    c.startColor = in.color("startColor");
    c.startColorVar = in.color("startColorVariance");
    c.endColor = in.color("finishColor");
    c.endColorVar = in.color("finishColorVariance");
    c.gravity = {in.real("gravityx"), in.real("gravityy")};
    c.speed = in.real("speed");
    c.speedVar = in.real("speedVariance");
    c.radialAccel = in.real("radialAcceleration");
    c.radialAccelVar = in.real("radialAccelVariance");
    c.tangentialAccel = in.real("tangentialAcceleration");
    c.tangentialAccelVar = in.real("tangentialAccelVariance");
    c.rotationIsDir = in.integer("rotationIsDir", 0) != 0;
    c.startRadius = in.real("maxRadius");
    c.startRadiusVar = in.real("maxRadiusVariance");
    // Nothing orders the two radii: a "minRadius" above "maxRadius" makes particles move outward.
    // When the key is missing, 0 draws them in to the source.
    c.endRadius = in.real("minRadius");
    c.endRadiusVar = in.real("minRadiusVariance");
    c.rotatePerSecond = in.real("rotatePerSecond");
    c.rotatePerSecondVar = in.real("rotatePerSecondVariance");
    c.blend = blendModeForGlPair(in.integer("blendFuncSource", 770), in.integer("blendFuncDestination", 771));
    c.flipTextureY = in.integer("yCoordFlipped", 1) == -1;
    // Clamped so that the later cast to PositionType names a real enumerator; 7 becomes 2.
    c.positionType = std::clamp(in.integer("positionType", 0), 0, 2);
    c.textureFileName = in.text("textureFileName");
    c.textureImageData = in.text("textureImageData");
    if (!in.ok()) {
        logError("particles", label + ": malformed emitter file: " + in.error());
        return std::nullopt;
    }
    return c;
}

}  // namespace engine
