#pragma once
// A push button: normal, pressed and disabled images (files or sheet frames), an optional title,
// and a zoom while pressed.
//
// Looks: pressed shows the pressed image (the normal one when there is none); the disabled look
// (bright off) shows the disabled image, or the normal one dimmed when there is none. The pressed
// image and the disabled one may be the same name. Zoom: while pressed the images and the title
// scale up by the zoom scale (0.1 by default, so to 1.1) when the pressed action is on, and always
// when there is no pressed image, so that a press is seen. The button's own scale and its hit
// rectangle never change.
//
// Size: by default the content size is the normal image's size; with scale9 on the images are
// nine-sliced with the cap insets and drawn at the size given to setContentSize.
//
// Title font: a name ending in ".ttf" or ".otf" is a TrueType file found through the search paths,
// anything else a system font family.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/text/Label.h"
#include "engine/ui/FrameImage.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

/// A pressable control with images and a title; it swallows the touches it claims.
class Button : public Widget {
public:
    /// A button with no images yet (autoreleased), touch enabled.
    static Button* create();
    /// A button with its images; empty names leave those looks to the normal image.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    /// Loads the three images at once (empty names clear).
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /// Nine-slices the images; the content size stops following the normal image.
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    /// Cap insets of all three images (frame pixels, the nine-slice sprite's convention).
    void setCapInsets(const Rect& insets);
    void setCapInsetsNormalRenderer(const Rect& insets) { normal_->setCapInsets(insets); }
    void setCapInsetsPressedRenderer(const Rect& insets) { pressed_->setCapInsets(insets); }
    void setCapInsetsDisabledRenderer(const Rect& insets) { disabled_->setCapInsets(insets); }
    const Rect& getCapInsetsNormalRenderer() const { return normal_->getCapInsets(); }

    /// Scales images and title by 1 + zoom scale while pressed.
    void setPressedActionEnabled(bool on) { pressedAction_ = on; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    /// The title; created on first use.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return fontName_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return fontSize_; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return titleColor_; }
    /// Moves the title from the centre.
    void setTitleOffset(const Vec2& offset);
    /// The title label, or null before any title was set.
    Label* getTitleRenderer() const { return title_.get(); }

    /// The image nodes (each may hold no image).
    FrameImage* getRendererNormal() const { return normal_.get(); }
    FrameImage* getRendererClicked() const { return pressed_.get(); }
    FrameImage* getRendererDisabled() const { return disabled_.get(); }
    /// The node that zooms while pressed (images and title are its children).
    Node* getFace() const { return face_.get(); }

    Size getVirtualRendererSize() const override;

    /// Prefer create().
    Button() = default;

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;

private:
    void show(FrameImage* image);
    void zoomTo(float scale);
    void rebuildTitle();
    void imagesChanged();

    RefPtr<Node> face_;
    RefPtr<FrameImage> normal_, pressed_, disabled_;
    RefPtr<Label> title_;
    std::string titleText_;
    std::string fontName_ = "arial";
    float fontSize_ = 14;
    Color3B titleColor_ = Color3B::WHITE;
    Vec2 titleOffset_;
    bool scale9_ = false;
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;
};

}  // namespace engine::ui
