/*
 * Keeps the enabled and selected state of menu entries and turns it into what is seen. The base
 * class only stores the flags, tests points and runs the callback; label items override the state
 * methods to change scale and colour, and sprite items override them to choose which child node is
 * visible. The owner of the touch is expected to call selected, then unselected, then activate.
 * The overrides call the base version to keep the flags right, since isSelected and isEnabled
 * decide the look.
 */
#include "engine/ui/controls/MenuItem.h"

#include "engine/actions/Actions.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine::ui {
namespace {

// Growing and shrinking share this tag, so each can find and stop the other without touching other
// actions on the item.
constexpr int kZoomActionTag = 0xc0c0;
constexpr float kZoomTime = 0.1f;
constexpr float kZoomFactor = 1.2f;

}  // namespace

// --- MenuItem --------------------------------------------------------------------------

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = makeAutoreleased<MenuItem>();
    if (item) item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may release the item or set a new callback. The reference keeps the item alive,
    // and running a copy keeps the function from being destroyed in the middle of its own call.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // Converting the point into the item's own space takes in its scale and rotation and those of
    // its parents, so an item zoomed to 1.2 is also easier to hit.
    return Rect(Vec2::ZERO, getContentSize()).containsPoint(convertToNodeSpace(worldPoint));
}

// --- MenuItemLabel ---------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    if (!label) return nullptr;
    auto* item = new MenuItemLabel();
    // The item is handed to the autorelease pool only once set up; until then this method owns it
    // and must delete it on failure.
    if (item->initWithLabel(label, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!MenuItem::init()) return false;
    setCallback(std::move(callback));
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label_) label_->removeFromParent();
    label_ = label;
    if (!label) return;
    // Anchored and placed at its lower left corner, the label fills the item's rectangle exactly,
    // and its size becomes the area that containsWorldPoint tests.
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(0, 0);
    addChild(label);
    setContentSize(label->getContentSize());
    enabledColor_ = label->getColor();
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    // An enabled item keeps its present colour; the new one is then used at the next
    // setEnabled(false).
    if (!isEnabled() && label_) label_->setColor(color);
}

void MenuItemLabel::activate() {
    if (!isEnabled()) return;
    // Stops a running zoom first, as it would otherwise go on changing the scale after it has been
    // restored.
    stopActionByTag(kZoomActionTag);
    setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    const bool wasSelected = isSelected();
    MenuItem::selected();
    // The resting scale is read only when no zoom is running and the item was not yet selected. If
    // an item at 1 is pressed again while shrinking through 1.1, originalScale_ stays 1 and the
    // target is 1.2, not 1.32, so quick taps do not make it grow.
    if (Action* running = getActionByTag(kZoomActionTag)) stopAction(running);
    else if (!wasSelected) originalScale_ = getScale();
    Action* zoom = ScaleTo::create(kZoomTime, originalScale_ * kZoomFactor);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    if (!isEnabled()) return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(kZoomTime, originalScale_);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Without this return, disabling twice would save the disabled colour as enabledColor_ and the
    // real one would be lost.
    if (enabled == isEnabled()) return;
    if (label_) {
        // Saved at this moment so that a colour set on the label since it was attached comes back
        // on enabling.
        if (!enabled) enabledColor_ = label_->getColor();
        label_->setColor(enabled ? enabledColor_ : disabledColor_);
    }
    MenuItem::setEnabled(enabled);
}

// --- MenuItemSprite --------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) return nullptr;
    auto* item = new MenuItemSprite();
    if (item->initWithImages(normal, selected, disabled, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!MenuItem::init()) return false;
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replace(RefPtr<Node>& slot, Node* image) {
    // Setting the same node again must change nothing, since the steps below would take it off the
    // item and add it back. All images stay attached as children; updateImages only switches their
    // visibility.
    if (slot == image) return;
    if (slot) slot->removeFromParent();
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replace(normal_, image);
    // Only the normal image sets the size, so the touch area stays the same when another image is
    // shown.
    if (image) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replace(selected_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replace(disabled_, image); }

void MenuItemSprite::updateImages() {
    // The normal image is the fallback for a missing disabled or selected one. Being disabled wins
    // over being selected, so a selected item that is disabled does not show its selected image.
    Node* shown = normal_.get();
    if (!isEnabled()) {
        if (disabled_) shown = disabled_.get();
    } else if (isSelected() && selected_) {
        shown = selected_.get();
    }
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImages reads the flag it sets.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// --- MenuItemImage ---------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    Sprite* normalSprite = Sprite::create(normal);
    if (!normalSprite) return nullptr;
    // Only the normal image is required. If one of these is null, its slot stays empty and the
    // item shows the normal image in that state.
    Sprite* selectedSprite = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* disabledSprite = disabled.empty() ? nullptr : Sprite::create(disabled);
    auto* item = new MenuItemImage();
    if (item->initWithImages(normalSprite, selectedSprite, disabledSprite, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    return create(normal, selected, "", std::move(callback));
}

}  // namespace engine::ui
