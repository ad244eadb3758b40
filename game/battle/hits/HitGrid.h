#pragma once
// A uniform grid over the rectangles of one side of the field (enemies, or enemy skills), built once and
// asked many times: each skill then tests only the rectangles in the cells it covers instead of all of
// them. A query answers the indices of the rectangles that touch, in list order, exactly as a test of
// every rectangle in turn would: the grid only leaves out rectangles that cannot touch.

#include <cstdint>
#include <vector>

#include "engine/math/Rect.h"

namespace zr {

/// The broad phase of the battle's hit tests.
class HitGrid {
public:
    /// Files the rectangles; an entry whose placed flag is 0 is never answered.
    void build(const std::vector<engine::Rect>& rects, const std::vector<char>& placed);
    /// The indices of the filed rectangles that touch r (shared edges count), ascending.
    void query(const engine::Rect& r, std::vector<uint32_t>& out);
    /// How many rectangles are filed (placed or not).
    size_t size() const { return rects_.size(); }
    /// The filed rectangle at index i.
    const engine::Rect& rect(size_t i) const { return rects_[i]; }
    /// Whether the rectangle at index i takes part.
    bool placed(size_t i) const { return placed_[i] != 0; }

private:
    bool cellRange(float lo, float hi, float origin, int count, int& first, int& last) const;

    struct Span {  // the cells a filed rectangle covers
        int16_t c0, c1, r0, r1;
    };

    std::vector<engine::Rect> rects_;
    std::vector<char> placed_;
    bool gridded_ = false;          // few rectangles are simply all tested
    float minX_ = 0, minY_ = 0, cell_ = 1, perCell_ = 1;
    int cols_ = 0, rows_ = 0;
    std::vector<uint32_t> cellStart_;  // cell c's entries are entries_[cellStart_[c] .. cellStart_[c + 1])
    std::vector<uint32_t> entries_;
    std::vector<uint32_t> loose_;      // rectangles no cell can hold (turned inside out, not finite): always tried
    std::vector<uint32_t> fill_;       // scratch of build
    std::vector<Span> spans_;          // per rectangle, its cells (filed ones only)
};

}  // namespace zr
