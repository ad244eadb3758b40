#pragma once
// The game's answer bar: a framed bar with a yes button and, unless it is yes-only, a no button. It answers
// its creator once (true for yes, false for no) and removes itself; while shown it swallows every touch so that
// nothing below reacts. Both buttons are disabled on the first press, so a quick second press gives nothing.

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"

namespace zr {

/// Yes/no answer bar (tag 14001; bar 14002, yes 14003, no 14004).
class LayerYesNo : public LayerBase {
public:
    /// A bar at position answering callback once; null when the layer cannot be made.
    static LayerYesNo* createLayer(const std::function<void(bool)>& callback, bool yesOnly, bool animate,
                                   const engine::Vec2& position);

    /// Sets the yes title and, when noTitle is not empty and there is a no button, the no title.
    void setTitle(const std::string& yesTitle, const std::string& noTitle);
    /// Sets the title sizes; a size of 0 or less leaves that button as it is.
    void setTitleSize(float yesSize, float noSize);
    /// Lets touches reach the layers below again; the buttons keep working.
    void disableSwallowTouches();
    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);

    void update(float dt) override;

    /// Node tags of the bar's parts.
    static constexpr int kTagLayer = 14001, kTagBar = 14002, kTagYes = 14003, kTagNo = 14004;

private:
    using LayerBase::init;  // the base's own init stays in sight beside the one below
    bool init(const std::function<void(bool)>& callback, bool yesOnly, bool animate, const engine::Vec2& position);
    void onPress(bool answer);

    std::function<void(bool)> callback;
    bool animate = false;
    /// Held here as well as by the dispatcher: a cleanup unregisters it, and the pointer must stay good.
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener;
};

}  // namespace zr
