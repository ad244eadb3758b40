#pragma once
// A modal tutorial window over the running scene: a black frame with a title, a picture and a body, all
// given by the caller already localised, closed by the first tap anywhere. Animated, it unfolds with a
// sound and folds away in 0.5 s before it answers; the frame loop keeps running meanwhile, so the fold
// and the answer always come.

#include <functional>
#include <string>

#include "game/app/LayerBase.h"

namespace zr {

/// Tutorial window (tag 39001; window 39002).
class LayerTuto : public LayerBase {
public:
    /// A window calling onTap once, after it has closed on the first tap (nothing for an empty onTap), and
    /// removing itself; null when the layer cannot be made. The caller adds it over its scene.
    static LayerTuto* createLayer(const std::function<void()>& onTap, const std::string& title,
                                  const std::string& picture, const std::string& text, bool animate);

    /// Loads the tutorial sheet its pictures come from.
    LayerTuto();
    /// Removes the tutorial sheet's frames again.
    ~LayerTuto() override;

    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void update(float dt) override;

    /// Node tags of the layer and its window.
    static constexpr int kTagLayer = 39001, kTagWindow = 39002;

private:
    using LayerBase::init;
    bool init(const std::function<void()>& onTap, const std::string& title, const std::string& picture,
              const std::string& text, bool animate);
    void close();

    std::function<void()> onTap;  ///< the caller's close callback
    bool animate = false;         ///< open and close with the fold and its sounds
};

}  // namespace zr
