#pragma once
// A check box: five images (background, background while pressed, the cross on top, and the
// disabled forms of the background and the cross). A release inside toggles it: ENDED and the
// click fire first, then SELECTED or UNSELECTED. setSelected changes the state without an event.
// Missing images fall back: pressed to the background, disabled to the normal ones dimmed.

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/FrameImage.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

/// A toggle with a cross.
class CheckBox : public Widget {
public:
    /// What a check box listener hears.
    enum class EventType { SELECTED, UNSELECTED };
    /// Events with the check box as sender.
    using EventCallback = std::function<void(Ref*, EventType)>;

    /// A check box with no images yet (autoreleased), touch enabled, unselected.
    static CheckBox* create();
    /// A check box with all five images (empty names fall back as above).
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    /// A check box with a background and a cross.
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    bool init() override;

    /// Loads all five images.
    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& crossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /// Sets the state without an event.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    /// Replaces the listener.
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    /// The image nodes, for tests and styling.
    FrameImage* getRendererBackground() const { return background_.get(); }
    FrameImage* getRendererBackgroundSelected() const { return backgroundSelected_.get(); }
    FrameImage* getRendererFrontCross() const { return cross_.get(); }
    FrameImage* getRendererBackgroundDisabled() const { return backgroundDisabled_.get(); }
    FrameImage* getRendererFrontCrossDisabled() const { return crossDisabled_.get(); }

    Size getVirtualRendererSize() const override;

    /// Prefer create().
    CheckBox() = default;

protected:
    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override { showLook(Look::Normal); }
    void onPressStateChangedToPressed() override { showLook(Look::Pressed); }
    void onPressStateChangedToDisabled() override { showLook(Look::Disabled); }
    void onSizeChanged() override;

private:
    enum class Look { Normal, Pressed, Disabled };
    void showLook(Look look);
    void imagesChanged();

    RefPtr<FrameImage> background_, backgroundSelected_, cross_, backgroundDisabled_, crossDisabled_;
    bool selected_ = false;
    Look look_ = Look::Normal;
    EventCallback eventCallback_;
};

}  // namespace engine::ui
