#pragma once
// Base of every game scene: a layer that sits at z-order 1 of its own engine scene, between four plain
// layers (0 behind it, 2, 3 and 4 in front; 3 holds the tap effect), with the same two-level state machine
// as zr::LayerBase. Leaving the running scene saves the save data and the package list when they exist.

#include <cstdint>
#include <utility>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace engine {
class EventListenerTouchOneByOne;
}

namespace zr {

/// A game scene's own layer with the sequence machine, the tap effect and the background hooks.
class SceneBase : public engine::Layer {
public:
    SceneBase() = default;
    /// Unregisters the tap effect's listener when it is still on.
    ~SceneBase() override;

    /// Binds this layer to a fresh engine scene: names it, adds layerZ0, itself, layerZ2..Z4. False for null.
    bool initScene(engine::Scene* engineScene);
    /// Initialises the layer part; scenes without arguments override it.
    bool init() override;

    /// Starts per-frame updates after the engine's own enter handling.
    void onEnter() override;
    /// Stops per-frame updates, then saves the save data and the package list when they exist (unforced).
    void onExit() override;
    /// The base machine; subclasses call it first, then run their sequence member.
    void update(float dt) override;

    /// Sequence n from its start: step and count 0.
    void setSeq(int32_t n) { seq = n; step = 0; count = 0; }
    /// Step n of the current sequence, count 0.
    void setStep(int32_t n) { step = n; count = 0; }
    /// Base sequence n from its start.
    void setBaseSeq(int32_t n) { baseSeq = n; baseStep = 0; baseCount = 0; }
    /// Base step n, count 0.
    void setBaseStep(int32_t n) { baseStep = n; baseCount = 0; }
    /// Base sequence 0: its work is done at once, then it waits.
    void seqBaseInit(float dt);

    /// Switches the tap effect (a particle burst at every touch, which never claims the touch) on or off.
    void viewTouch(bool on);

    /// The application went to the background: saves the save data when it exists (unforced).
    virtual void appDidEnterBg();
    /// The application returns to the foreground: nothing here.
    virtual void appWillEnterFg();

    /// The scene pattern: an engine scene holding a new T bound by initScene and initialised with args.
    /// Null when the engine cannot make a scene; when either step fails the layer is discarded and the
    /// (empty) engine scene is still returned.
    template <class T, class... Args>
    static engine::Scene* createSceneOf(Args&&... args) {
        engine::Scene* engineScene = engine::Scene::create();
        if (!engineScene) return nullptr;
        T* layer = new T();
        if (layer->initScene(engineScene) && layer->init(std::forward<Args>(args)...)) {
            layer->autorelease();
        } else {
            discard(layer);
        }
        return engineScene;
    }

    int32_t seq = 0;                 ///< the subclass's sequence
    int32_t step = 0;                ///< step within it: 0 work to do, -1 waiting
    int32_t count = 0;               ///< the step's frame counter (subclasses advance it)
    engine::Scene* scene = nullptr;  ///< the engine scene holding this layer (not owned)
    engine::Layer* layerZ0 = nullptr;  ///< behind the scene layer (owned by `scene`)
    engine::Layer* layerZ2 = nullptr;  ///< in front of the scene layer
    engine::Layer* layerZ3 = nullptr;  ///< holds the tap effect
    engine::Layer* layerZ4 = nullptr;  ///< front-most
    int32_t baseSeq = 0;             ///< the base machine's sequence
    int32_t baseStep = 0;            ///< step within the base sequence
    int32_t baseCount = 0;           ///< the base step's counter
    engine::EventListenerTouchOneByOne* tapListener = nullptr;  ///< the tap effect's listener while it is on (retained here)

    /// The tap effect's particle file.
    static constexpr const char* kTapEffectFile = "ps_tap_point.plist";

private:
    static void discard(SceneBase* layer);
};

}  // namespace zr
