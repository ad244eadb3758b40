#pragma once
// One image of a sheet: a texture, the rectangle it occupies (pixels, y down from the texture's
// top-left), whether it is stored rotated, and how it sits in its original (untrimmed) image.
//
// Sheet semantics: rect.size is the frame's own (unrotated) size; a rotated frame is stored turned
// 90 degrees clockwise, so it covers rect.size.height x rect.size.width pixels of the texture.
// offset is the trimmed image's centre relative to the original image's centre, in points, y up.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// A region of a texture with its trim and rotation.
class SpriteFrame : public Ref {
public:
    /// The whole of rect, untrimmed and unrotated.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    /// A frame as a sheet describes it.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& r) { rect_ = r; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool r) { rotated_ = r; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& o) { offset_ = o; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& s) { originalSize_ = s; }

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
