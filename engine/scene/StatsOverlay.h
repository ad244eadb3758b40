#pragma once
// The frame-statistics overlay: three lines in the bottom-left corner of the design area, from the
// top "VERTS n", "CALLS n" and "FPS n.n", over a dark backing. The glyphs come from a 3 x 5 pixel
// font kept in code, each lit pixel a small untextured quad, so the overlay needs no font file and
// costs one draw call. It is queued at the highest global z, above everything of the frame.
//
// The counts shown are those of the previous frame (the renderer's figures of its last render),
// which is what the overlay can know while the current frame is being queued.

namespace engine {

class Renderer;

/// Frames per second over roughly the last half second of real time; call it once per drawn frame.
float sampleFrameRate();

/// Queues the overlay showing fps, drawCalls and vertices.
void drawStatsOverlay(Renderer& renderer, float fps, int drawCalls, int vertices);

/// Size of one font pixel in design points.
inline constexpr float kStatsPixel = 2.0f;

}  // namespace engine
