#pragma once
// A nine-slice sprite: a frame cut into a 3 x 3 grid by its cap insets, drawn at any content size
// with the four corners unscaled, the edges stretched along their length and the centre both ways.
// All nine parts go out as one batch of triangles; when the sprite is not turned, the grid lands on whole
// points, so the parts meet edge to edge at any place and scale.
//
// Cap insets follow the common convention: a rectangle (x, y, w, h) in the frame's pixels, y down
// from its top-left, marking the centre part, so left = x, top = y, right = frameWidth - x - w and
// bottom = frameHeight - y - h. A zero rectangle means the middle third both ways. Insets reaching
// outside the frame are clamped to it. When the content size is smaller than two opposite corners
// together, those corners shrink in proportion and the centre disappears, rather than overlapping.
//
// Rotated sheet frames are read in their rotated storage. A trimmed frame is stretched as its
// trimmed image (the insets are in that image's pixels); nine-slice frames are usually not trimmed.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"
#include "engine/scene/sprites/SpriteFrame.h"

namespace engine {

/// A frame drawn stretched with unscaled corners.
class Scale9Sprite : public Node {
public:
    /// The whole image of a file found through the search paths; null when it is missing.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
    /// A sprite frame; null for a null frame.
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    /// A frame of the sprite frame cache; null (logged by the cache) when the name is unknown.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    /// Prefer the factories; public so that they can construct before init.
    Scale9Sprite() = default;
    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    /// Shows another frame with the same insets; a zero content size becomes the frame's size.
    void setSpriteFrame(SpriteFrame* frame);
    /// Shows another frame with new insets.
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }

    /// The centre part in the frame's pixels (see the header comment).
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    /// The insets in effect after defaulting and clamping, in the frame's pixels.
    float getInsetLeft() const { return left_; }
    float getInsetTop() const { return top_; }
    float getInsetRight() const { return right_; }
    float getInsetBottom() const { return bottom_; }

    /// The size drawn (another name for the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return contentSize_; }
    /// The frame's own size in pixels.
    Size getOriginalSize() const;

    /// How the sprite mixes with what lies below.
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const Mat4& transform) override;

private:
    void updateInsets();
    void updateGrid();

    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    BlendMode blend_ = BlendMode::Normal;
    bool gridDirty_ = true;
    Vec2 positions_[16];  // 4 x 4 grid in node space, row by row from the bottom
    Vec2 texCoords_[16];  // the same grid in texture coordinates
};

}  // namespace engine
