#pragma once
// A container widget: optional solid background, optional clipping to its content rectangle, and
// linear placement of its children in a row (HBox) or a column (VBox).
//
// Linear placement, done every frame while the layout runs (drawn or not; and when it is drawn outside
// the running scene) and on forceDoLayout: a column stacks children from the top down, a row from the
// left; each child's margins (from its LinearLayoutParameter; none for
// plain nodes) keep space around it, and its gravity places it across the line (a column: left,
// right or centred; a row: top, bottom or centred; NONE is left or top). Children keep their own
// anchors and sizes; only positions change.

#include "engine/math/Color.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

/// A widget holding widgets.
class Layout : public Widget {
public:
    /// How children are placed.
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL };
    /// Whether the background is drawn.
    enum class BackGroundColorType { NONE, SOLID };

    /// An absolute layout (autoreleased), no background, no clipping, touch disabled.
    static Layout* create();
    bool init() override;

    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return type_; }
    /// Places the children now (otherwise done every frame while running).
    void forceDoLayout();

    /// Clips the children to the content rectangle, for drawing and for their hit tests.
    virtual void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }

    void setBackGroundColorType(BackGroundColorType type) { backgroundType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return backgroundType_; }
    void setBackGroundColor(const Color3B& color) { backgroundColor_ = color; }
    const Color3B& getBackGroundColor() const { return backgroundColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { backgroundOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }

    /// Entering, the layout is placed at once and then every frame until it exits.
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) override;
    void draw(Renderer& renderer, const Mat4& transform) override;

    /// Prefer create().
    Layout() = default;
    ~Layout() override;

protected:
    bool clipsChildren() const override { return clipping_; }

private:
    void layoutColumn();
    void layoutRow();

    Type type_ = Type::ABSOLUTE;
    bool clipping_ = false;
    BackGroundColorType backgroundType_ = BackGroundColorType::NONE;
    Color3B backgroundColor_ = Color3B::WHITE;
    uint8_t backgroundOpacity_ = 255;
};

/// A layout that places its children in a row.
class HBox : public Layout {
public:
    /// An empty row (autoreleased).
    static HBox* create();
    /// An empty row of a size.
    static HBox* create(const Size& size);
    bool init() override;
};

/// A layout that places its children in a column.
class VBox : public Layout {
public:
    /// An empty column (autoreleased).
    static VBox* create();
    /// An empty column of a size.
    static VBox* create(const Size& size);
    bool init() override;
};

}  // namespace engine::ui
