/*
 * Places child nodes in a line by moving an edge along the content box, and adds a background and
 * clipping when drawn. Entering the scene registers a placement callback and also places the
 * children once; exit and destruction withdraw it. During a visit, a layout that is not running is
 * placed first, and the base traversal is then wrapped in a clip if clipping is on. The row and
 * column boxes only preset the direction.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/Placement.h"

namespace engine::ui {
namespace {

// The placement of a child: its own parameter, or the default for plain nodes.
LinearLayoutParameter::LinearGravity gravityOf(Node* child, Margin& margin) {
    // Resets the caller's margin first, so a plain node, or a widget without a linear parameter,
    // gets the defaults.
    margin = Margin();
    if (auto* w = dynamic_cast<Widget*>(child))
        if (LinearLayoutParameter* p = w->getLayoutParameter()) {
            margin = p->getMargin();
            return p->getGravity();
        }
    return LinearLayoutParameter::LinearGravity::NONE;
}

}  // namespace

Layout* Layout::create() { return makeAutoreleased<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    return true;
}

// Covers a layout destroyed without onExit, because the registered callback works on the node
// itself.
Layout::~Layout() { stopPlacing(this); }

void Layout::onEnter() {
    // Registered before the children enter, so that this node is placed before any placing node inside it.
    startPlacing(this, [](Node* self) { static_cast<Layout*>(self)->forceDoLayout(); });
    Widget::onEnter();
    forceDoLayout();  // a layout added by a touch is in place for the touches after it
}

void Layout::onExit() {
    stopPlacing(this);
    Widget::onExit();
}

// Only stores the type; children move at the next placement, and switching to ABSOLUTE leaves them
// where they were.
void Layout::setLayoutType(Type type) { type_ = type; }

void Layout::forceDoLayout() {
    if (type_ == Type::VERTICAL) layoutColumn();
    else if (type_ == Type::HORIZONTAL) layoutRow();
}

void Layout::layoutColumn() {
    using G = LinearLayoutParameter::LinearGravity;
    const Size box = getContentSize();
    // Upper edge of the free space, moving down with each child. In a box 100 high, a child 20
    // high with anchor 0.5 and margins 5 above and 3 below lands at y = 85 and leaves top at 72.
    float top = box.height;
    // Visibility is not tested, so a hidden child still takes up its place in the line.
    for (Node* child : Node::getChildren()) {
        Margin m;
        const G gravity = gravityOf(child, m);
        const Size s = child->getContentSize();
        // When the anchor is ignored, the position means the lower left corner, which is the same
        // as an anchor of zero.
        const Vec2 a = child->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : child->getAnchorPoint();
        float x = a.x * s.width + m.left;
        // In a box 200 wide, a child 40 wide with anchor 0.5 and right margin 10 gets x = 170, so
        // its right edge is at 190.
        if (gravity == G::RIGHT) x = box.width - (1 - a.x) * s.width - m.right;
        else if (gravity == G::CENTER_HORIZONTAL) x = box.width / 2 - (0.5f - a.x) * s.width + m.left - m.right;
        const float y = top - m.top - (1 - a.y) * s.height;
        child->setPosition(x, y);
        top = y - a.y * s.height - m.bottom;
    }
}

void Layout::layoutRow() {
    using G = LinearLayoutParameter::LinearGravity;
    const Size box = getContentSize();
    float left = 0;
    for (Node* child : Node::getChildren()) {
        Margin m;
        const G gravity = gravityOf(child, m);
        const Size s = child->getContentSize();
        const Vec2 a = child->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : child->getAnchorPoint();
        const float x = left + m.left + a.x * s.width;
        // The y axis points up, so the default top placement measures down from the box height.
        float y = box.height - (1 - a.y) * s.height - m.top;
        if (gravity == G::BOTTOM) y = a.y * s.height + m.bottom;
        else if (gravity == G::CENTER_VERTICAL) y = box.height / 2 - (0.5f - a.y) * s.height + m.bottom - m.top;
        child->setPosition(x, y);
        // Passes this child's right edge plus margin on: with margins 5 and 3, width 40 and anchor
        // 0.5, x is 25 and left becomes 48.
        left = x + (1 - a.x) * s.width + m.right;
    }
}

void Layout::visit(Renderer& renderer, const Mat4& parentTransform, bool parentDirty) {
    if (!isVisible()) {
        Widget::visit(renderer, parentTransform, parentDirty);  // hidden: only remembers a moved parent
        return;
    }
    // A running layout was placed in the frame; one drawn outside the scene (into a texture) is placed here.
    if (!isRunning()) forceDoLayout();
    if (!clipping_) {
        Widget::visit(renderer, parentTransform, parentDirty);
        return;
    }
    // The renderer clips to screen-aligned rectangles: use the bounds of the content rectangle.
    const Mat4 world = parentTransform * getNodeToParentTransform();
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 corners[4] = {world.transformPoint(Vec2(0, 0)), world.transformPoint(Vec2(w, 0)),
                             world.transformPoint(Vec2(0, h)), world.transformPoint(Vec2(w, h))};
    // Starting from a real corner instead of zero keeps the bounds tight for a box away from the
    // origin. Rotation widens them: a 100 by 50 box turned by 45 degrees clips to a square of
    // about 106, so children may show beyond its slanted edges.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    // Read once so that the push and the pop use the same value; every push here needs its pop
    // after the children are visited.
    const float z = getGlobalZOrder();
    renderer.pushClip(z, Rect(x0, y0, x1 - x0, y1 - y0));
    Widget::visit(renderer, parentTransform, parentDirty);
    renderer.popClip(z);
}

void Layout::draw(Renderer& renderer, const Mat4& transform) {
    if (backgroundType_ != BackGroundColorType::SOLID) return;
    // Multiplying before dividing keeps the precision: 128 and 128 give 16384 / 255 = 64. Very
    // faint combinations round down to 0 and add no quad.
    const auto alpha = static_cast<uint8_t>(backgroundOpacity_ * displayedOpacity_ / 255);
    if (alpha == 0) return;
    const Color3B tint(static_cast<uint8_t>(backgroundColor_.r * displayedColor_.r / 255),
                       static_cast<uint8_t>(backgroundColor_.g * displayedColor_.g / 255),
                       static_cast<uint8_t>(backgroundColor_.b * displayedColor_.b / 255));
    const Color4B c(tint, alpha);
    const float w = contentSize_.width, h = contentSize_.height;
    // Corner order is lower left, lower right, upper left, upper right, with the transform already
    // applied.
    Vertex quad[4] = {{transform.transformPoint(Vec2(0, 0)), c, {0, 0}},
                      {transform.transformPoint(Vec2(w, 0)), c, {1, 0}},
                      {transform.transformPoint(Vec2(0, h)), c, {0, 1}},
                      {transform.transformPoint(Vec2(w, h)), c, {1, 1}}};
    renderer.addQuad(getGlobalZOrder(), nullptr, BlendMode::Normal, quad);
}

// --- Boxes -----------------------------------------------------------------------------

HBox* HBox::create() { return makeAutoreleased<HBox>(); }

HBox* HBox::create(const Size& size) {
    HBox* box = create();
    if (box) box->setContentSize(size);
    return box;
}

bool HBox::init() {
    if (!Layout::init()) return false;
    // A starting value only; setLayoutType can still change the direction later.
    setLayoutType(Type::HORIZONTAL);
    return true;
}

VBox* VBox::create() { return makeAutoreleased<VBox>(); }

VBox* VBox::create(const Size& size) {
    VBox* box = create();
    // Set before the box can enter a scene, so the first placement already stacks down from this
    // height.
    if (box) box->setContentSize(size);
    return box;
}

bool VBox::init() {
    if (!Layout::init()) return false;
    setLayoutType(Type::VERTICAL);
    return true;
}

}  // namespace engine::ui
