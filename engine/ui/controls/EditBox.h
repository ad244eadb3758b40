#pragma once
// A one-line text field with a delegate.
//
// Focus: a tap on the box starts editing (editBoxEditingDidBegin); a touch anywhere outside it,
// closeKeyboard, or a return ends it (editBoxEditingDidEnd, then editBoxReturn for a return). One
// box edits at a time: focusing one ends the other.
//
// Keys: while a box edits, it listens to the keyboard (typed text is inserted, Backspace deletes
// the last character, Enter is a return, Escape ends editing). insertText, deleteBackward and
// sendReturn do the same for callers that get text some other way (an on-screen keyboard, tests);
// EditBox::getFocused tells which box edits. Each change of the text through typing or these calls
// reports editBoxTextChanged; setText does not. A "\n" or "\r" in inserted text is a return.
// Control characters are dropped; the maximum length counts characters, not bytes.
//
// Shows the text (as bullets when the input flag is PASSWORD), or the placeholder in its own
// colour while the text is empty, over an optional nine-slice background.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/text/Label.h"
#include "engine/ui/FrameImage.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class EditBox;

/// Hears an edit box's editing; only editBoxReturn must be written.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    /// Editing started (the box took focus).
    virtual void editBoxEditingDidBegin(EditBox* box) {}
    /// The text changed by typing or deleting.
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {}
    /// Editing ended (focus lost, closed, or return).
    virtual void editBoxEditingDidEnd(EditBox* box) {}
    /// Return was pressed (after editBoxEditingDidEnd).
    virtual void editBoxReturn(EditBox* box) = 0;
};

/// A text input field.
class EditBox : public Widget {
public:
    /// How typed text is shown.
    enum class InputFlag { SENSITIVE, PASSWORD };

    /// A box of a size with an optional nine-slice background image (autoreleased).
    static EditBox* create(const Size& size, const std::string& background = "",
                           TextureResType type = TextureResType::LOCAL);
    bool init() override;
    ~EditBox() override;

    /// Replaces the text (cut to the maximum length) without telling the delegate.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    /// A TrueType file (".ttf", ".otf") or a system font family.
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color3B& color);
    /// Characters allowed; 0 or less means no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return flag_; }
    /// Not owned; must outlive the box or be cleared.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    /// Starts editing (takes focus).
    void openKeyboard();
    /// Ends editing.
    void closeKeyboard();
    /// Whether the box has focus.
    bool isEditing() const;
    /// Typed text (UTF-8) for the focused box.
    void insertText(const std::string& utf8);
    /// Removes the last character.
    void deleteBackward();
    /// A return: ends editing and tells the delegate.
    void sendReturn();
    /// The box being edited, or null.
    static EditBox* getFocused();

    /// The label showing the text or the placeholder.
    Label* getTextRenderer() const { return label_.get(); }

    void onExit() override;

    /// Prefer create().
    EditBox() = default;

protected:
    void releaseUpEvent() override;
    void onSizeChanged() override;

private:
    void refreshLabel();
    void rebuildLabel();
    void listenWhileEditing(bool on);

    RefPtr<FrameImage> background_;
    RefPtr<Label> label_;
    RefPtr<EventListenerTouchOneByOne> outside_;
    RefPtr<EventListenerKeyboard> keys_;
    std::string text_, placeholder_;
    std::string fontName_ = "arial";
    float fontSize_ = 20;
    Color3B fontColor_ = Color3B::WHITE, placeholderColor_ = Color3B::GRAY;
    int maxLength_ = 0;
    InputFlag flag_ = InputFlag::SENSITIVE;
    EditBoxDelegate* delegate_ = nullptr;
};

}  // namespace engine::ui
