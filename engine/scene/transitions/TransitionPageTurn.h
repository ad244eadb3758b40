#pragma once
// A page turn: the out-scene's image curls away from the bottom-right corner over a cylinder,
// showing the in-scene beneath; backwards, the in-scene's page uncurls over the out-scene. Both
// scenes are drawn into render textures each frame and the page is a grid mesh over its image,
// shaded darker where its back shows.

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Vertex.h"
#include "engine/scene/transitions/Transition.h"

namespace engine {

/// The page-turn transition.
class TransitionPageTurn : public TransitionScene {
public:
    /// Turns the running scene's page away (backwards: the in-scene's page turns in).
    static TransitionPageTurn* create(float duration, Scene* inScene, bool backwards = false);
    bool initWithDuration(float duration, Scene* inScene, bool backwards);
    bool initWithDuration(float duration, Scene* inScene) override { return initWithDuration(duration, inScene, false); }

protected:
    void drawScenes(Renderer& renderer, float t) override;

private:
    bool ensureTargets(Renderer& renderer);
    void buildPage(float curl);

    bool backwards_ = false;
    RefPtr<RenderTexture> outImage_, inImage_;
    // Page mesh, rebuilt each frame into the same buffers.
    std::vector<Vertex> vertices_;
    std::vector<float> depth_;  // height of each vertex above the page
    std::vector<int> indices_;
    std::vector<std::pair<float, int>> cellOrder_;
};

}  // namespace engine
