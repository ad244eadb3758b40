#pragma once
// The image part of a widget: a plain sprite, or a nine-slice sprite when scale9 is on, drawn at
// the size the widget asks for. A plain sprite is scaled to that size (a trimmed sheet frame keeps
// its trim); a nine-slice one is laid out at it. The image sits centred in the node's content
// rectangle, so the anchor of this node chooses where it goes.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/sprites/SpriteFrame.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

/// One swappable widget image.
class FrameImage : public Node {
public:
    /// An empty image (autoreleased); anchor in the middle.
    static FrameImage* create();
    bool init() override;

    /// Shows a file (LOCAL) or a cached sprite frame (PLIST); an empty or unknown name clears it (false).
    bool load(const std::string& name, Widget::TextureResType type);
    /// Shows a frame; null clears the image.
    void setFrame(SpriteFrame* frame);
    /// Whether an image is shown.
    bool hasImage() const { return frame_ != nullptr; }
    /// The name last given to load.
    const std::string& getName() const { return name_; }

    /// Draws the frame as nine slices.
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    /// The nine-slice centre in the frame's pixels (the nine-slice sprite's convention).
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return insets_; }

    /// The size to draw at (becomes the content size); zero means the frame's own size.
    void setDisplaySize(const Size& size);
    /// The frame's own (untrimmed) size, zero without an image.
    Size getOriginalSize() const;
    /// The sprite or nine-slice sprite drawing the image, or null.
    Node* getRenderer() const { return renderer_.get(); }

    /// Prefer create().
    FrameImage() = default;

private:
    void rebuild();
    void layoutRenderer();

    RefPtr<SpriteFrame> frame_;
    RefPtr<Node> renderer_;
    std::string name_;
    bool scale9_ = false;
    Rect insets_;
    Size displaySize_;
};

}  // namespace engine::ui
