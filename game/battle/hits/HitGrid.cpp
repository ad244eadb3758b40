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
    gridded_ = false;
    if (rects_.size() < kGridFrom) return;

    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, w = 0, h = 0;
    size_t filed = 0;
    for (size_t i = 0; i < rects_.size(); ++i) {
        if (!placed_[i]) continue;
        const engine::Rect& r = rects_[i];
        if (!regular(r)) {
            loose_.push_back(static_cast<uint32_t>(i));
            placed_[i] = 2;  // tried by every query, outside the cells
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
    // the area needs, nor many more than there are rectangles (every cell is counted at each filing).
    cell_ = std::max({w / static_cast<float>(filed), h / static_cast<float>(filed), 1.0f});
    cell_ = std::max({cell_, (x1 - x0) / kMaxCellsPerSide, (y1 - y0) / kMaxCellsPerSide});
    const float cellsFor = static_cast<float>(std::max<size_t>(64, 4 * filed));
    for (;;) {
        cols_ = std::clamp(static_cast<int>((x1 - x0) / cell_) + 1, 1, kMaxCellsPerSide + 1);
        rows_ = std::clamp(static_cast<int>((y1 - y0) / cell_) + 1, 1, kMaxCellsPerSide + 1);
        const float cells = static_cast<float>(cols_) * static_cast<float>(rows_);
        if (cells <= cellsFor) break;
        cell_ *= std::sqrt(cells / cellsFor) * 1.01f;
    }
    perCell_ = 1.0f / cell_;
    minX_ = x0;
    minY_ = y0;
    gridded_ = true;

    // Count, then fill, so that each cell's entries stay in list order; each rectangle's cells are
    // reckoned once.
    spans_.resize(rects_.size());
    cellStart_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_) + 1, 0);
    const size_t cols = static_cast<size_t>(cols_);
    for (size_t i = 0; i < rects_.size(); ++i) {
        if (placed_[i] != 1) continue;
        const engine::Rect& r = rects_[i];
        int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
        cellRange(r.getMinX(), r.getMaxX(), minX_, cols_, c0, c1);
        cellRange(r.getMinY(), r.getMaxY(), minY_, rows_, r0, r1);
        spans_[i] = Span{static_cast<int16_t>(c0), static_cast<int16_t>(c1), static_cast<int16_t>(r0), static_cast<int16_t>(r1)};
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x) ++cellStart_[static_cast<size_t>(y) * cols + static_cast<size_t>(x) + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    entries_.resize(cellStart_.back());
    fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < rects_.size(); ++i) {
        if (placed_[i] != 1) continue;
        const Span& s = spans_[i];
        for (int y = s.r0; y <= s.r1; ++y)
            for (int x = s.c0; x <= s.c1; ++x)
                entries_[fill_[static_cast<size_t>(y) * cols + static_cast<size_t>(x)]++] = static_cast<uint32_t>(i);
    }
}

bool HitGrid::cellRange(float lo, float hi, float origin, int count, int& first, int& last) const {
    // A monotone expression on both ends, cut to whole cells: rectangles that share an edge share a cell.
    const float a = (lo - origin) * perCell_, b = (hi - origin) * perCell_;
    const float n = static_cast<float>(count);
    if (b < 0 || a >= n) return false;
    first = a < 0 ? 0 : static_cast<int>(a);
    last = b >= n ? count - 1 : static_cast<int>(b);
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
    // A rectangle turned inside out is taken by its true extent: whatever it touches lies within that.
    const float lx = std::min(r.getMinX(), r.getMaxX()), hx = std::max(r.getMinX(), r.getMaxX());
    const float ly = std::min(r.getMinY(), r.getMaxY()), hy = std::max(r.getMinY(), r.getMaxY());
    int c0, c1, r0, r1;
    const bool inside = cellRange(lx, hx, minX_, cols_, c0, c1) && cellRange(ly, hy, minY_, rows_, r0, r1);
    const size_t cols = static_cast<size_t>(cols_);
    if (inside) {
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x) {
                const size_t c = static_cast<size_t>(y) * cols + static_cast<size_t>(x);
                for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                    const uint32_t i = entries_[k];
                    // A rectangle in several of these cells is tried in the first of them only.
                    const Span& s = spans_[i];
                    if (std::max<int>(s.c0, c0) != x || std::max<int>(s.r0, r0) != y) continue;
                    if (r.intersectsRect(rects_[i])) out.push_back(i);
                }
            }
    }
    for (uint32_t i : loose_)
        if (r.intersectsRect(rects_[i])) out.push_back(i);
    // Cells answer in list order each; the answers of several cells are put back into list order.
    if (out.size() > 32) {
        std::sort(out.begin(), out.end());
        return;
    }
    for (size_t k = 1; k < out.size(); ++k) {
        const uint32_t v = out[k];
        size_t j = k;
        for (; j > 0 && out[j - 1] > v; --j) out[j] = out[j - 1];
        out[j] = v;
    }
}

}  // namespace zr
