#pragma once
// How a widget sits in a horizontal or vertical box: its margins and its gravity across the line.

#include "engine/base/Ref.h"

namespace engine::ui {

/// Space kept around a widget in a linear layout, in points.
struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr bool operator==(const Margin&) const = default;
};

/// Placement of one widget in a linear layout.
class LinearLayoutParameter : public Ref {
public:
    /// Where the widget sits across the layout's line (left/right in a column, top/bottom in a row).
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    /// A parameter with no margins and no gravity (autoreleased).
    static LinearLayoutParameter* create();
    bool init() { return true; }

    void setMargin(const Margin& margin) { margin_ = margin; }
    const Margin& getMargin() const { return margin_; }
    void setGravity(LinearGravity gravity) { gravity_ = gravity; }
    LinearGravity getGravity() const { return gravity_; }

    /// Prefer create().
    LinearLayoutParameter() = default;

private:
    Margin margin_;
    LinearGravity gravity_ = LinearGravity::NONE;
};

}  // namespace engine::ui
