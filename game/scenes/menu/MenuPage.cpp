/*
 * Holds the window handling that menu pages share: building the frame, unfolding it, folding it
 * away and filling it with labels or a scrolling list. addWindow tags the window one above its
 * layer, and close needs that window tag to find what it should fold. The functions keep no state,
 * so everything they work on comes in as arguments.
 */
#include "game/scenes/menu/MenuPage.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/scrolling/ScrollView.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"

namespace zr::menupage {

engine::Scale9Sprite* addWindow(engine::Node* layer, int tag, const engine::Size& size, const engine::Vec2& centre) {
    layer->setTag(tag);
    engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail.png", size);
    window->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    window->setPosition(centre);
    window->setTag(tag + 1);
    layer->addChild(window);
    return window;
}

void runOpen(engine::Node* window) {
    // The height must be 0 before the action starts. ScaleTo then aims at 1 on both axes, but the
    // width is already there, so only the height moves.
    window->setScale(1.0f, 0.0f);
    window->runAction(engine::Sequence::create(
        {engine::EaseBounceOut::create(engine::ScaleTo::create(kFoldTime, 1.0f))}));
    Sound::getIns()->play(ESoundSeWindowOpen, false);
}

void close(engine::Node* layer, int windowTag, const std::function<void()>& done, bool animate) {
    // A null window stands for both cases without animation: none was asked for, or no child has
    // the tag. Sound, fold flag and action all follow from it, so they cannot disagree.
    engine::Node* window = animate ? layer->getChildByTag(windowTag) : nullptr;
    if (window) Sound::getIns()->play(ESoundSeWindowClose, false);
    dialog::runClose(layer, window, window != nullptr,
                     window ? engine::EaseBounceOut::create(engine::ScaleTo::create(kFoldTime, 1.0f, 0.0f)) : nullptr,
                     done);
}

engine::Label* addText(engine::Node* parent, const std::string& text, const char* font, float size,
                       const engine::Color4B& colour, const engine::Vec2& anchor, const engine::Vec2& position) {
    engine::Label* label = engine::Label::createWithTTF(text, font, size);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

engine::ui::ScrollView* makeListView(const engine::Size& windowSize, float innerHeight) {
    auto* view = engine::ui::ScrollView::create();
    view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    // A window 600 high gives a view 560 high. Its top edge sits at 600 - 20 = 580, which leaves
    // 20 points free below as well.
    const engine::Size size(windowSize.width - 20, windowSize.height - 40);
    view->setContentSize(size);
    view->setAnchorPoint(kTopMiddle);
    view->setPosition(engine::Vec2(windowSize.width / 2, windowSize.height - 20));
    // With a view 560 high, an innerHeight of 300 is raised to 560, while 900 stays 900 and
    // scrolls.
    view->setInnerContainerSize(engine::Size(size.width, std::max(innerHeight, size.height)));
    view->setScrollBarPositionFromCorner(engine::Vec2(10, 0));
    view->setScrollBarColor(engine::Color3B(0, 110, 220));
    return view;
}

}  // namespace zr::menupage
