#pragma once
// Items of a Menu: a base with a callback and enabled/selected states, a label item that zooms
// while selected and greys when disabled, a sprite item that swaps normal, selected and disabled
// images, and an image item that builds those sprites from file names.

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine::ui {

/// A tappable entry of a menu.
class MenuItem : public Node {
public:
    /// Called with the item when it is activated.
    using Callback = std::function<void(Ref*)>;

    /// An item with only a callback (autoreleased).
    static MenuItem* create(Callback callback = {});
    bool init() override;

    /// Fires the callback (only when enabled).
    virtual void activate();
    /// The touch is over the item.
    virtual void selected() { selected_ = true; }
    /// The touch left the item or ended.
    virtual void unselected() { selected_ = false; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// Whether a world point lies in the item's content rectangle.
    bool containsWorldPoint(const Vec2& worldPoint) const;

    /// Prefer create().
    MenuItem() = default;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

/// An item showing a label (any node with a content size; a Label usually).
class MenuItemLabel : public MenuItem {
public:
    /// An item around label; null for a null label.
    static MenuItemLabel* create(Node* label, Callback callback = {});
    bool initWithLabel(Node* label, Callback callback);

    Node* getLabel() const { return label_.get(); }
    /// Replaces the label node.
    void setLabel(Node* label);
    /// Colour of the label while disabled ((126, 126, 126) by default).
    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    /// Prefer create().
    MenuItemLabel() = default;

private:
    RefPtr<Node> label_;
    Color3B disabledColor_ = Color3B(126, 126, 126);
    Color3B enabledColor_ = Color3B::WHITE;
    float originalScale_ = 1;
};

/// An item that swaps images for its states.
class MenuItemSprite : public MenuItem {
public:
    /// An item with a normal, a selected and an optional disabled image; null without a normal image.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Callback callback = {});
    /// As above without a disabled image.
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    /// Prefer create().
    MenuItemSprite() = default;

private:
    void replace(RefPtr<Node>& slot, Node* image);
    void updateImages();

    RefPtr<Node> normal_, selected_, disabled_;
};

/// A sprite item made from image files found through the search paths.
class MenuItemImage : public MenuItemSprite {
public:
    /// Null when the normal image cannot be loaded; empty names mean no such image.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = "", Callback callback = {});
    /// As above without a disabled image.
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);
};

}  // namespace engine::ui
