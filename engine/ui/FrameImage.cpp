/*
 * Keeps a sprite frame and its display settings, and turns them into one child node that draws the
 * image. A new frame or a changed scale9 mode replaces that child through rebuild, while new
 * insets or a new size adjust the existing one through layoutRenderer. The settings live in
 * fields, so they may be set before an image arrives and carry over to the next one.
 */
#include "engine/ui/FrameImage.h"

#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine::ui {

FrameImage* FrameImage::create() { return makeAutoreleased<FrameImage>(); }

bool FrameImage::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool FrameImage::load(const std::string& name, Widget::TextureResType type) {
    // Stored before the lookup, so the name is kept even when loading fails.
    name_ = name;
    SpriteFrame* frame = nullptr;
    if (!name.empty()) {
        if (type == Widget::TextureResType::PLIST) {
            frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        } else if (Texture2D* t = TextureCache::getInstance()->addImage(name)) {
            frame = SpriteFrame::createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()));
        } else {
            logError("ui", "image not found: " + name);
        }
    }
    setFrame(frame);
    return frame != nullptr;
}

void FrameImage::setFrame(SpriteFrame* frame) {
    frame_ = frame;
    rebuild();
}

void FrameImage::setScale9Enabled(bool on) {
    if (on == scale9_) return;
    scale9_ = on;
    rebuild();
}

void FrameImage::setCapInsets(const Rect& insets) {
    insets_ = insets;
    // With a plain sprite or no renderer the cast gives null, and the insets wait in insets_ for
    // the next nine-slice rebuild.
    if (auto* s9 = dynamic_cast<Scale9Sprite*>(renderer_.get())) s9->setCapInsets(insets);
    layoutRenderer();
}

void FrameImage::setDisplaySize(const Size& size) {
    displaySize_ = size;
    layoutRenderer();
}

Size FrameImage::getOriginalSize() const { return frame_ ? frame_->getOriginalSize() : Size::ZERO; }

void FrameImage::rebuild() {
    // Dropping the reference alone would leave the old child in the tree, still drawing.
    if (renderer_) renderer_->removeFromParent();
    renderer_ = nullptr;
    if (frame_) {
        Node* r = scale9_ ? static_cast<Node*>(Scale9Sprite::createWithSpriteFrame(frame_.get(), insets_))
                          : static_cast<Node*>(Sprite::createWithSpriteFrame(frame_.get()));
        if (r) {
            r->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            addChild(r);
            renderer_ = r;
        }
    }
    layoutRenderer();
}

void FrameImage::layoutRenderer() {
    const Size original = getOriginalSize();
    // Both sides must be positive: 100 by 0 falls back to the frame's own size.
    const Size size = (displaySize_.width > 0 && displaySize_.height > 0) ? displaySize_ : original;
    setContentSize(size);
    if (!renderer_) return;
    renderer_->setPosition(size.width / 2, size.height / 2);
    if (scale9_) {
        renderer_->setScale(1, 1);
        renderer_->setContentSize(size);
    } else if (original.width > 0 && original.height > 0) {
        // A 50 by 20 frame shown at 100 by 60 is scaled by 2 and 3; the test above prevents
        // dividing by zero.
        renderer_->setScale(size.width / original.width, size.height / original.height);
    }
}

}  // namespace engine::ui
