#pragma once
// A horizontal slider: a bar, a progress bar over it up to the ball, and a ball (normal, pressed,
// disabled images). The percent is an integer from 0 to the maximum (100 by default); setPercent
// clamps. Pressing anywhere on the bar (or on the ball where it overhangs) moves the ball there;
// dragging moves it, clamped at the ends even when the finger leaves the bar.
//
// Events: ON_SLIDEBALL_DOWN on press, ON_PERCENTAGE_CHANGED whenever a touch changes the percent
// (not for setPercent), then ON_SLIDEBALL_UP on release or ON_SLIDEBALL_CANCEL on cancellation.
// A slider keeps its touches to itself: it does not hand them to a parent scroll view, so dragging
// a slider inside a list does not scroll the list.
//
// Size: the bar's image size, unless scale9 is on, when the bar and the progress bar are
// nine-sliced at the size given to setContentSize. Without scale9 the progress image is cut off at
// the ball; with scale9 it is drawn shorter.

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/sprites/ClippingRectNode.h"
#include "engine/ui/FrameImage.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

/// A percent picked by dragging a ball along a bar.
class Slider : public Widget {
public:
    /// What a slider listener hears.
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    /// Slider events with the slider as sender.
    using EventCallback = std::function<void(Ref*, EventType)>;

    /// A slider with no images yet (autoreleased), touch enabled, at 0 percent.
    static Slider* create();
    /// A slider with a bar and a ball image.
    static Slider* create(const std::string& bar, const std::string& ball, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    /// The three ball images at once (empty names leave those looks to the normal one).
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /// Nine-slices the bar and the progress bar.
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    /// Cap insets of the bar and the progress bar.
    void setCapInsets(const Rect& insets);
    void setCapInsetsBarRenderer(const Rect& insets);
    void setCapInsetProgressBarRenderer(const Rect& insets);

    /// Sets the percent (clamped to 0..maximum) without an event.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    /// The percent at the right end (100 by default; at least 1).
    void setMaxPercent(int maxPercent);
    int getMaxPercent() const { return maxPercent_; }

    /// Replaces the slider listener.
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    /// The bar, the progress bar and the ball node (ball images are its children).
    FrameImage* getBarRenderer() const { return bar_.get(); }
    FrameImage* getProgressBarRenderer() const { return progress_.get(); }
    Node* getSlidBallRenderer() const { return ball_.get(); }

    bool hitTest(const Vec2& worldPoint) const override;
    Size getVirtualRendererSize() const override;

    /// Prefer create().
    Slider() = default;

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;

private:
    void percentFromTouch(Touch* touch);
    void fireEvent(EventType event);
    void updateProgress();
    void showBall(FrameImage* image);

    RefPtr<FrameImage> bar_, progress_;
    RefPtr<ClippingRectNode> progressClip_;
    RefPtr<Node> ball_;
    RefPtr<FrameImage> ballNormal_, ballPressed_, ballDisabled_;
    bool scale9_ = false;
    int percent_ = 0;
    int maxPercent_ = 100;
    EventCallback eventCallback_;
};

}  // namespace engine::ui
