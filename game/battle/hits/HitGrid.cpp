#include "game/battle/hits/HitGrid.h"

#include <algorithm>
#include <cmath>

namespace zr {
namespace {

constexpr size_t kGridFrom = 12;   // below this many rectangles the grid costs more than it saves
constexpr int kMaxCellsPerSide = 256;

bool regular(const engine::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && r.size.width >= 0 && r.size.height >= 0;
}

}  // namespace

void HitGrid::build(const std::vector<engine::Rect>& rects, const std::vector<char>& placed) {
    rects_ = rects;
    placed_ = placed;
    placed_.resize(rects_.size(), 0);
    loose_.clear();
    entries_.clear();
    seen_.assign(rects_.size(), 0);
    stamp_ = 0;
    gridded_ = false;
    if (rects_.size() < kGridFrom) return;

    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, w = 0, h = 0;
    size_t filed = 0;
    for (size_t i = 0; i < rects_.size(); ++i) {
        if (!placed_[i]) continue;
        const engine::Rect& r = rects_[i];
        if (!regular(r)) {
            loose_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        x0 = filed ? std::min(x0, r.getMinX()) : r.getMinX();
        y0 = filed ? std::min(y0, r.getMinY()) : r.getMinY();
        x1 = filed ? std::max(x1, r.getMaxX()) : r.getMaxX();
        y1 = filed ? std::max(y1, r.getMaxY()) : r.getMaxY();
        w += r.size.width;
        h += r.size.height;
        ++filed;
    }
    if (filed == 0) return;
    // Cells about the size of an average rectangle, so that each lands in a few; never more cells than
    // the area needs.
    cell_ = std::max({w / static_cast<float>(filed), h / static_cast<float>(filed), 1.0f});
    cell_ = std::max({cell_, (x1 - x0) / kMaxCellsPerSide, (y1 - y0) / kMaxCellsPerSide});
    minX_ = x0;
    minY_ = y0;
    cols_ = std::clamp(static_cast<int>((x1 - x0) / cell_) + 1, 1, kMaxCellsPerSide + 1);
    rows_ = std::clamp(static_cast<int>((y1 - y0) / cell_) + 1, 1, kMaxCellsPerSide + 1);
    gridded_ = true;

    // Two passes (count, then fill), so that each cell's entries stay in list order.
    cellStart_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_) + 1, 0);
    auto each = [&](auto&& visit) {
        for (size_t i = 0; i < rects_.size(); ++i) {
            if (!placed_[i] || !regular(rects_[i])) continue;
            const engine::Rect& r = rects_[i];
            int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
            cellRange(r.getMinX(), r.getMaxX(), minX_, cols_, c0, c1);
            cellRange(r.getMinY(), r.getMaxY(), minY_, rows_, r0, r1);
            for (int y = r0; y <= r1; ++y)
                for (int x = c0; x <= c1; ++x) visit(static_cast<size_t>(y) * static_cast<size_t>(cols_) + static_cast<size_t>(x), i);
        }
    };
    each([&](size_t c, size_t) { ++cellStart_[c + 1]; });
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    entries_.resize(cellStart_.back());
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    each([&](size_t c, size_t i) { entries_[fill[c]++] = static_cast<uint32_t>(i); });
}

bool HitGrid::cellRange(float lo, float hi, float origin, int count, int& first, int& last) const {
    // Floor of a monotone expression on both ends: rectangles that share an edge share a cell.
    const float a = std::floor((lo - origin) / cell_), b = std::floor((hi - origin) / cell_);
    if (b < 0 || a > static_cast<float>(count - 1)) return false;
    first = a < 0 ? 0 : static_cast<int>(a);
    last = b > static_cast<float>(count - 1) ? count - 1 : static_cast<int>(b);
    return true;
}

void HitGrid::query(const engine::Rect& r, std::vector<uint32_t>& out) {
    out.clear();
    const bool finite = std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
                        std::isfinite(r.size.height);
    if (!gridded_ || !finite) {
        for (size_t i = 0; i < rects_.size(); ++i)
            if (placed_[i] && r.intersectsRect(rects_[i])) out.push_back(static_cast<uint32_t>(i));
        return;
    }
    if (++stamp_ == 0) {  // wrapped: forget every mark
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    auto consider = [&](uint32_t i) {
        if (seen_[i] == stamp_) return;
        seen_[i] = stamp_;
        if (r.intersectsRect(rects_[i])) out.push_back(i);
    };
    // A rectangle turned inside out is taken by its true extent: whatever it touches lies within that.
    const float lx = std::min(r.getMinX(), r.getMaxX()), hx = std::max(r.getMinX(), r.getMaxX());
    const float ly = std::min(r.getMinY(), r.getMaxY()), hy = std::max(r.getMinY(), r.getMaxY());
    int c0, c1, r0, r1;
    const bool inside = cellRange(lx, hx, minX_, cols_, c0, c1) && cellRange(ly, hy, minY_, rows_, r0, r1);
    if (inside && c0 == c1 && r0 == r1 && loose_.empty()) {
        // One cell: its entries are already unique and in list order.
        const size_t c = static_cast<size_t>(r0) * static_cast<size_t>(cols_) + static_cast<size_t>(c0);
        for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
            if (r.intersectsRect(rects_[entries_[k]])) out.push_back(entries_[k]);
        return;
    }
    if (inside) {
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x) {
                const size_t c = static_cast<size_t>(y) * static_cast<size_t>(cols_) + static_cast<size_t>(x);
                for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) consider(entries_[k]);
            }
    }
    for (uint32_t i : loose_) consider(i);
    std::sort(out.begin(), out.end());
}

}  // namespace zr
