#pragma once
// Runs another action faster or slower.

#include "engine/actions/Action.h"

namespace engine {

/// Steps the inner action (also a repeat-forever) with dt times a speed factor that may change while it runs.
class Speed : public Action {
public:
    /// Null when action is null.
    static Speed* create(Action* action, float speed);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return inner_->isDone(); }
    Speed* clone() const override;
    ~Speed() override;

    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    Action* getInnerAction() const { return inner_; }

private:
    Action* inner_ = nullptr;  // retained
    float speed_ = 1;
};

}  // namespace engine
