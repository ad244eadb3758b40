#pragma once
// A particle emitter node, read from the usual emitter property lists (see EmitterConfig.h for the
// keys and how malformed files are treated) or built in code.
//
// Emission: rate = maxParticles / particleLifespan per second (a lifespan of 0 refills the whole
// capacity every frame); the count never exceeds the total. Duration -1 emits for ever; a positive
// duration emits until that much time has passed; duration 0 emits in the first update only, what
// that frame's rate gives but at least one particle, and then the system is inactive.
//
// Position types, as the 2D engines of this kind have them:
// - Free: particles live in the world; moving the emitter or any ancestor leaves them where they are.
// - Relative: particles live in the emitter's parent; they follow when the parent moves (an effect on
//   a character moves with it) but moving the emitter node itself leaves a trail.
// - Grouped: particles live in the emitter; they move with it whatever moves.
// Radius mode circles the source position; gravity mode starts particles at the source position
// plus its variance. A file's "sourcePositionx/y" becomes the node's position (as in the engines these
// files are made for) and the source position starts at (0, 0). Rotations are degrees clockwise,
// angles degrees counter-clockwise from +x; "yCoordFlipped" -1 flips the texture vertically.
//
// Every roll comes from Random::particles(), so effects never shift the game's own rolls.
// Particle storage is taken at the first emission, room for what the settings keep alive at once,
// and doubles when more live (never past the total); it is kept for reuse until the system goes, so
// a short burst of a large total costs only what it emits. A system made from a file already read
// copies the settings parsed then (the embedded image's text shared, not copied) and asks the disk
// nothing while no file changed (see EmitterConfigCache.h).
// Drawing is one triangle batch per system in world coordinates, written straight into the
// renderer's queue. Node colour and opacity multiply into the particle colours. Without a texture
// the particles are solid squares of their colour.

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/particles/EmitterConfig.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

namespace engine {

/// A node that emits, moves and draws particles.
class ParticleSystem : public Node {
public:
    /// Where living particles are kept when the emitter or its ancestors move.
    enum class PositionType { Free, Relative, Grouped };
    /// Duration of an emitter that never stops.
    static constexpr float DURATION_INFINITY = -1;
    /// End size meaning "the same as the start size".
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    /// End radius meaning "the same as the start radius".
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;

    /// An emitter from a property-list file found through the search paths; null (logged) when the file
    /// is missing or malformed, an embedded image that cannot be decoded included. The texture name is looked
    /// up beside the file, then through the search paths (never outside them); when it is not found and
    /// nothing is embedded, the particles draw as solid squares.
    static ParticleSystem* create(const std::string& plistFile);
    /// An emitter from settings already read; textureFolder is where its texture name is looked up first.
    static ParticleSystem* createWithConfig(const EmitterConfig& config, const std::string& textureFolder = "");
    /// An empty endless emitter for n particles (clamped to kMaxParticles) that emits nothing until given a rate.
    static ParticleSystem* createWithTotalParticles(int n);

    /// Use the factories; public so that makeAutoreleased can construct it.
    ParticleSystem();
    /// Reads the file and its texture; false (logged) when either is malformed.
    bool initWithFile(const std::string& plistFile);
    /// Takes the settings and loads their texture; false only for a corrupt embedded image.
    bool initWithConfig(const EmitterConfig& config, const std::string& textureFolder);
    /// An empty endless emitter with room for n particles.
    bool initWithTotalParticles(int n);

    // --- Running ------------------------------------------------------------------------
    /// Stops emitting; living particles finish their lives.
    void stopSystem();
    /// Removes every particle and starts emitting from the beginning of the duration.
    void resetSystem();
    /// Whether the emitter is still emitting.
    bool isActive() const { return active_; }
    /// Whether the number of particles has reached the total.
    bool isFull() const { return getParticleCount() >= total_; }
    /// When on, the system removes itself from its parent once inactive with no particle left.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    /// Living particles.
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    /// The most particles alive at once.
    int getTotalParticles() const { return total_; }
    /// Changes the capacity (clamped to 0..kMaxParticles); particles beyond it are dropped.
    void setTotalParticles(int n);

    // --- Emission -----------------------------------------------------------------------
    /// Seconds of emission: DURATION_INFINITY for ever, 0 for the first frame only.
    float getDuration() const { return config_.duration; }
    void setDuration(float seconds) { config_.duration = seconds; }
    /// Particles per second.
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond > 0 ? perSecond : 0; }
    /// Free unless the file or the caller says otherwise; applies to living particles at once.
    PositionType getPositionType() const { return positionType_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    /// Gravity or radius mode; the mode's own properties below apply only in that mode.
    EmitterMode getEmitterMode() const { return config_.mode; }
    void setEmitterMode(EmitterMode mode) { config_.mode = mode; }
    /// The settings in force (the file's, changed by the setters).
    const EmitterConfig& getConfig() const { return config_; }

    // --- Particle properties (read when a particle is born) -----------------------------
    /// Lifespan of a particle in seconds, +- getLifeVar.
    float getLife() const { return config_.life; }
    void setLife(float seconds) { config_.life = seconds; }
    float getLifeVar() const { return config_.lifeVar; }
    void setLifeVar(float seconds) { config_.lifeVar = seconds; }
    /// Emission angle in degrees, counter-clockwise from +x.
    float getAngle() const { return config_.angle; }
    void setAngle(float degrees) { config_.angle = degrees; }
    float getAngleVar() const { return config_.angleVar; }
    void setAngleVar(float degrees) { config_.angleVar = degrees; }
    /// Where particles are born, in the emitter's space.
    const Vec2& getSourcePosition() const { return config_.sourcePosition; }
    void setSourcePosition(const Vec2& p) { config_.sourcePosition = p; }
    /// Spread of the birth position, each axis +-.
    const Vec2& getPosVar() const { return config_.posVar; }
    void setPosVar(const Vec2& v) { config_.posVar = v; }
    /// Colour at birth (+- its variance per component) and at death; particles fade between them.
    const Color4F& getStartColor() const { return config_.startColor; }
    void setStartColor(const Color4F& c) { config_.startColor = c; }
    const Color4F& getStartColorVar() const { return config_.startColorVar; }
    void setStartColorVar(const Color4F& c) { config_.startColorVar = c; }
    const Color4F& getEndColor() const { return config_.endColor; }
    void setEndColor(const Color4F& c) { config_.endColor = c; }
    const Color4F& getEndColorVar() const { return config_.endColorVar; }
    void setEndColorVar(const Color4F& c) { config_.endColorVar = c; }
    /// Size in points at birth, +- its variance.
    float getStartSize() const { return config_.startSize; }
    void setStartSize(float s) { config_.startSize = s; }
    float getStartSizeVar() const { return config_.startSizeVar; }
    void setStartSizeVar(float s) { config_.startSizeVar = s; }
    /// START_SIZE_EQUAL_TO_END_SIZE keeps the start size.
    float getEndSize() const { return config_.endSize; }
    void setEndSize(float s) { config_.endSize = s; }
    float getEndSizeVar() const { return config_.endSizeVar; }
    void setEndSizeVar(float s) { config_.endSizeVar = s; }
    /// Spin in degrees clockwise at birth and at death.
    float getStartSpin() const { return config_.startSpin; }
    void setStartSpin(float degrees) { config_.startSpin = degrees; }
    float getStartSpinVar() const { return config_.startSpinVar; }
    void setStartSpinVar(float degrees) { config_.startSpinVar = degrees; }
    float getEndSpin() const { return config_.endSpin; }
    void setEndSpin(float degrees) { config_.endSpin = degrees; }
    float getEndSpinVar() const { return config_.endSpinVar; }
    void setEndSpinVar(float degrees) { config_.endSpinVar = degrees; }

    // Gravity mode.
    const Vec2& getGravity() const { return config_.gravity; }
    void setGravity(const Vec2& g) { config_.gravity = g; }
    float getSpeed() const { return config_.speed; }
    void setSpeed(float s) { config_.speed = s; }
    float getSpeedVar() const { return config_.speedVar; }
    void setSpeedVar(float s) { config_.speedVar = s; }
    float getRadialAccel() const { return config_.radialAccel; }
    void setRadialAccel(float a) { config_.radialAccel = a; }
    float getRadialAccelVar() const { return config_.radialAccelVar; }
    void setRadialAccelVar(float a) { config_.radialAccelVar = a; }
    float getTangentialAccel() const { return config_.tangentialAccel; }
    void setTangentialAccel(float a) { config_.tangentialAccel = a; }
    float getTangentialAccelVar() const { return config_.tangentialAccelVar; }
    void setTangentialAccelVar(float a) { config_.tangentialAccelVar = a; }
    /// Whether each particle turns to face its direction of travel.
    bool getRotationIsDir() const { return config_.rotationIsDir; }
    void setRotationIsDir(bool on) { config_.rotationIsDir = on; }

    // Radius mode.
    float getStartRadius() const { return config_.startRadius; }
    void setStartRadius(float r) { config_.startRadius = r; }
    float getStartRadiusVar() const { return config_.startRadiusVar; }
    void setStartRadiusVar(float r) { config_.startRadiusVar = r; }
    /// START_RADIUS_EQUAL_TO_END_RADIUS keeps the start radius.
    float getEndRadius() const { return config_.endRadius; }
    void setEndRadius(float r) { config_.endRadius = r; }
    float getEndRadiusVar() const { return config_.endRadiusVar; }
    void setEndRadiusVar(float r) { config_.endRadiusVar = r; }
    float getRotatePerSecond() const { return config_.rotatePerSecond; }
    void setRotatePerSecond(float degrees) { config_.rotatePerSecond = degrees; }
    float getRotatePerSecondVar() const { return config_.rotatePerSecondVar; }
    void setRotatePerSecondVar(float degrees) { config_.rotatePerSecondVar = degrees; }

    // --- Look ---------------------------------------------------------------------------
    /// The particle image, or null.
    Texture2D* getTexture() const { return texture_.get(); }
    /// The particle image (null: solid squares).
    void setTexture(Texture2D* texture) { texture_ = texture; }
    /// How particles mix with what lies below (from the file's blend pair; Normal by default).
    BlendMode getBlendMode() const { return config_.blend; }
    void setBlendMode(BlendMode mode) { config_.blend = mode; }

    /// The position of each living particle in the emitter's space as drawn now (tests and tools).
    std::vector<Vec2> getParticlePositions() const;

    /// Emits, moves and ages the particles; removes the system when auto-removal applies.
    void update(float dt) override;
    /// Queues every living particle as one triangle batch at the node's global z.
    void draw(Renderer& renderer, const Mat4& transform) override;

private:
    // The motion of one mode; a particle only ever uses its system's mode, so the two share their room.
    struct GravityMotion {
        Vec2 dir;
        float radialAccel, tangentialAccel;
    };
    struct RadiusMotion {
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    // In the order a frame reads them, and small: a crowded battle steps tens of thousands a frame.
    struct Particle {
        float timeToLive = 0;
        Vec2 pos;  // gravity mode: offset in the emitter's space; radius mode: from the source
        union {
            GravityMotion gravity;
            RadiusMotion circling;
        };
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        Vec2 start;  // the reference point at birth: world (free) or parent space (relative)
        Particle() : circling{0, 0, 0, 0} {}
    };

    void addParticle(const Vec2& reference);
    // Room for n more particles, grown geometrically up to the total.
    void reserveFor(int n);
    void stepParticles(float dt);
    Vec2 localPositionOf(const Particle& p, const Mat4* worldToNode) const;
    // False only when an embedded image is corrupt.
    bool loadTexture(const std::string& textureFolder);

    EmitterConfig config_;
    std::string source_;  // the file read, for log lines
    RefPtr<Texture2D> texture_;
    PositionType positionType_ = PositionType::Free;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool emittedSinceReset_ = false;
    bool autoRemove_ = false;
    std::vector<Particle> particles_;  // the living ones, in emission order until deaths swap them
    int total_ = 0;
};

}  // namespace engine
