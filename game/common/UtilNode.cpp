// The node operations of the utility singleton.

#include "game/common/Util.h"

#include "engine/actions/control/ActionComposite.h"
#include "engine/actions/control/ActionInstant.h"
#include "engine/actions/timed/ActionColor.h"
#include "engine/actions/timed/ActionInterval.h"
#include "engine/actions/timed/ActionMove.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/ui/controls/Menu.h"
#include "engine/ui/controls/MenuItem.h"

#include <cstdlib>

namespace zrutil {

// A file on disk wins over a cached sprite frame of the same name. The result is null when neither
// exists, so callers check it before use.
engine::Sprite* Util::getSprite(const std::string& name) {
    if (engine::FileUtils::getInstance()->isFileExist(name)) return engine::Sprite::create(name);
    auto* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
    return frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

void Util::runFadeoutRemove(engine::Node* node, float seconds) {
    if (!node) return;
    // Fade and removal share one sequence, so the node stays until the fade ends; at zero or below
    // it leaves its parent at once.
    if (seconds > 0.0f) {
        node->runAction(engine::Sequence::create(engine::FadeOut::create(seconds), engine::RemoveSelf::create()));
    } else {
        node->removeFromParent();
    }
}

void Util::runShake(engine::Node* node, std::uint32_t times, int amplitude) {
    if (!node) return;
    // The sign of the amplitude doesn't matter: -8 and 8 both draw each axis from -8 to 8. One
    // offset is drawn per call, so every repeat swings the same way.
    int a = std::abs(amplitude);
    engine::Vec2 offset(static_cast<float>(getRandInt(-a, a)), 0.0f);
    offset.y = static_cast<float>(getRandInt(-a, a));
    // Out and back by the same offset takes 0.1 s and ends where it began, so repeats don't drift;
    // 5 times last 0.5 s.
    auto* once = engine::Sequence::create(engine::MoveBy::create(0.05f, offset),
                                          engine::MoveBy::create(0.05f, engine::Vec2(-offset.x, -offset.y)));
    node->runAction(engine::Repeat::create(once, times));
}

void Util::setGlobalZOrder(engine::Node* node, float z) {
    if (!node) return;
    node->setGlobalZOrder(z);
    // Children added afterwards don't get z until this is called again.
    for (engine::Node* child : node->getChildren()) setGlobalZOrder(child, z);
}

// The phone's engine also lowers the listener's fixed priority here; a listener bound to a node has no fixed
// priority, so swallowing at the node's place in the scene graph is what blocks the layers below.
void Util::disableTouch(engine::Node* node) {
    if (!node) return;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claims a touch wherever it lands, with no test against the node's bounds.
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

bool Util::isHitSprite(engine::Sprite* sprite, const engine::Vec2& worldPoint) {
    if (!sprite) return false;
    // In the sprite's own space the unscaled content size is the right box: a 100 by 50 sprite
    // drawn at twice its size, lower left corner at (0, 0), turns world point (150, 40) into (75,
    // 20), a hit. The edges count as inside.
    engine::Vec2 p = sprite->convertToNodeSpace(worldPoint);
    const engine::Size& size = sprite->getContentSize();
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= size.width && p.y <= size.height;
}

engine::ui::Menu* Util::makeBtn(const std::string& name, const std::function<void(engine::Ref*)>& callback,
                                bool keepEnabled) {
    engine::ui::MenuItem* item = nullptr;
    if (name.find(".png") != std::string::npos) {
        item = engine::ui::MenuItemImage::create(name, name);
    } else {
        const std::string pressed = name + "_on.png";
        // Without a "_dis.png" file the pressed picture also serves as the disabled one.
        const std::string disabled =
            engine::FileUtils::getInstance()->isFileExist(name + "_dis.png") ? name + "_dis.png" : pressed;
        engine::Sprite* normalSprite = getSprite(name + "_off.png");
        if (normalSprite) {
            // The handler keeps its own copy of the callback, since a press comes after makeBtn
            // has returned.
            item = engine::ui::MenuItemSprite::create(
                normalSprite, getSprite(pressed), getSprite(disabled), [callback, keepEnabled](engine::Ref* sender) {
                    auto* pressedItem = static_cast<engine::ui::MenuItem*>(sender);
                    if (!keepEnabled) {
                        // Disabled before the callback runs, so that a second press within 0.5 s
                        // doesn't trigger it again.
                        pressedItem->setEnabled(false);
                        pressedItem->runAction(engine::Sequence::create(
                            engine::DelayTime::create(0.5f),
                            engine::CallFunc::create([pressedItem] { pressedItem->setEnabled(true); })));
                    }
                    if (callback) callback(pressedItem);
                });
        }
    }
    if (!item) {
        engine::logError("Util", "makeBtn: no image \"" + name + "\" or \"" + name + "_off.png\"; no button made");
        return nullptr;
    }
    return engine::ui::Menu::create({item});
}

}  // namespace zrutil
