#include "game/scenes/result/ResultRules.h"

#include <algorithm>
#include <sstream>

namespace zr::result {
namespace {

constexpr float kHigh = 1.5f, kMiddle = 1.3f, kLow = 1.1f;

}  // namespace

Rate chainRate(EQuestMode mode, uint32_t chainMax, uint32_t enemies) {
    if (mode != EQuestMode::Kill) return std::nullopt;
    // Without a kill target any chain is a full chain; the ratio is never taken with a divisor of 0.
    if (enemies == 0) return chainMax > 0 ? Rate(kHigh) : std::nullopt;
    const float r = static_cast<float>(chainMax) / static_cast<float>(enemies);
    if (r >= 1.0f) return kHigh;
    if (r >= 0.8f) return kMiddle;
    if (r >= 0.6f) return kLow;
    return std::nullopt;
}

Rate timeRate(EQuestMode mode, uint64_t playMs, uint32_t questSeconds) {
    const double s = static_cast<double>(playMs / 1000);
    const double t = static_cast<double>(questSeconds);
    switch (mode) {
        case EQuestMode::Kill:
            if (s <= t) return kHigh;
            if (s <= 1.2 * t) return kMiddle;
            if (s <= 1.5 * t) return kLow;
            return std::nullopt;
        case EQuestMode::Survival:
            if (s >= t) return kHigh;
            if (s >= 0.8 * t) return kMiddle;
            if (s >= 0.6 * t) return kLow;
            return std::nullopt;
        case EQuestMode::Time: return kHigh;
        default: return std::nullopt;
    }
}

Rate lifeRate(uint32_t percent) {
    if (percent >= 100) return kHigh;
    if (percent >= 80) return kMiddle;
    if (percent >= 60) return kLow;
    return std::nullopt;
}

Rate missedRate(uint32_t missed) {
    if (missed == 0) return kHigh;
    if (missed <= 3) return kMiddle;
    if (missed <= 10) return kLow;
    return std::nullopt;
}

Rate countRate(uint32_t count) {
    static constexpr float kTable[] = {kHigh, kMiddle, kLow};
    if (count < 3) return kTable[count];
    return std::nullopt;
}

uint32_t lifePercent(float hpMinRate) {
    const float p = 100.0f * hpMinRate;
    if (!(p > 0.0f)) return 0;  // also a rate that is not a number
    return static_cast<uint32_t>(std::min(p, 1.0e9f));
}

uint32_t applyRate(uint32_t score, const Rate& rate) {
    if (!rate) return score;
    const float product = static_cast<float>(score) * *rate;
    // A score near the top of the range cannot wrap: it stays at the highest score.
    if (product >= 4294967040.0f) return UINT32_MAX;
    return static_cast<uint32_t>(product);
}

std::string rateText(float rate) {
    std::ostringstream text;
    text << "x" << rate;
    return text.str();
}

uint64_t playTime(uint64_t start, uint64_t end, uint64_t stopped) {
    if (end < start || end - start < stopped) return 0;
    return end - start - stopped;
}

LevelGauge levelGauge(const std::vector<uint32_t>& steps, uint32_t level, uint32_t needed) {
    LevelGauge gauge;
    // The save's level never passes the table's last entry, so that entry's step can never be completed.
    if (level + 1 >= steps.size() || steps[level] == 0) {
        gauge.atMax = true;
        gauge.span = 1;
        gauge.needed = 0;
        return gauge;
    }
    gauge.span = steps[level];
    gauge.needed = std::clamp<uint32_t>(needed, 1, gauge.span);
    return gauge;
}

}  // namespace zr::result
