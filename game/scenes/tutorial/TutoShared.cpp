/*
 * Builds nodes for the tutorial screens and hands them to the given parent; no state is kept here
 * between calls. Frames of the sheet can be found by addPicture only between loadSheet and
 * unloadSheet, which name the same plist. A caller gets a factor from textScale and passes it to
 * addCaption.
 */
#include "game/scenes/tutorial/TutoShared.h"

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "game/common/Util.h"

namespace zr::tuto {

void loadSheet() { engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist, kSheetTexture); }

void unloadSheet() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheetPlist); }

// With otherLanguages 0.8, a caption of size 20 is drawn at 16 on a non-Japanese device and at 20
// on a Japanese one.
float textScale(float otherLanguages) { return zrutil::Util::isDeviceJapanese() ? 1.0f : otherLanguages; }

engine::Label* addCaption(engine::Node* parent, const Caption& caption, float scale) {
    engine::Label* label = engine::Label::createWithTTF(caption.text, kFontRounded, caption.size * scale,
                                                        engine::Size(caption.boxWidth, caption.boxHeight),
                                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!label) return nullptr;
    label->setTextColor(caption.colour);
    // The line height follows the font scale, while the wrap box and outline width stay unscaled.
    if (caption.lineHeight > 0) label->setLineHeight(caption.lineHeight * scale);
    if (caption.outlineWidth > 0) label->enableOutline(caption.outlineColour, caption.outlineWidth);
    label->setAnchorPoint(caption.anchor);
    label->setPosition(caption.position);
    if (caption.rotation != 0) label->setRotation(caption.rotation);
    parent->addChild(label);
    return label;
}

engine::Sprite* addPicture(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 position, const char* who) {
    engine::Sprite* sprite = zrutil::Util::getIns()->getSprite(name);
    if (!sprite) {
        engine::logWarn(who, "picture \"" + name + "\" is neither a file nor a loaded frame; shown without it");
        return nullptr;
    }
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

void claimEveryTouch(engine::Node* layer, const std::function<void()>& onTap) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; without it onTouchEnded would not be called for that touch.
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    // Captures onTap by value because the listener outlives this call and the caller's reference.
    listener->onTouchEnded = [onTap](engine::Touch*) {
        if (onTap) onTap();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}

}  // namespace zr::tuto
