/*
 * Emits, moves and draws the particles of one emitter node. The init functions copy the settings
 * into config_, derive the emission rate and load a texture. Each update then turns elapsed time
 * into births, steps the living particles and may remove the node. addParticle rolls the variances
 * once and stores rates of change, so stepParticles only adds rate times dt. A particle's pos
 * means nothing without positionType_: localPositionOf and draw combine it with the birth point in
 * start.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Plist.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/particles/EmitterConfigCache.h"
#include "engine/platform/Random.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// base +- var; a zero variance takes no roll (the system source can cost a system call per roll).
float vary(float base, float var) { return var == 0 ? base : base + var * Random::particles().minusOneToOne(); }

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Rolls the four components separately, so a variance can shift the hue as well as the brightness.
Color4F rollColor(const Color4F& base, const Color4F& var) {
    return {clamp01(vary(base.r, var.r)), clamp01(vary(base.g, var.g)), clamp01(vary(base.b, var.b)),
            clamp01(vary(base.a, var.a))};
}

// Keeps the slash: "fx/hit.plist" gives "fx/", and a bare name gives an empty folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What a texture that fails to load is called in log lines (built only when a line is written).
std::string textureLabel(const std::string& source, const EmitterConfig& config) {
    return source.empty() ? "emitter texture " + config.textureFileName : source;
}

// Births per second that keep the capacity filled: 100 particles living 2 seconds need 50 per
// second. Variance in the lifespan is not counted.
float emissionRateFor(const EmitterConfig& c) {
    if (c.maxParticles <= 0) return 0;
    // A lifespan of 0 would divide by zero: refill the whole capacity every frame instead.
    return c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : static_cast<float>(c.maxParticles) * 60.f;
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

namespace {

// The factory pattern of the engine for the named init functions: construct, init, autorelease, or null.
template <class InitFn>
ParticleSystem* made(InitFn init) {
    auto* system = new ParticleSystem();
    if (init(*system)) {
        system->autorelease();
        return system;
    }
    // Deleted directly because the failed system was not yet handed to the autorelease pool.
    delete system;
    return nullptr;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return made([&](ParticleSystem& s) { return s.initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithConfig(const EmitterConfig& config, const std::string& textureFolder) {
    return made([&](ParticleSystem& s) { return s.initWithConfig(config, textureFolder); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int n) {
    return made([&](ParticleSystem& s) { return s.initWithTotalParticles(n); });
}

bool ParticleSystem::initWithTotalParticles(int n) {
    if (!Node::init()) return false;
    // Must come before setTotalParticles, which writes the clamped count into config_.
    config_ = EmitterConfig();
    setTotalParticles(n);
    emissionRate_ = 0;
    scheduleUpdate();
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (path.empty()) {
        logError("particles", "particle file not found: " + plistFile);
        return false;
    }
    // The cache's pointer holds only until its next get; initWithConfig copies the settings before
    // doing anything that could ask again.
    const EmitterConfig* config = EmitterConfigCache::getInstance()->get(path, plistFile);
    if (!config) return false;
    // Textures named by the file are looked up in the file's own folder first.
    source_ = plistFile;
    return initWithConfig(*config, folderOf(path));
}

bool ParticleSystem::initWithConfig(const EmitterConfig& config, const std::string& textureFolder) {
    if (!Node::init()) return false;
    config_ = config;
    setTotalParticles(config.maxParticles);
    scheduleUpdate();
    // Uses config_ after setTotalParticles has clamped it: 50000 particles over 5 seconds give
    // 2000 per second, not 10000.
    emissionRate_ = emissionRateFor(config_);
    // Settings built in code skip fromValue's clamp, so the number is limited again before the
    // cast.
    positionType_ = static_cast<PositionType>(std::clamp(config_.positionType, 0, 2));
    // Editors write the emitter's place on their canvas as the source position; like the engines these
    // files come from, that becomes the node's position (which the game then sets), not an offset.
    setPosition(config_.sourcePosition);
    // Zeroed because the node's position now carries it; left in place, it would offset the
    // particles a second time.
    config_.sourcePosition = Vec2::ZERO;
    // A texture that is named but missing leaves solid particles; an embedded image that cannot be
    // decoded means the file itself is corrupt.
    return loadTexture(textureFolder);
}

// Tries the named image file, then the cached embedded image, then decodes the embedded text. The
// order means a file on disk wins over the embedded copy. Running out of sources still returns
// true and leaves texture_ unset.
bool ParticleSystem::loadTexture(const std::string& textureFolder) {
    FileUtils* files = FileUtils::getInstance();
    TextureCache* cache = TextureCache::getInstance();
    const std::string& name = config_.textureFileName;
    if (!name.empty()) {
        const std::string path = files->resolveDownloadedNameBeside(textureFolder, name);
        if (!path.empty()) {
            // An image that is found but does not load falls through to the embedded one.
            if (Texture2D* tex = cache->addImage(path)) {
                texture_ = tex;
                return true;
            }
        }
    }
    if (config_.textureImageData.empty()) {
        if (!name.empty()) logWarn("particles", textureLabel(source_, config_) + ": particle texture not found: " + name);
        return true;
    }
    // Decoded images are shared through the cache under a key no file name can take.
    const std::string key = "embedded-particle-image:" + (name.empty() ? textureFolder : name);
    if (Texture2D* cached = cache->getTextureForKey(key)) {
        texture_ = cached;
        return true;
    }
    std::string error;
    std::optional<std::vector<uint8_t>> png = decodeEmbeddedImage(config_.textureImageData, error);
    const std::string label = textureLabel(source_, config_);
    if (!png) {
        logError("particles", label + ": " + error);
        return false;
    }
    Texture2D* tex = Texture2D::createWithImageData(*png, label);
    if (!tex) return false;
    cache->addTexture(key, tex);
    texture_ = tex;
    return true;
}

// Shrinking drops particles from the end of the vector and asks for the memory back; growing
// allocates nothing until reserveFor runs. The emission rate is not recomputed.
void ParticleSystem::setTotalParticles(int n) {
    total_ = std::clamp(n, 0, kMaxParticles);
    config_.maxParticles = total_;
    const size_t total = static_cast<size_t>(total_);
    if (particles_.size() > total) particles_.resize(total);
    if (particles_.capacity() > total) particles_.shrink_to_fit();
}

// Expects size plus n to stay within total_, which update ensures by limiting n to the free room.
// Without that, the cap in the last line could reserve less than needed.
void ParticleSystem::reserveFor(int n) {
    constexpr size_t kFirstRoom = 16;
    const size_t need = particles_.size() + static_cast<size_t>(n);
    if (need <= particles_.capacity()) return;
    size_t room = particles_.capacity() * 2;
    if (particles_.capacity() == 0) {
        // Most bursts never come near their total: the first room is what the settings keep alive at
        // once (a lifespan's emission, or the whole burst when it is shorter), so most systems allocate once.
        float span = config_.life + std::max(0.f, config_.lifeVar);
        // With a life of 2, a variance of 0.5 and 50 births per second, an endless emitter expects
        // 50 * 2.5 + 2 = 127. A duration of 1 cuts that to 52.
        if (config_.duration >= 0) span = std::min(span, config_.duration);
        const float expected = emissionRate_ * std::max(span, 0.f) + 2;
        // The minimum is taken in float, as converting a huge expectation to size_t would be
        // undefined.
        room = static_cast<size_t>(std::min(expected, static_cast<float>(total_)));
    }
    particles_.reserve(std::min(std::max({need, kFirstRoom, room}), static_cast<size_t>(total_)));
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// clear() keeps the vector's capacity, so a restarted effect does not allocate again for the same
// load.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    emittedSinceReset_ = false;
    particles_.clear();
}

// Rolls every random property here, so later changes to these settings reach new particles only.
// The reference to the new element is good until the vector next grows. reference is the emitter's
// place at birth, in the space positionType_ calls for.
void ParticleSystem::addParticle(const Vec2& reference) {
    Particle& p = particles_.emplace_back();
    const EmitterConfig& c = config_;
    p.timeToLive = std::max(0.f, vary(c.life, c.lifeVar));
    p.start = reference;
    // A divisor for the rates below, floored so that a zero lifespan does not divide by zero.
    const float life = std::max(p.timeToLive, 1e-6f);

    p.color = rollColor(c.startColor, c.startColorVar);
    const Color4F end = rollColor(c.endColor, c.endColorVar);
    // Change per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};

    p.size = std::max(0.f, vary(c.startSize, c.startSizeVar));
    // An exact match with the marker skips the roll, so endSizeVar has no effect then.
    if (c.endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.f, vary(c.endSize, c.endSizeVar));
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = vary(c.startSpin, c.startSpinVar);
    const float endSpin = vary(c.endSpin, c.endSpinVar);
    p.deltaRotation = (endSpin - p.rotation) / life;

    // Radians, used as the launch direction in gravity mode and as the starting place on the
    // circle in radius mode.
    const float angle = vary(c.angle, c.angleVar) * kDegToRad;
    if (c.mode == EmitterMode::Gravity) {
        p.pos = {vary(c.sourcePosition.x, c.posVar.x), vary(c.sourcePosition.y, c.posVar.y)};
        GravityMotion& g = p.gravity;
        const float speed = vary(c.speed, c.speedVar);
        g.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        g.radialAccel = vary(c.radialAccel, c.radialAccelVar);
        g.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
        // Negated because directions are counter-clockwise and rotations clockwise: a particle
        // heading straight up gets -90.
        if (c.rotationIsDir) p.rotation = -g.dir.getAngle() / kDegToRad;
    } else {
        RadiusMotion& r = p.circling;
        r.radius = vary(c.startRadius, c.startRadiusVar);
        if (c.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS) {
            r.deltaRadius = 0;
        } else {
            const float endRadius = vary(c.endRadius, c.endRadiusVar);
            r.deltaRadius = (endRadius - r.radius) / life;
        }
        r.angle = angle;
        // Holds radians per second despite its name, so stepParticles can add it to r.angle
        // unconverted.
        r.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVar) * kDegToRad;
        // The direction is subtracted, so angle 0 with radius 50 starts at (-50, 0) from the
        // source. stepParticles uses the same formula; changing one alone would make particles
        // jump on their first step.
        p.pos = c.sourcePosition - Vec2(std::cos(r.angle), std::sin(r.angle)) * r.radius;
    }
}

void ParticleSystem::stepParticles(float dt) {
    const bool gravityMode = config_.mode == EmitterMode::Gravity;
    // In locals: the compiler cannot tell that writing a particle leaves the settings alone.
    const Vec2 source = config_.sourcePosition, gravity = config_.gravity;
    size_t i = 0;
    while (i < particles_.size()) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last takes the dead one's place: no shifting, and the same order as always.
            p = particles_.back();
            particles_.pop_back();
            // i stays put because the particle moved into this slot has not been stepped yet. If
            // the dead one was the last, the loop ends.
            continue;
        }
        if (gravityMode) {
            GravityMotion& g = p.gravity;
            const Vec2 offset = p.pos - source;
            const Vec2 radial = offset.getNormalized();
            // The radial direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1). A
            // positive acceleration therefore swirls counter-clockwise round the source.
            const Vec2 tangential = Vec2(-radial.y, radial.x) * g.tangentialAccel;
            // Velocity changes before position, so this frame's acceleration already affects this
            // frame's move.
            g.dir += (radial * g.radialAccel + tangential + gravity) * dt;
            p.pos += g.dir * dt;
        } else {
            RadiusMotion& r = p.circling;
            r.angle += r.degreesPerSecond * dt;
            r.radius += r.deltaRadius * dt;
            p.pos = source - Vec2(std::cos(r.angle), std::sin(r.angle)) * r.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Floored because a negative size would turn the quad inside out.
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::update(float dt) {
    // Written this way round to reject NaN too. A zero step leaves the first-frame burst unspent.
    if (!(dt > 0)) return;
    if (active_ && emissionRate_ > 0) {
        // A full system adds nothing to emitCounter_, so it does not save up births for when room
        // appears.
        const int room = total_ - getParticleCount();
        if (room > 0) {
            // Whole births are taken and the fraction carried: 50 per second over 0.05 seconds is
            // 2.5, so 2 now and 0.5 kept. The cap of room + 1 stops a long frame from banking a
            // burst and keeps the int cast in range.
            emitCounter_ = std::min(emitCounter_ + dt * emissionRate_, static_cast<float>(room) + 1);
            int n = std::min(static_cast<int>(emitCounter_), room);
            // A one-frame burst always shows something.
            if (n == 0 && config_.duration == 0 && !emittedSinceReset_) n = 1;
            // The forced single birth can exceed the counter, and 0.3 - 1 must not become a debt.
            emitCounter_ = std::max(0.f, emitCounter_ - static_cast<float>(n));
            if (n > 0) {
                Vec2 reference;
                // Worked out once, so particles born in the same frame share one birth point.
                // Grouped leaves it alone because localPositionOf ignores start in that case.
                if (positionType_ == PositionType::Free) reference = getNodeToWorldTransform().transformPoint(Vec2::ZERO);
                else if (positionType_ == PositionType::Relative) reference = getPosition();
                reserveFor(n);
                for (int k = 0; k < n; ++k) addParticle(reference);
                emittedSinceReset_ = true;
            }
        }
        // Outside the room test, so a full emitter still runs out its duration. With duration 0
        // the first positive dt already exceeds it; negative durations skip the stop.
        elapsed_ += dt;
        if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
    }
    // Runs whether or not the emitter is active, so living particles finish after a stop. New ones
    // are stepped in the frame they are born.
    stepParticles(dt);
    // Kept last because the node may have lost its parent's reference afterwards; no member is
    // touched past this point.
    if (autoRemove_ && !active_ && particles_.empty() && getParent()) {
        // The scheduler holds a reference for the length of this call, so removing here is safe.
        removeFromParentAndCleanup(true);
    }
}

// Gives a particle's place in the node's current space. Free needs worldToNode to bring the world
// birth point in; with null that point is left out, so draw passes null only for the other types.
Vec2 ParticleSystem::localPositionOf(const Particle& p, const Mat4* worldToNode) const {
    switch (positionType_) {
        case PositionType::Free:
            return p.pos + (worldToNode ? worldToNode->transformPoint(p.start) : Vec2());
        case PositionType::Relative:
            // Takes back the node's own movement since birth: born with the node at x = 10 and
            // drawn with it at 15, the particle shifts by -5.
            return p.pos - (getPosition() - p.start);
        case PositionType::Grouped:
            break;
    }
    return p.pos;
}

std::vector<Vec2> ParticleSystem::getParticlePositions() const {
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    const Mat4 worldToNode = getWorldToNodeTransform();
    for (const Particle& p : particles_) out.push_back(localPositionOf(p, &worldToNode));
    return out;
}

void ParticleSystem::draw(Renderer& renderer, const Mat4& transform) {
    const int count = getParticleCount();
    // Returns before beginQuads, so no empty batch is opened.
    if (count == 0 || displayedOpacity_ == 0) return;
    const float cr = displayedColor_.r / 255.f, cg = displayedColor_.g / 255.f, cb = displayedColor_.b / 255.f;
    const float ca = displayedOpacity_ / 255.f;
    const float vTop = config_.flipTextureY ? 1.f : 0.f, vBottom = 1.f - vTop;
    // In the same order as corner[] below: bottom left, bottom right, top left, top right. The two
    // arrays must change together.
    const Vec2 uv[4] = {{0, vBottom}, {1, vBottom}, {0, vTop}, {1, vTop}};
    const float* m = transform.m;
    const bool affine = transform.isAffine2D();
    Mat4 worldToNode;
    // Only Free needs the inverse, and only the perspective branch below reads it.
    if (positionType_ == PositionType::Free) worldToNode = transform.getInversed();
    const Size design = affine ? Size() : Director::getInstance()->getWinSize();
    // Written straight into the draw queue.
    Vertex* out = renderer.beginQuads(getGlobalZOrder(), texture_.get(), config_.blend, count);
    for (int i = 0; i < count; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        const Color4B color(Color4F(p.color.r * cr, p.color.g * cg, p.color.b * cb, p.color.a * ca));
        // Corners around the centre, turned clockwise by the particle's rotation.
        const float h = p.size * 0.5f;
        // Clockwise degrees become the counter-clockwise radians that cos and sin expect.
        const float rad = -p.rotation * kDegToRad;
        const float cs = std::cos(rad) * h, sn = std::sin(rad) * h;
        // The half size is already in cs and sn. At rotation 0 they are h and 0, giving corners at
        // (-h, -h), (h, -h), (-h, h) and (h, h).
        const Vec2 corner[4] = {{-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {-cs - sn, -sn + cs}, {cs - sn, sn + cs}};
        Vertex* v = out + static_cast<size_t>(i) * 4;
        if (affine) {
            Vec2 center;
            if (positionType_ == PositionType::Free) {
                // Straight from the world birth point: no round trip through the inverse.
                center = p.start + Vec2(m[0] * p.pos.x + m[4] * p.pos.y, m[1] * p.pos.x + m[5] * p.pos.y);
            } else {
                center = transform.transformPoint(localPositionOf(p, nullptr));
            }
            for (int k = 0; k < 4; ++k) {
                const Vec2 c = corner[k];
                // Corners are offsets, so they take only the matrix's linear part; center already
                // includes the translation.
                v[k] = {{center.x + m[0] * c.x + m[4] * c.y, center.y + m[1] * c.x + m[5] * c.y}, color, uv[k]};
            }
        } else {
            const Vec2 local = localPositionOf(p, &worldToNode);
            // Under perspective each corner is projected by itself, as one linear map no longer
            // fits the whole quad.
            for (int k = 0; k < 4; ++k) v[k] = {projectPoint(transform, local + corner[k], design), color, uv[k]};
        }
    }
    // Must match the count given to beginQuads; the loop has filled all four vertices of each quad
    // by now.
    renderer.endQuads(count);
}

}  // namespace engine
