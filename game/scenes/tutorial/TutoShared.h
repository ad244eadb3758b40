#pragma once
// What the tutorial page, the tutorial window and the two explanation overlays share: the "ui_tuto" sheet
// their pictures come from, the text scale chosen by the device language, captions described by a row of
// numbers, and the touch rule of the overlays (every touch is theirs; every completed tap goes to the owner).

#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace zr::tuto {

/// The sheet of the tutorial pictures and its texture.
inline constexpr const char* kSheetPlist = "ui_tuto.plist";
inline constexpr const char* kSheetTexture = "ui_tuto.pvr.ccz";
/// The font of every caption of the overlays and of the page bodies.
inline constexpr const char* kFontRounded = "rounded-mplus-1m-medium.ttf";
/// The font of the pushed page's title.
inline constexpr const char* kFontGothic = "GenEiGothicM-SemiBold.ttf";
/// Anchor of a node's top-left corner.
inline const engine::Vec2 kTopLeft(0.0f, 1.0f);

/// Adds the frames of the tutorial sheet to the frame cache (a missing sheet is the loader's to report).
void loadSheet();
/// Removes the frames of the tutorial sheet from the frame cache.
void unloadSheet();

/// The factor font sizes are multiplied by: 1.0 on a Japanese device, `otherLanguages` on any other.
float textScale(float otherLanguages);

/// One caption: text, size and position are given; the rest keeps these defaults (no wrap box, no line
/// height of its own, no outline, no turn).
struct Caption {
    std::string text;                                ///< shown as it stands (already localised)
    float size = 20;                                 ///< font size before the text scale
    engine::Vec2 position;                           ///< where its anchor sits, in the parent's space
    engine::Color4B colour = engine::Color4B::WHITE; ///< text colour
    engine::Vec2 anchor = kTopLeft;                  ///< the caption's anchor point
    float boxWidth = 0, boxHeight = 0;               ///< wrap box; 0 x 0: the text's own size
    float lineHeight = 0;                            ///< line height before the text scale; 0: the font's
    int outlineWidth = 0;                            ///< 0: no outline
    engine::Color4B outlineColour = engine::Color4B::BLACK;  ///< outline colour when there is one
    float rotation = 0;                              ///< degrees, clockwise
};

/// Adds the caption to parent in the rounded font with font size and line height times scale; the label, or
/// null when no font at all opens.
engine::Label* addCaption(engine::Node* parent, const Caption& caption, float scale);

/// Adds the picture (an image file, else a frame of that name) with its anchor at position; a missing
/// picture is logged under who and leaves the page without it. The sprite, or null.
engine::Sprite* addPicture(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 position, const char* who);

/// The overlays' touch rule on layer: a swallowing listener that claims every touch wherever it lies and
/// calls its own copy of onTap at the end of each one (nothing when onTap is empty).
void claimEveryTouch(engine::Node* layer, const std::function<void()>& onTap);

}  // namespace zr::tuto
