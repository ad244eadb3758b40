/*
 * Shows one window and answers its caller once. init builds the frame and its contents, starts the
 * unfolding when asked to, and registers a touch listener on the layer; the end of a tap leads to
 * close, which drops that listener and hands the window, the folding action and the callback to
 * the shared dialog code. The callback and the animation flag are kept as members because close
 * needs them long after init has returned.
 */
#include "game/scenes/tutorial/LayerTuto.h"

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/scenes/tutorial/TutoShared.h"

namespace zr {
namespace {
using engine::Vec2;

// The contents are placed from these: the body starts at x 820 / 2 = 410 and wraps after 410 - 20
// = 390 points, so it ends at 800, 20 short of the edge.
constexpr float kWidth = 820, kHeight = 320;

// Returns null when the label cannot be made. The window then opens without that text, and a
// caller that wants to adjust the label has to test the result first.
engine::Label* addText(engine::Node* window, const std::string& text, float size, Vec2 at) {
    engine::Label* label = engine::Label::createWithTTF(text, tuto::kFontRounded, size);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B::WHITE);
    label->setAnchorPoint(tuto::kTopLeft);
    label->setPosition(at);
    window->addChild(label);
    return label;
}

}  // namespace

LayerTuto::LayerTuto() { tuto::loadSheet(); }

LayerTuto::~LayerTuto() { tuto::unloadSheet(); }

LayerTuto* LayerTuto::createLayer(const std::function<void()>& onTap, const std::string& title,
                                  const std::string& picture, const std::string& text, bool animate) {
    auto* layer = new LayerTuto();
    if (!layer->init(onTap, title, picture, text, animate)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerTuto::init(const std::function<void()>& callback, const std::string& title, const std::string& picture,
                     const std::string& text, bool animated) {
    if (!LayerBase::init()) return false;
    setTag(kTagLayer);
    // Stored before the listener exists, so a tap cannot reach close without it.
    onTap = callback;
    animate = animated;

    engine::Scale9Sprite* window =
        dialog::makeWindow("ui_utility_window_detail_black.png", engine::Size(kWidth, kHeight));
    window->setPosition(Vec2(568, 370));
    window->setTag(kTagWindow);
    addChild(window);
    // The picture and the body share the line 80 points below the top; the title hangs 20 below it.
    tuto::addPicture(window, picture, tuto::kTopLeft, Vec2(20, kHeight - 80), "LayerTuto");
    addText(window, title, 36, Vec2(20, kHeight - 20));
    // The body wraps before the frame's right edge: a long text would otherwise run off the window.
    if (engine::Label* body = addText(window, text, 24, Vec2(kWidth / 2, kHeight - 80)))
        body->setMaxLineWidth(kWidth / 2 - 20);

    if (animate) {
        Sound::getIns()->play(ESoundSeWindowOpen, false);
        // The action scales from the current size, so the window must start at zero to be seen
        // unfolding. Without animation the scale is left alone and the window is there at once.
        window->setScale(0.0f);
        window->runAction(engine::EaseBounceIn::create(engine::ScaleTo::create(dialog::kAnimeTime, 1.0f)));
    }

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Swallowing keeps a tap from also reaching the listeners below the window.
    listener->setSwallowTouches(true);
    // Accepting the touch here is what makes the dispatcher deliver its end; with false, close
    // would never run.
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*) { close(); };
    // Binding the listener to this layer lets close remove it by target, and ties it to the node
    // whose pointer the lambda holds.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void LayerTuto::close() {
    // Only the first tap counts: with the listener gone, a tap during the fold reaches nothing here.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    if (animate) Sound::getIns()->play(ESoundSeWindowClose, false);
    // init keeps no pointer to the window, so it is found by its tag. The callback is passed on
    // instead of being called here, because the fold has yet to run.
    dialog::runClose(this, getChildByTag(kTagWindow), animate,
                     engine::EaseBounceIn::create(engine::ScaleTo::create(dialog::kAnimeTime, 0.0f)), onTap);
}

void LayerTuto::seqInit(float) {
    if (step == 0) step = -1;
}

void LayerTuto::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
