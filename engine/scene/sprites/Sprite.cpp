/*
 * Turns a texture region into a quad and queues it for drawing. The factories run an init method
 * that stores the texture, region, trim and blend mode; setters change that state and mark the
 * quad dirty. The next draw rebuilds corners and texture coordinates through updateQuad if needed,
 * then transforms the four corners and hands them to the renderer. A shown frame is held until the
 * texture or region is set directly, after which getSpriteFrame makes a new one on demand.
 */
#include "engine/scene/sprites/Sprite.h"

#include <utility>

#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

Sprite::Sprite() = default;

Sprite* Sprite::create() { return makeAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& filename) {
    auto* s = new Sprite();
    if (s->initWithFile(filename)) {
        s->autorelease();
        return s;
    }
    // Deleted directly, because a sprite that failed to initialise was never handed to
    // autorelease.
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    return t ? createWithTexture(t, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* s = new Sprite();
    if (s->initWithTexture(texture, rect, rotated)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (s->initWithSpriteFrame(frame)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    if (!t) return false;
    return initWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // The null test comes first, so a failed call leaves the node uninitialised. init() is
    // virtual, so a subclass's override runs here before the texture is set.
    if (!texture || !init()) return false;
    texture_ = texture;
    if (!blendSet_) blend_ = texture->getDefaultBlendMode();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    texture_ = texture;
    // The held frame describes the old texture; dropping it makes getSpriteFrame build one for the
    // new texture.
    frame_ = nullptr;
    if (texture && !blendSet_) blend_ = texture->getDefaultBlendMode();
    // Both sides must be zero to take the whole texture; otherwise the old pixel rectangle is kept
    // and applied to the new image.
    if (texture && rect_.size.width == 0 && rect_.size.height == 0)
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    quadDirty_ = true;
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    if (!t) return;
    setTexture(t);
    // Needed even after setTexture, which keeps an existing rectangle and returns early when the
    // texture is unchanged.
    setTextureRect(Rect(Vec2::ZERO, t->getContentSize()));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    RefPtr<SpriteFrame> keep(frame);  // the frame may be the one we hold
    frame_ = frame;
    texture_ = frame->getTexture();
    if (texture_ && !blendSet_) blend_ = texture_->getDefaultBlendMode();
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    frameOffset_ = frame->getOffset();
    // The qualified call skips overrides of setContentSize, so the dirty flag is set by hand
    // below.
    Node::setContentSize(frame->getOriginalSize());
    quadDirty_ = true;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!frame_) frame_ = SpriteFrame::createWithTexture(texture_.get(), rect_, rotated_, frameOffset_, contentSize_);
    return frame_.get();
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    if (frame == frame_.get()) return true;
    // A different frame object still matches when it describes the same region, rotation and
    // offset of the same texture.
    return frame->getTexture() == texture_.get() && frame->getRect() == rect_ && frame->isRotated() == rotated_ &&
           frame->getOffset() == frameOffset_;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    frame_ = nullptr;
    rect_ = rect;
    rotated_ = rotated;
    frameOffset_ = Vec2::ZERO;
    Node::setContentSize(untrimmedSize);
    quadDirty_ = true;
}

Vec2 Sprite::getOffsetPosition() const {
    const Vec2 offset(flippedX_ ? -frameOffset_.x : frameOffset_.x, flippedY_ ? -frameOffset_.y : frameOffset_.y);
    // Centres the trimmed image in the content rectangle, then shifts it by the offset. With
    // content 100 x 80, region 60 x 40 and offset (10, -5), the corner is (30, 15); flipped in x
    // it is (10, 15), which swaps the side margins of 30 and 10.
    return {offset.x + (contentSize_.width - rect_.size.width) / 2,
            offset.y + (contentSize_.height - rect_.size.height) / 2};
}

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ == flipped) return;
    flippedX_ = flipped;
    quadDirty_ = true;
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ == flipped) return;
    flippedY_ = flipped;
    quadDirty_ = true;
}

void Sprite::setBlendMode(BlendMode mode) {
    blend_ = mode;
    // From now on a new texture or frame no longer brings in its own default mode.
    blendSet_ = true;
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // The quad keeps the region's size; a new content size only moves it, since its position is
    // centred in the content.
    quadDirty_ = true;
}

void Sprite::updateQuad() {
    quadDirty_ = false;
    const Vec2 o = getOffsetPosition();
    const float x0 = o.x, y0 = o.y, x1 = o.x + rect_.size.width, y1 = o.y + rect_.size.height;
    corners_[0] = {x0, y0};
    corners_[1] = {x1, y0};
    corners_[2] = {x0, y1};
    corners_[3] = {x1, y1};
    if (!texture_) {
        for (Vec2& t : texCoords_) t = Vec2::ZERO;
        return;
    }
    const float tw = static_cast<float>(texture_->getPixelsWide()), th = static_cast<float>(texture_->getPixelsHigh());
    // Avoids dividing by zero; the texture coordinates keep their former values.
    if (tw <= 0 || th <= 0) return;
    // Corner order: bottom-left, bottom-right, top-left, top-right; texture v grows downwards.
    Vec2 bl, br, tl, tr;
    if (!rotated_) {
        const float l = rect_.origin.x / tw, r = (rect_.origin.x + rect_.size.width) / tw;
        const float t = rect_.origin.y / th, b = (rect_.origin.y + rect_.size.height) / th;
        bl = {l, b}, br = {r, b}, tl = {l, t}, tr = {r, t};
    } else {
        // Stored turned 90 degrees clockwise: the image's top edge runs down the right side of the region.
        const float l = rect_.origin.x / tw, r = (rect_.origin.x + rect_.size.height) / tw;
        // Width and height trade places in storage: a 60 x 40 frame at (0, 0) in a 100 x 100
        // texture spans u 0 to 0.4 and v 0 to 0.6.
        const float t = rect_.origin.y / th, b = (rect_.origin.y + rect_.size.width) / th;
        bl = {l, t}, br = {l, b}, tl = {r, t}, tr = {r, b};
    }
    // Only texture coordinates are swapped, so the corner order stays fixed; getOffsetPosition has
    // already mirrored the trim.
    if (flippedX_) std::swap(bl, br), std::swap(tl, tr);
    if (flippedY_) std::swap(bl, tl), std::swap(br, tr);
    texCoords_[0] = bl;
    texCoords_[1] = br;
    texCoords_[2] = tl;
    texCoords_[3] = tr;
}

void Sprite::draw(Renderer& renderer, const Mat4& transform) {
    if (quadDirty_) updateQuad();
    if (rect_.size.width == 0 || rect_.size.height == 0 || displayedOpacity_ == 0) return;
    const Color4B c(displayedColor_, displayedOpacity_);
    Vertex quad[4];
    if (transform.isAffine2D()) {
        const float* m = transform.m;
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = corners_[i];
            // A flat transform needs just the 2 x 2 part and the translation of the column-major
            // matrix; other transforms go through projectPoint.
            quad[i] = {{m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]}, c, texCoords_[i]};
        }
    } else {
        const Size design = Director::getInstance()->getWinSize();
        for (int i = 0; i < 4; ++i) quad[i] = {projectPoint(transform, corners_[i], design), c, texCoords_[i]};
    }
    renderer.addQuad(getGlobalZOrder(), texture_.get(), blend_, quad);
}

}  // namespace engine
