#pragma once
// The game's modal message window: a black framed text with, by kind, an answer bar of one or two buttons.
// Its creator adds it to a layer and gets exactly one answer after the window has closed; the window then
// removes itself. A window without buttons never answers: its creator removes it when the matter is over, and
// touches go through it to the layers below.

#include <functional>
#include <string>

#include "engine/math/Vec2.h"
#include "engine/text/Label.h"
#include "game/app/LayerBase.h"

namespace zr {

/// The buttons a message window shows.
enum class ELayerMsgWindow : int32_t { None = 0, YesNo = 1, Yes = 2 };

/// Message window (tag 36001; window 15002; its answer bar 14001).
class LayerMsgWindow : public LayerBase {
public:
    /// A window with text (already localised) at position; null when the layer cannot be made.
    static LayerMsgWindow* createLayer(const std::string& text, const std::function<void(bool)>& callback,
                                       ELayerMsgWindow kind, bool animate, engine::TextHAlignment alignment,
                                       const engine::Vec2& position);

    /// Sets the yes title and, when noTitle is not empty, the no title; nothing without an answer bar.
    void setTitle(const std::string& yesTitle, const std::string& noTitle);
    /// Sets the title sizes (0 or less leaves a button as it is); nothing without an answer bar.
    void setTitleSize(float yesSize, float noSize);
    /// The answer bar's callback; closes the window and answers the creator.
    void yesnoCb(bool answer);
    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);

    void update(float dt) override;

    /// Node tags of the window.
    static constexpr int kTagLayer = 36001, kTagWindow = 15002;

private:
    using LayerBase::init;  // the base's own init stays in sight beside the one below
    bool init(const std::string& text, const std::function<void(bool)>& callback, ELayerMsgWindow kind,
              bool animate, engine::TextHAlignment alignment, const engine::Vec2& position);

    std::function<void(bool)> callback;
    bool animate = false;
};

}  // namespace zr
