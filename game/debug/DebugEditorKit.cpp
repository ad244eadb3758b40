/*
 * Assembles the parts the developer editors have in common and turns their typed text into values.
 * initEditor() comes first, since it initialises the layer; addRow() then adds the buttons and
 * labels, and setLabel() later finds a label again by the tag addRow() gave it. parseNumber() and
 * packageFolder() are plain text functions that keep no state.
 */
#include "game/debug/DebugEditorKit.h"

#include <cstdio>
#include <limits>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/data/records/CmUtil.h"

namespace zr::debugkit {

namespace {
constexpr const char* kLogTag = "DebugEditor";
constexpr const char* kButtonPicture = "test_debug_btn.png";
constexpr const char* kBoxPicture = "ui_utility_window.png";
constexpr const char* kFont = "arial";
constexpr float kRowFontSize = 50;
}  // namespace

bool initEditor(LayerBase* layer, int tag, engine::ui::EditBoxDelegate* delegate) {
    if (!layer->initWithColor(engine::Color4B(0, 0, 0, 255))) return false;
    layer->setTag(tag);
    CmUtil::getIns()->makeDebugBtn(layer, false);
    // Nothing of the menu below may be touched while an editor is up.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    // Anchored at its top right corner, the box covers x 200 to 1136 and y 540 to 640, just above
    // the first row at 500. If it cannot be made, the editor still opens without it.
    if (auto* box = engine::ui::EditBox::create(engine::Size(936, 100), kBoxPicture)) {
        box->setAnchorPoint(engine::Vec2(1, 1));
        box->setPosition(engine::Vec2(1136, 640));
        box->setFontName(kFont);
        box->setFontSize(50);
        box->setDelegate(delegate);
        layer->addChild(box);
    }
    return true;
}

void addRow(engine::Node* layer, float x, float y, const std::string& text, int labelTag,
            std::function<void()> action) {
    if (auto* button = engine::ui::Button::create(kButtonPicture)) {
        button->setAnchorPoint(engine::Vec2(0, 1));
        button->setPosition(engine::Vec2(x, y));
        button->addTouchEventListener([action](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            // The listener is called for other touch phases too; acting on ENDED alone gives one
            // run per tap.
            if (type == engine::ui::Widget::TouchEventType::ENDED && action) action();
        });
        layer->addChild(button);
    }
    if (auto* label = engine::Label::createWithSystemFont(text, kFont, kRowFontSize)) {
        label->setAnchorPoint(engine::Vec2(0, 1));
        label->setPosition(x + 100, y);
        // Tag 0 means the text is final: setLabel() has no tag to find it by.
        if (labelTag != 0) label->setTag(labelTag);
        layer->addChild(label);
    }
}

void setLabel(engine::Node* layer, int tag, const std::string& text) {
    auto* label = dynamic_cast<engine::Label*>(layer->getChildByTag(tag));
    if (label && label->getString() != text) label->setString(text);
}

int32_t parseNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    // The 32-bit range reaches one further below zero than above, so the limit is 2147483648 after
    // a minus and 2147483647 otherwise; 64 bits hold both.
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) value = limit;  // saturate; keep reading so the digits are all consumed
    }
    return static_cast<int32_t>(negative ? -value : value);
}

std::string packageFolder(const std::string& appStorage) {
    if (appStorage.empty() || appStorage.front() != '/') return "";
    for (size_t at = appStorage.find(".."); at != std::string::npos; at = appStorage.find("..", at + 1)) {
        // The path starts with "/", so ".." is never at index 0 and at - 1 is valid. Just a whole
        // part counts: "/data/../x" is refused, while "/data/a..b" passes.
        const bool startsPart = appStorage[at - 1] == '/';
        const bool endsPart = at + 2 == appStorage.size() || appStorage[at + 2] == '/';
        if (startsPart && endsPart) return "";
    }
    // Both "/data" and "/data/" give "/data/Package".
    return appStorage.back() == '/' ? appStorage + "Package" : appStorage + "/Package";
}

void logEvent(engine::ui::EditBox* box, const std::string& what) {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(box));
    engine::logDebug(kLogTag, std::string("editBox ") + address + " " + what);
}

}  // namespace zr::debugkit
