#pragma once
// The frame every page of the etc and log scenes shares: one nine-slice window centred on a point, tagged
// one above its layer, that unfolds vertically when it opens and folds to a line when it closes. Each page
// class derives from zr::LayerBase alone and calls these in its own init and removeLayer.

#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {
class Label;
class Node;
class Scale9Sprite;
namespace ui {
class ScrollView;
}
}  // namespace engine

namespace zr::menupage {

/// Seconds of the unfolding and the folding.
inline constexpr float kFoldTime = 0.5f;
/// The font of the pages' titles, labels and list rows.
inline constexpr const char* kFontGothic = "GenEiGothicM-SemiBold.ttf";
/// Anchors used by the pages' labels.
inline const engine::Vec2 kTopMiddle(0.5f, 1.0f), kMiddleLeft(0.0f, 0.5f), kTopLeft(0.0f, 1.0f);

/// Tags layer, adds its window (frame "ui_utility_window_detail.png", tag + 1, size, centred on centre)
/// and answers the window; a missing frame gives an empty window, logged by the sheet loader.
engine::Scale9Sprite* addWindow(engine::Node* layer, int tag, const engine::Size& size, const engine::Vec2& centre);
/// The opening: the window's height grows from 0 to full in kFoldTime with a bounce, and effect 24 plays.
void runOpen(engine::Node* window);
/// Closes a page. Animated: effect 25 at once, the window with windowTag folds in kFoldTime, then done runs
/// (when set) while the page is still in the tree and the page leaves its parent. Not animated, or without
/// that window: done, then the removal, in this call.
void close(engine::Node* layer, int windowTag, const std::function<void()>& done, bool animate);

/// Adds a TrueType label of text (already localised) to parent, anchored at anchor on position; null when
/// no font at all opens.
engine::Label* addText(engine::Node* parent, const std::string& text, const char* font, float size,
                       const engine::Color4B& colour, const engine::Vec2& anchor, const engine::Vec2& position);
/// The vertical list of the tall pages, for a window of windowSize: 20 points in from the sides and the
/// top and bottom edges, bouncing, a blue scroll bar 10 points from the corner, and an inner container of
/// the view's width and innerHeight (at least the view's height). Not yet added anywhere.
engine::ui::ScrollView* makeListView(const engine::Size& windowSize, float innerHeight);

}  // namespace zr::menupage
