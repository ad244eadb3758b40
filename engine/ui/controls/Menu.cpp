/*
 * Follows one touch at a time over the menu's children and passes it on to the items as selected,
 * unselected and activate. touch_ is the touch being followed and selected_ the item now under it;
 * selected_ may be null while touch_ is set, when the finger has slid off every item. onTouchBegan
 * sets both, onTouchMoved changes only the item, and a release, a cancel or leaving the scene
 * clears both. The align methods place children around the menu's origin, which init puts at the
 * centre of the screen.
 */
#include "engine/ui/controls/Menu.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine::ui {

Menu* Menu::create() { return makeAutoreleased<Menu>(); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    if (menu)
        for (MenuItem* item : items)
            if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    const Size screen = Director::getInstance()->getWinSize();
    // With the anchor ignored, the position places the menu's origin itself: on a 960 by 640
    // screen it lies at (480, 320), so a child at (0, 0) appears in the middle.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(screen);
    setPosition(screen.width / 2, screen.height / 2);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    // Removal with cleanup drops the listener; a menu added again must take touches again.
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Menu::onExit() {
    // Forgetting the touch here means that a later move or release of it no longer matches touch_
    // and is ignored.
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    touch_ = nullptr;
    Layer::onExit();
}

// An item's own flag says nothing about a hidden parent, so the whole chain up to the root is
// checked.
bool Menu::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    // Front-most first: the reverse of draw order.
    const Vector<Node>& children = getChildren();
    for (auto it = children.raw().rbegin(); it != children.raw().rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while one is followed. Returning false leaves the touch
    // unclaimed, so listeners behind the menu can still get it.
    if (touch_ || !enabled_ || !isRunning() || !isVisibleInTree()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    touch_ = touch;
    selected_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (touch != touch_.get()) return;
    MenuItem* item = itemAt(touch->getLocation());
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    // May store null; touch_ stays set, so sliding back onto an item selects it again.
    selected_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (touch != touch_.get()) return;
    // The callback may remove the menu or the item: hold both until it returns.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = selected_;
    // The state is cleared before the callback runs, so if the callback removes the menu, onExit
    // finds no item left to unselect.
    selected_ = nullptr;
    touch_ = nullptr;
    if (!item) return;
    // The order matters to MenuItemLabel: unselected starts its shrinking zoom, and activate then
    // stops that and restores the scale at once.
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (touch != touch_.get()) return;
    RefPtr<Menu> keep(this);
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    touch_ = nullptr;
}

void Menu::alignItemsVertically(float padding) {
    // Starts at minus one padding because n items have only n - 1 gaps. Three items 40 high with
    // padding 5 give 130, so the top edge is at 65 and the centres fall at 45, 0 and -45. This
    // relies on children anchored at their middle, as MenuItem::init sets them.
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // Same scheme from left to right: widths 100 and 60 with padding 10 give 170, so x starts at
    // -85 and the centres land at -35 and 55.
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine::ui
