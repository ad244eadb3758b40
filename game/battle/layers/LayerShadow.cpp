/*
 * Keeps a retained list of characters and turns it into one batch of shadow triangles per draw.
 * add and del maintain the list between frames, while onDraw reads each character afresh and
 * rebuilds the shared vertex and index buffers from nothing. Each add needs its own del, or the
 * layer's destruction, to give the reference back.
 */
#include "game/battle/layers/LayerShadow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/actors/base/Char.h"

namespace zr {

namespace {

constexpr float kGroundY = 140.0f;        // the ellipse's centre: 10 points below the ground line (y 150)
constexpr float kRadius = 100.0f;         // scaled down along x by the height factor, along y by kFlat
constexpr float kFlat = 0.1f;
constexpr float kStartAngle = 1.5707964f;  // the first rim point straight above the centre
constexpr unsigned kSegments = 20;
const engine::Color4B kShade(0, 0, 0, 64);

// The ellipse's horizontal scale: W x sx / 1.8 half-width on the ground line (y 150), W x sx / 4.8 at
// y 640, so a character that rises gets a smaller shadow.
float shadowScaleX(float width, float scaleX, float y) {
    // For width 180 and scale 1 the numerator is 1.8. At y 150 height is 0 and the result 1.8 /
    // 1.8 = 1, a half-width of 100 points; at y 640 height is 3 and the result 1.8 / 4.8 = 0.375,
    // or 37.5 points.
    const float numerator = width * scaleX / 100.0f;
    const float height = (y - 150.0f) / 490.0f * 3.0f;
    return static_cast<float>(static_cast<double>(numerator) / (static_cast<double>(height) + 1.8));
}

}  // namespace

LayerShadow* LayerShadow::createLayer() {
    auto* layer = new LayerShadow();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerShadow::~LayerShadow() {
    for (Char* c : chars) c->release();
}

bool LayerShadow::init() {
    const bool ok = LayerBase::init();
    if (ok) setTag(kTagLayer);
    return ok;
}

void LayerShadow::add(Char* chr) {
    if (!chr) return;
    // The reference keeps the raw pointer in the list valid even after the character has left the
    // scene.
    chr->retain();
    chars.push_back(chr);
}

void LayerShadow::del(Char* chr) {
    if (!chr) return;
    auto it = std::find(chars.begin(), chars.end(), chr);
    if (it == chars.end()) return;
    // The entry goes first, because the release may destroy the character and the list must not
    // hold a dead pointer.
    chars.erase(it);
    chr->release();
}

bool LayerShadow::has(const Char* chr) const {
    return chr && std::find(chars.begin(), chars.end(), chr) != chars.end();
}

void LayerShadow::onEnter() { LayerBase::onEnter(); }

void LayerShadow::onExit() { LayerBase::onExit(); }

void LayerShadow::update(float dt) { LayerBase::update(dt); }

void LayerShadow::draw(engine::Renderer& renderer, const engine::Mat4& transform) {
    LayerBase::draw(renderer, transform);
    onDraw(renderer, transform);
}

void LayerShadow::onDraw(engine::Renderer& renderer, const engine::Mat4& transform) {
    vertices.clear();
    indices.clear();
    for (Char* c : chars) {
        if (!c->isVisible()) continue;
        const engine::Vec2 at = c->getPosition();
        const float k = shadowScaleX(c->getContentSize().width, c->getScaleX(), at.y);
        float offset = 0.0f;
        if (engine::SkeletonNode* body = c->getSpineBody()) {
            const engine::Rect box = body->getBoundingBox();
            // Moves the shadow under the middle of the skeleton's box, cut toward zero to whole
            // points: -3.7 becomes -3. Without a skeleton the shadow stays centred on the
            // character's x.
            offset = std::trunc(box.origin.x + box.size.width / 2.0f);
        }
        const engine::Vec2 centre(at.x + offset, kGroundY);
        // Indices count from the start of the shared buffer, and each ellipse adds 21 vertices, so
        // the second one starts at 21.
        const int first = static_cast<int>(vertices.size());
        vertices.push_back({transform.transformPoint(centre), kShade, {0, 0}});
        const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(kSegments);
        for (unsigned i = 0; i < kSegments; ++i) {
            const float a = kStartAngle + step * static_cast<float>(i);
            // Vertically the rim reaches 100 x 0.1 = 10 points from the centre, so its top touches
            // the ground line at y 150.
            const engine::Vec2 rim(centre.x + std::cos(a) * kRadius * k, centre.y + std::sin(a) * kRadius * kFlat);
            vertices.push_back({transform.transformPoint(rim), kShade, {0, 0}});
        }
        for (unsigned i = 0; i < kSegments; ++i) {
            const int a = first + 1 + static_cast<int>(i);
            // The modulo closes the fan: for i = 19, a is first + 20 and b wraps back to first +
            // 1.
            const int b = first + 1 + static_cast<int>((i + 1) % kSegments);
            indices.insert(indices.end(), {first, a, b});
        }
    }
    if (indices.empty()) return;
    renderer.addTriangles(0.0f, nullptr, engine::BlendMode::Normal, vertices.data(), static_cast<int>(vertices.size()),
                          indices.data(), static_cast<int>(indices.size()));
}

}  // namespace zr
