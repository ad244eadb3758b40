// The attempt table shrinks with every destruction screen of one battle: fewer points, less time, lower
// odds and less stamina given back.

#include "game/battle/destroy/DestroyRules.h"

#include <array>

#include "engine/scene/Node.h"

namespace zr {

namespace {
// Attempt 2 allows only 2 s for five points, so its later points never show: that is how the game plays.
constexpr std::array<SDestoryAttempt, 5> kAttempts{{
    {10, 10.0f, 50, 50},
    {7, 7.0f, 30, 40},
    {5, 2.0f, 20, 30},
    {3, 3.0f, 20, 20},
    {3, 3.0f, 20, 10},
}};
constexpr std::array<SDestoryShare, 4> kShares{{{0.4f, 0.6f}, {0.2f, 0.4f}, {0.1f, 0.2f}, {0.01f, 0.2f}}};
constexpr int32_t kChancePerPoint = 5;
}  // namespace

SDestoryAttempt destoryAttempt(uint32_t attempt) {
    return kAttempts[attempt < kAttempts.size() ? attempt : kAttempts.size() - 1];
}

int32_t destoryRevivalChance(uint32_t attempt, int32_t brokenPoints) {
    return destoryAttempt(attempt).base + kChancePerPoint * brokenPoints;
}

SDestoryShare destoryRevivalShare(uint32_t destoryCnt) {
    return kShares[destoryCnt < kShares.size() ? destoryCnt : kShares.size() - 1];
}

engine::Rect destoryTapBox(const engine::Vec2& at) { return engine::Rect(at.x - 5.0f, at.y + 5.0f, 10.0f, 10.0f); }

engine::Rect destoryPointRect(const engine::Node* point) {
    const engine::Rect box = point->getBoundingBox();
    const engine::Vec2 anchor = point->getAnchorPoint();
    const engine::Size size = point->getContentSize();
    return engine::Rect(box.origin.x - anchor.x * size.width, box.origin.y - anchor.y * size.height, size.width,
                        size.height);
}

}  // namespace zr
