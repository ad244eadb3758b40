#pragma once
// A textured quad: a whole image, a region of one, or a sheet frame; with no texture, a solid
// rectangle of the node's colour. The anchor is the centre by default; the content size is the
// frame's original (untrimmed) size, and a trimmed frame is drawn at its offset inside it.
//
// The quad's four local corners and texture coordinates are kept between frames, so drawing is
// four point transforms and one queued quad.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"
#include "engine/scene/sprites/SpriteFrame.h"

namespace engine {

/// A node drawn as one textured (or solid) quad.
class Sprite : public Node {
public:
    /// An untextured sprite; give it a rectangle with setTextureRect to draw a solid quad of its colour.
    static Sprite* create();
    /// The whole image of a file found through the search paths (through the texture cache); null when missing.
    static Sprite* create(const std::string& filename);
    /// A region (pixels, y down) of an image file.
    static Sprite* create(const std::string& filename, const Rect& rect);
    /// The whole of a texture.
    static Sprite* createWithTexture(Texture2D* texture);
    /// A region (pixels, y down) of a texture, optionally stored rotated as in sheets.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    /// A sheet frame; null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    /// Use the factories; public so that subclasses and makeAutoreleased can construct it.
    Sprite();
    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    /// Swaps the texture, keeping the rectangle (or taking the whole texture when there was none).
    void setTexture(Texture2D* texture);
    /// The whole image of a file; keeps the current texture when the file is missing.
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return texture_.get(); }

    /// Shows a frame: its texture, rectangle, rotation and trim; the content size becomes its original size.
    void setSpriteFrame(SpriteFrame* frame);
    /// The frame shown (one made from the texture and rectangle when none was set).
    SpriteFrame* getSpriteFrame() const;
    /// Whether frame is the one shown.
    bool isFrameDisplayed(SpriteFrame* frame) const;

    /// The region of the texture to show (pixels, y down); also the content size.
    void setTextureRect(const Rect& rect);
    /// A region as sheets give it: rotated storage and the original size it was trimmed from.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    /// The lower-left corner of the drawn quad inside the content rectangle.
    Vec2 getOffsetPosition() const;

    /// Mirrors the image, not the node (children stay as they are).
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flippedY_; }

    /// How the quad mixes with what lies below (the texture's own mode unless set).
    void setBlendMode(BlendMode mode);
    BlendMode getBlendMode() const { return blend_; }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const Mat4& transform) override;

private:
    void updateQuad();

    RefPtr<Texture2D> texture_;
    mutable RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;  // trimmed centre from the original centre, y up, before flipping
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::Normal;
    bool blendSet_ = false;
    bool quadDirty_ = true;
    Vec2 corners_[4];    // local positions: bottom-left, bottom-right, top-left, top-right
    Vec2 texCoords_[4];  // in the same order
};

}  // namespace engine
