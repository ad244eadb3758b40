/*
 * Builds and copies frame animations. The factories fill an empty animation through its own
 * setters, so their arguments get the same checks as later changes.
 */
#include "engine/scene/sprites/Animation.h"

#include "engine/render/TextureCache.h"

namespace engine {

Animation* Animation::create() { return makeAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame>& frames, float delayPerUnit, unsigned loops) {
    return createWithSpriteFrames(frames.raw(), delayPerUnit, loops);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

// A negative delay is stored as 0, so the total can't shrink as frames are added.
void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    frames_.push_back({frame, delayUnits > 0 ? delayUnits : 0});
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return false;
    addSpriteFrame(SpriteFrame::createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize())));
    return true;
}

// Weights frames by units: 1 + 1 + 2 units at 0.1 s per unit make a loop of 0.4 s.
float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (const Frame& f : frames_) total += f.delayUnits;
    return total;
}

Animation* Animation::clone() const {
    Animation* a = create();
    // Copies the list but not the sprite frames it refers to, so adding frames to one animation
    // leaves the other unchanged.
    a->frames_ = frames_;
    a->delayPerUnit_ = delayPerUnit_;
    a->loops_ = loops_;
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

}  // namespace engine
