/*
 * Measures the frame rate and draws three lines of statistics as coloured quads. Text is turned
 * into rectangles through a small bitmap font, gathered with the backing in one vertex and index
 * list, and handed to the renderer in a single call. The rate sampler keeps its window in function
 * statics, so its callers share one count.
 */
#include "engine/scene/StatsOverlay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

namespace {

// 3 x 5 glyphs, one row per entry from the top, bit 2 the left column.
struct Glyph {
    char c;
    unsigned char rows[5];
};

// Holds the digits, the point and just the letters that the three labels use; a label with a new
// letter needs its glyph added, or a gap appears.
constexpr Glyph kFont[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {'A', {2, 5, 7, 5, 5}},
    {'C', {7, 4, 4, 4, 7}}, {'E', {7, 4, 7, 4, 7}}, {'F', {7, 4, 7, 4, 4}}, {'L', {4, 4, 4, 4, 7}},
    {'P', {7, 5, 7, 4, 4}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'V', {5, 5, 5, 5, 2}},
};

const Glyph* glyphFor(char c) {
    for (const Glyph& g : kFont)
        if (g.c == c) return &g;
    return nullptr;  // spaces and anything else advance without drawing
}

// Three columns and one blank between characters; a line likewise takes five rows and two blank
// ones.
constexpr float kAdvance = 4 * kStatsPixel;
constexpr float kLineHeight = 7 * kStatsPixel;
constexpr float kMargin = 2 * kStatsPixel;

// Corners go in as bottom-left, bottom-right, top-left, top-right, and the two triangles share the
// middle pair. base shifts the indices past the vertices already there.
void addRect(std::vector<Vertex>& v, std::vector<int>& idx, float x, float y, float w, float h, Color4B c) {
    const int base = static_cast<int>(v.size());
    v.push_back({{x, y}, c, {0, 0}});
    v.push_back({{x + w, y}, c, {0, 0}});
    v.push_back({{x, y + h}, c, {0, 0}});
    v.push_back({{x + w, y + h}, c, {0, 0}});
    for (int k : {0, 1, 2, 1, 3, 2}) idx.push_back(base + k);
}

}  // namespace

// Returns 0 until the first half second has passed, then holds each result until the next window
// closes: 30 frames in 0.5 s give 60.
float sampleFrameRate() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point windowStart = Clock::now();
    static int frames = 0;
    static float rate = 0;
    ++frames;
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - windowStart).count();
    if (seconds >= 0.5) {
        rate = static_cast<float>(frames / seconds);
        frames = 0;
        windowStart = now;
    }
    return rate;
}

void drawStatsOverlay(Renderer& renderer, float fps, int drawCalls, int vertices) {
    char fpsText[16];
    // The clamp keeps the number to six characters at most, well within the buffer.
    std::snprintf(fpsText, sizeof fpsText, "%.1f", static_cast<double>(std::clamp(fps, 0.f, 9999.9f)));
    // Bottom line first.
    const std::string lines[3] = {std::string("FPS ") + fpsText, "CALLS " + std::to_string(std::max(0, drawCalls)),
                                  "VERTS " + std::to_string(std::max(0, vertices))};
    size_t widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, l.size());

    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(512);
    idx.reserve(768);
    // The last character's trailing gap is taken off, so both side margins match: nine characters
    // give 8 + 72 - 2 = 78 points.
    const float backW = 2 * kMargin + static_cast<float>(widest) * kAdvance - kStatsPixel;
    const float backH = 2 * kMargin + 3 * kLineHeight - 2 * kStatsPixel;
    addRect(v, idx, 0, 0, backW, backH, Color4B(0, 0, 0, 160));
    for (int line = 0; line < 3; ++line) {
        const float baseY = kMargin + static_cast<float>(line) * kLineHeight;
        float x = kMargin;
        for (char c : lines[line]) {
            if (const Glyph* g = glyphFor(c))
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < 3; ++col)
                        if (g->rows[row] & (4 >> col))
                            addRect(v, idx, x + static_cast<float>(col) * kStatsPixel,
                                    baseY + static_cast<float>(4 - row) * kStatsPixel, kStatsPixel, kStatsPixel,
                                    Color4B::WHITE);
            x += kAdvance;
        }
    }
    renderer.addTriangles(std::numeric_limits<float>::max(), nullptr, BlendMode::Normal, v.data(),
                          static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace engine
