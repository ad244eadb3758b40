#pragma once
// Scaling and rotating actions (2D, and 3D through the node's x/y/z rotation).

#include "engine/actions/timed/ActionInterval.h"
#include "engine/math/Vec3.h"

namespace engine {

/// Scales the node to a scale (uniform or x/y).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
};

/// Multiplies the node's scale by a factor (uniform or x/y) over the duration.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleBy* create(float duration, float fx, float fy);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    /// Divides by the factor; null for a factor of 0.
    ScaleBy* reverse() const override;

private:
    float factorX_ = 1, factorY_ = 1;
};

/// Rotates the node (degrees clockwise) to an angle, the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float destination_ = 0;
    float start_ = 0, diff_ = 0;
};

/// Rotates the node by an angle in degrees (positive is clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    float angle_ = 0;
    float start_ = 0;
};

/// Rotates the node about x, y and z to the given angles, each the short way round.
class RotateTo3D : public ActionInterval {
public:
    static RotateTo3D* create(float duration, const Vec3& degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo3D* clone() const override;

private:
    Vec3 destination_;
    Vec3 start_, diff_;
};

/// Rotates the node about x, y and z by the given angles.
class RotateBy3D : public ActionInterval {
public:
    static RotateBy3D* create(float duration, const Vec3& degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy3D* clone() const override;
    RotateBy3D* reverse() const override;

private:
    Vec3 angle_;
    Vec3 start_;
};

}  // namespace engine
