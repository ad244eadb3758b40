/*
 * Draws a sprite frame as nine patches, so that it can be resized while its corners keep their
 * size. Setting a frame or cap insets works out the four border widths and marks the grid dirty,
 * as does a new content size. The next draw rebuilds the 4 x 4 grid of positions and texture
 * coordinates if needed, transforms the 16 points and queues them with a fixed index list. Several
 * changes between two draws thus cost one rebuild.
 */
#include "engine/scene/sprites/Scale9Sprite.h"

#include <cmath>

#include <algorithm>

#include "engine/media/SpriteFrameCache.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Two triangles per cell of the 4 x 4 grid, cells row by row from the bottom.
struct GridIndices {
    // Nine cells of two triangles, three indices each: 9 x 6 = 54.
    int values[54];
    constexpr GridIndices() : values() {
        int n = 0;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                // Grid points are numbered four to a row, so the centre cell (row 1, col 1) has
                // corners 5, 6, 9 and 10.
                const int bl = row * 4 + col, br = bl + 1, tl = bl + 4, tr = tl + 1;
                const int tri[6] = {bl, br, tl, br, tr, tl};
                for (int v : tri) values[n++] = v;
            }
    }
};
constexpr GridIndices kGridIndices;

}  // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return nullptr;
    return createWithSpriteFrame(SpriteFrame::createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize())), capInsets);
}

// The sprite is handed to autorelease only once set up; a null frame fails the init, and the
// sprite is deleted and null returned.
Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    if (s->initWithSpriteFrame(frame, capInsets)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame, capInsets);
    return true;
}

// Keeps the insets as given and measures them against the new frame.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) { setSpriteFrame(frame, capInsets_); }

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return;
    frame_ = frame;
    // The frame's size is taken only while the sprite has none; a size set earlier, or taken from
    // an earlier frame, stays. The base method is enough, since setCapInsets marks the grid dirty
    // next.
    if (contentSize_.width == 0 && contentSize_.height == 0) Node::setContentSize(frame->getRect().size);
    setCapInsets(capInsets);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    updateInsets();
    gridDirty_ = true;
}

Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->getRect().size : Size::ZERO; }

// Turns the stretchable centre rectangle, measured from the frame's top-left, into four border
// widths. An all-zero rectangle stands for the middle third: a 90 x 90 frame gets borders of 30.
void Scale9Sprite::updateInsets() {
    const Size frame = getOriginalSize();
    Rect centre = capInsets_;
    if (centre.size.width == 0 && centre.size.height == 0 && centre.origin == Vec2::ZERO)
        centre = Rect(frame.width / 3, frame.height / 3, frame.width / 3, frame.height / 3);
    left_ = std::clamp(centre.origin.x, 0.f, frame.width);
    // Limited to what the left border leaves over, so the two never exceed the frame's width:
    // width 60 with a centre at 20, 10 wide, gives left 20 and right 30.
    right_ = std::clamp(frame.width - centre.origin.x - centre.size.width, 0.f, frame.width - left_);
    top_ = std::clamp(centre.origin.y, 0.f, frame.height);
    bottom_ = std::clamp(frame.height - centre.origin.y - centre.size.height, 0.f, frame.height - top_);
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    gridDirty_ = true;
}

// Lays the same four grid lines over the content area and over the frame's image, then pairs them
// point by point.
void Scale9Sprite::updateGrid() {
    gridDirty_ = false;
    const Size frame = getOriginalSize();
    const float w = std::max(0.f, contentSize_.width), h = std::max(0.f, contentSize_.height);
    // Corners keep their pixel size unless the whole sprite is smaller than two of them.
    const float sx = left_ + right_ > w && left_ + right_ > 0 ? w / (left_ + right_) : 1.f;
    const float sy = bottom_ + top_ > h && bottom_ + top_ > 0 ? h / (bottom_ + top_) : 1.f;
    // With borders of 30 and 30 in a width of 40 the scale is 2/3, so the lines fall at 0, 20, 20
    // and 40 and the middle column has no width.
    const float xs[4] = {0, left_ * sx, w - right_ * sx, w};
    const float ys[4] = {0, bottom_ * sy, h - top_ * sy, h};
    // The same lines in the frame's image, y down from its top-left.
    const float ix[4] = {0, left_, frame.width - right_, frame.width};
    // Runs from large to small because grid rows start at the bottom, where image y is greatest.
    const float iy[4] = {frame.height, frame.height - bottom_, top_, 0};

    Texture2D* tex = frame_ ? frame_->getTexture() : nullptr;
    const float tw = tex ? static_cast<float>(tex->getPixelsWide()) : 0.f;
    const float th = tex ? static_cast<float>(tex->getPixelsHigh()) : 0.f;
    const Rect r = frame_ ? frame_->getRect() : Rect::ZERO;
    // For a rotated frame at (100, 50) with height 20, the image's top-left corner falls on texel
    // (120, 50).
    const bool rotated = frame_ && frame_->isRotated();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const int i = row * 4 + col;
            positions_[i] = Vec2(xs[col], ys[row]);
            // Without a texture size there is nothing to divide by; the positions are still set.
            if (tw <= 0 || th <= 0) {
                texCoords_[i] = Vec2::ZERO;
                continue;
            }
            // A rotated frame is stored turned 90 degrees clockwise: image (x, y) sits at (height - y, x).
            const Vec2 texel = rotated ? Vec2(r.origin.x + frame.height - iy[row], r.origin.y + ix[col])
                                       : Vec2(r.origin.x + ix[col], r.origin.y + iy[row]);
            texCoords_[i] = Vec2(texel.x / tw, texel.y / th);
        }
}

void Scale9Sprite::draw(Renderer& renderer, const Mat4& transform) {
    // Returning here leaves the grid dirty, so a change made while nothing shows is picked up by
    // the first real draw.
    if (!frame_ || displayedOpacity_ == 0 || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    if (gridDirty_) updateGrid();
    const Color4B c(displayedColor_, displayedOpacity_);
    Vertex v[16];
    if (transform.isAffine2D()) {
        // Unturned, the nine patches are rectangles, which a renderer may fill as separately rounded
        // rectangles: whole-point corners keep neighbouring patches edge to edge at any scale.
        const bool upright = transform.m[1] == 0 && transform.m[4] == 0;
        for (int i = 0; i < 16; ++i) {
            Vec2 p = transform.transformPoint(positions_[i]);
            if (upright) p = Vec2(std::round(p.x), std::round(p.y));
            v[i] = {p, c, texCoords_[i]};
        }
    } else {
        // Outside the flat 2D case each point is projected on its own into design coordinates,
        // without rounding.
        const Size design = Director::getInstance()->getWinSize();
        for (int i = 0; i < 16; ++i) v[i] = {projectPoint(transform, positions_[i], design), c, texCoords_[i]};
    }
    renderer.addTriangles(getGlobalZOrder(), frame_->getTexture(), blend_, v, 16, kGridIndices.values, 54);
}

}  // namespace engine
