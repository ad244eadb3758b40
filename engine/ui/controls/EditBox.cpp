/*
 * Keeps a line of UTF-8 text and draws it through a label child that is refilled from text_,
 * placeholder_ and flag_. At most one box is being edited, and that is held in one shared weak
 * reference, not in the boxes: openKeyboard claims it and closeKeyboard clears it. While a box
 * holds it, two listeners feed typed text and keys into insertText, deleteBackward and sendReturn,
 * which do nothing on a box without focus. Delegate calls come after the state has changed, and
 * the methods making them hold a reference to the box because a delegate may release it.
 */
#include "engine/ui/controls/EditBox.h"

#include <algorithm>
#include <cctype>

#include "engine/base/WeakRef.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/text/Utf.h"

namespace engine::ui {
namespace {

// The box being edited; weak so that a box freed while focused simply drops focus.
WeakRef<EditBox>& focused() {
    static WeakRef<EditBox> box;
    return box;
}

constexpr float kTextInset = 8;

// Looks only at the last four characters, in lower case, so "Title.TTF" counts as a file while the
// default "arial" is taken as a system font. The length check keeps size() - 4 from wrapping
// around on shorter names.
bool isFontFile(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf";
}

}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& background, TextureResType type) {
    EditBox* box = makeAutoreleased<EditBox>();
    if (!box) return nullptr;
    if (!background.empty()) {
        box->background_->setScale9Enabled(true);
        box->background_->load(background, type);
    }
    box->setContentSize(size);
    return box;
}

bool EditBox::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    background_ = FrameImage::create();
    addChild(background_.get());
    rebuildLabel();
    setTouchEnabled(true);
    return true;
}

// The listeners' lambdas hold a raw pointer to this box, so they must leave the dispatcher before
// the box is gone. peekInstance may give null, in which case there is no dispatcher to clean up.
EditBox::~EditBox() {
    Director* d = Director::peekInstance();
    if (!d) return;
    if (outside_ && outside_->isRegistered()) d->getEventDispatcher()->removeEventListener(outside_.get());
    if (keys_ && keys_->isRegistered()) d->getEventDispatcher()->removeEventListener(keys_.get());
}

EditBox* EditBox::getFocused() { return focused().get(); }

bool EditBox::isEditing() const { return focused().get() == this; }

// --- Appearance ------------------------------------------------------------------------

void EditBox::rebuildLabel() {
    // A label is tied to its kind of font when created, so a new font name needs a new label. It
    // starts empty at no set place; onSizeChanged and refreshLabel then restore position, text and
    // colour. If creation fails, label_ stays null and the other methods skip it.
    if (label_) label_->removeFromParent();
    label_ = isFontFile(fontName_) ? Label::createWithTTF("", fontName_, fontSize_)
                                   : Label::createWithSystemFont("", fontName_, fontSize_);
    if (!label_) return;
    label_->setAnchorPoint(Vec2(0, 0.5f));
    addChild(label_.get(), 1);
    onSizeChanged();
    refreshLabel();
}

void EditBox::refreshLabel() {
    if (!label_) return;
    if (text_.empty()) {
        label_->setString(placeholder_);
        label_->setColor(placeholderColor_);
        return;
    }
    // One star per character, not per byte: "né" is three bytes but shows two stars.
    label_->setString(flag_ == InputFlag::PASSWORD ? std::string(utf8Length(text_), '*') : text_);
    label_->setColor(fontColor_);
}

void EditBox::onSizeChanged() {
    const Size size = getContentSize();
    if (background_) {
        background_->setDisplaySize(size);
        background_->setPosition(size.width / 2, size.height / 2);
    }
    if (label_) label_->setPosition(kTextInset, size.height / 2);
}

// Rebuilds the text character by character so that the limit cannot cut a UTF-8 sequence in half:
// with a maximum of 3, "héllo" becomes "hél", which is four bytes.
void EditBox::setText(const std::string& text) {
    text_.clear();
    for (char32_t c : utf8ToUtf32(text)) {
        if (maxLength_ > 0 && static_cast<int>(utf8Length(text_)) >= maxLength_) break;
        text_ += utf32ToUtf8(std::u32string(1, c));
    }
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void EditBox::setFontName(const std::string& name) {
    fontName_ = name;
    rebuildLabel();
}

void EditBox::setFontSize(float size) {
    fontSize_ = size;
    if (label_) label_->setFontSize(size);
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setMaxLength(int length) {
    maxLength_ = length;
    setText(text_);
}

void EditBox::setInputFlag(InputFlag flag) {
    flag_ = flag;
    refreshLabel();
}

// --- Editing ---------------------------------------------------------------------------

void EditBox::listenWhileEditing(bool on) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    if (!on) {
        if (outside_ && outside_->isRegistered()) d->removeEventListener(outside_.get());
        if (keys_ && keys_->isRegistered()) d->removeEventListener(keys_.get());
        return;
    }
    // The listeners are built on the first edit and then reused; later edits only register and
    // unregister them.
    if (!outside_) {
        outside_ = EventListenerTouchOneByOne::create();
        // Sees every touch before the scene graph and never claims one: a touch elsewhere ends editing
        // and still does whatever it does there.
        outside_->onTouchBegan = [this](Touch* t) {
            if (isEditing() && !hitTest(t->getLocation())) closeKeyboard();
            return false;
        };
        keys_ = EventListenerKeyboard::create();
        keys_->onTextInput = [this](const std::string& text) { insertText(text); };
        keys_->onKeyPressed = [this](KeyCode key) {
            if (key == KeyCode::Backspace) deleteBackward();
            else if (key == KeyCode::Enter) sendReturn();
            else if (key == KeyCode::Escape) closeKeyboard();
        };
    }
    // The checks keep a listener that is still registered from being added a second time.
    if (!outside_->isRegistered()) d->addEventListenerWithFixedPriority(outside_.get(), -1);
    if (!keys_->isRegistered()) d->addEventListenerWithFixedPriority(keys_.get(), -1);
}

void EditBox::openKeyboard() {
    if (isEditing()) return;
    RefPtr<EditBox> keep(this);
    // The other box is closed before focus moves, so its editBoxEditingDidEnd comes before this
    // box's editBoxEditingDidBegin.
    if (EditBox* other = getFocused()) other->closeKeyboard();
    focused() = WeakRef<EditBox>(this);
    listenWhileEditing(true);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    if (!isEditing()) return;
    RefPtr<EditBox> keep(this);
    // Focus is cleared before the delegate is told, so a closeKeyboard call from inside
    // editBoxEditingDidEnd returns at once and the end is reported once.
    focused() = WeakRef<EditBox>();
    listenWhileEditing(false);
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::sendReturn() {
    if (!isEditing()) return;
    RefPtr<EditBox> keep(this);
    // Closing first gives the delegate the end before the return. The delegate is read again
    // afterwards, since the first call may have cleared it.
    closeKeyboard();
    if (delegate_) delegate_->editBoxReturn(this);
}

void EditBox::insertText(const std::string& utf8) {
    if (!isEditing()) return;
    RefPtr<EditBox> keep(this);
    bool changed = false;
    for (char32_t c : utf8ToUtf32(utf8)) {
        if (c == U'\n' || c == U'\r') {
            if (changed && delegate_) delegate_->editBoxTextChanged(this, text_);
            sendReturn();
            return;
        }
        // Skipped characters, such as a tab, neither use up the maximum length nor count as a
        // change.
        if (c < 0x20 || c == 0x7f) continue;
        // Input that does not fit is dropped: with a maximum of 5 and "abcd" in the box, inserting
        // "xyz" adds only the "x". A box that is already full stays unchanged and reports nothing.
        if (maxLength_ > 0 && static_cast<int>(utf8Length(text_)) >= maxLength_) break;
        text_ += utf32ToUtf8(std::u32string(1, c));
        changed = true;
    }
    if (!changed) return;
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::deleteBackward() {
    if (!isEditing() || text_.empty()) return;
    RefPtr<EditBox> keep(this);
    // Goes through UTF-32 so that one whole code point is removed; taking a byte off text_ would
    // leave a broken sequence after a character such as "é".
    std::u32string chars = utf8ToUtf32(text_);
    chars.pop_back();
    text_ = utf32ToUtf8(chars);
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::releaseUpEvent() {
    // Widget::releaseUpEvent may run handlers that release the box, and openKeyboard still needs
    // it afterwards.
    RefPtr<EditBox> keep(this);
    Widget::releaseUpEvent();
    openKeyboard();
}

void EditBox::onExit() {
    // A box leaving the scene must give up focus, or its listeners would go on taking keys for a
    // field that is no longer shown.
    closeKeyboard();
    Widget::onExit();
}

}  // namespace engine::ui
