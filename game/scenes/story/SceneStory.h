#pragma once
// The opening story: full-screen pages, each its own scene, with a picture, captions that fade in and out
// one after another at the bottom of the screen, and a blinking tap prompt after the last one. A tap then
// turns the page; the tap on the last page opens the first quest and goes back to the stage map.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Widget.h"
#include "game/app/SceneBase.h"

namespace engine {
class Touch;
}

namespace zr {

/// One page of the opening story.
class SceneStory : public SceneBase {
public:
    /// Loads the story's sprite sheet unless another page holds it.
    SceneStory();
    /// Drops the story sheet's frames when no other page is left.
    ~SceneStory() override;

    /// The scene pattern for page (0, 1 or 2); the caller shows it through a transition.
    static engine::Scene* createScene(int32_t page);
    /// The page's picture, its sequence, the page sound and the tap listener; false when the base fails.
    bool init(int32_t page);
    /// The base machine, then the page's sequence (1..3); 0 and 4 only wait.
    void update(float dt) override;
    /// Sequence 0: init leaves it at once for the first page.
    void seqInit(float dt);
    /// Sequence 4: nothing enters it.
    void seqNext(float dt);

    /// Page 0: the lone wanderer; the story's music starts with its first caption.
    void seqPage1(float dt);
    /// Page 1: the light over the planet.
    void seqPage2(float dt);
    /// Page 2: the hero awakes.
    void seqPage3(float dt);

    /// Adds the blinking "TAP" prompt at the bottom-right corner.
    void showTapNext();
    /// A widget touch handler that swells its sender while pressed.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// A tap on the page: turns to the next page, or ends the story on the last; nothing before the prompt.
    void onTap();

    /// The number of pages the story shows: the setting record's count, 1 to 3 (3 without a record).
    static int32_t pageCount();

    int32_t page = 0;         ///< the page this scene shows
    bool tapEnabled = false;  ///< the last caption has gone and the prompt blinks: a tap acts

    /// The captions' and the prompt's tags, and the action tag of the step delays.
    static constexpr int kTagCaption = 28001, kTagTapNext = 28002, kTagHero = 28003, kTagDelay = 28004;
    /// Where every caption stands: the middle of its bottom edge.
    static constexpr float kCaptionX = 568.0f, kCaptionY = 10.0f;

private:
    using SceneBase::init;
    // Adds a caption that fades in, holds, fades out and then runs done.
    void caption(const std::string& key, const engine::Color4B& outline, float hold, int z, std::function<void()> done);
    // Step 0 of every page: the two-second pause, then then and step 1.
    void pause(std::function<void()> then);
    // A self-removing particle system on the scene layer.
    void particles(const char* file, float x, float y, int z);
    // The last caption is gone: the prompt comes and taps count.
    void lastCaptionDone();
};

}  // namespace zr
