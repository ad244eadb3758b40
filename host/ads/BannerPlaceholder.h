#pragma once
// The desktop's stand-in for the banner ad's view: a plain bar at the bottom of the design area
// while a banner is shown, above every scene; a click on it counts as a tap on the ad.

#include "engine/scene/Node.h"

namespace engine {
class LayerColor;
class EventListenerTouchOneByOne;
}

namespace host {

/// Drawn as the director's notification node, so it stays above scenes and transitions.
class BannerPlaceholder : public engine::Node {
public:
    static BannerPlaceholder* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    engine::LayerColor* bar_ = nullptr;
    engine::LayerColor* stripe_ = nullptr;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;
};

}  // namespace host
