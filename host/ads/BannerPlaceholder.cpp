/*
 * Draws a bar where the latest shown banner stands and passes touches on it to the ad code. It
 * keeps no banner state of its own: update() asks for the rectangle each time, and the touch
 * listener asks again when touched. Updates and listener last from onEnter() to onExit().
 */
#include "host/ads/BannerPlaceholder.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/ads/BannerAd.h"

namespace host {

using namespace engine;

BannerPlaceholder* BannerPlaceholder::create() { return makeAutoreleased<BannerPlaceholder>(); }

bool BannerPlaceholder::init() {
    if (!Node::init()) return false;
    bar_ = LayerColor::create(Color4B(235, 235, 235, 255), 320, 50);
    stripe_ = LayerColor::create(Color4B(90, 120, 200, 255), 320, 6);
    // As a child of the bar, the stripe moves and hides with it.
    bar_->addChild(stripe_);
    bar_->setVisible(false);
    addChild(bar_);
    return true;
}

void BannerPlaceholder::onEnter() {
    Node::onEnter();
    scheduleUpdate();
    // Ahead of every scene-graph listener: the ad view lies over the game as on the phone.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // Captures nothing, so it does not depend on this node's lifetime. It returns false off the
    // banner or when no ad is loaded, leaving the touch unclaimed.
    listener_->onTouchBegan = [](Touch* touch) {
        const Vec2 p = touch->getLocation();
        return ads::clickShownBanner(p.x, p.y);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener_, -1000);
}

// Undoes onEnter() in reverse order. Clearing listener_ makes a repeated exit harmless, and the
// next onEnter() creates a new one.
void BannerPlaceholder::onExit() {
    if (listener_) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_ = nullptr;
    unscheduleUpdate();
    Node::onExit();
}

void BannerPlaceholder::update(float) {
    const auto rect = ads::shownBannerRect();
    bar_->setVisible(rect.has_value());
    if (rect) {
        bar_->setPosition(Vec2(rect->x, rect->y));
        bar_->changeWidthAndHeight(rect->width, rect->height);
        // Only the width follows the banner; the stripe stays 6 high.
        stripe_->changeWidthAndHeight(rect->width, 6);
    }
}

}  // namespace host
