#pragma once
// The one-shot battle banner: a large animated caption over the field that either waits for the player's
// touch (game over) or calls its creator back while it rests mid-screen and slides away (boss warning).

#include <functional>

#include "game/app/LayerBase.h"

namespace zr {

/// The banner's kind; any other value builds an empty layer.
enum class ELayerGameTitle : int32_t { GameOver = 1, Boss = 2 };

/// The battle banner (tag 30001).
class LayerGameTitle : public LayerBase {
public:
    static constexpr int kTagLayer = 30001;  ///< the layer's own tag

    /// A banner of a kind (autoreleased); the callback is the creator's (empty for game over); null when
    /// the layer cannot be made.
    static LayerGameTitle* createLayer(ELayerGameTitle kind, const std::function<void()>& callback);
    using LayerBase::init;  // the base's own init stays in reach beside this one
    /// The base layer, the tag, then the kind's captions and actions; the base's result.
    bool init(ELayerGameTitle kind, const std::function<void()>& callback);
    /// The base update.
    void update(float dt) override;

private:
    /// The twelve letters of the game-over caption and the touch that leaves the battle.
    void buildGameOver();
    /// The boss warning's caption and its course.
    void buildBoss();
    /// The only sequence: its work is done at once, then it waits.
    void seqInit(float dt);

    ELayerGameTitle kind = ELayerGameTitle::GameOver;
    std::function<void()> callback;
};

}  // namespace zr
