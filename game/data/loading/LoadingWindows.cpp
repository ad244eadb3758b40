// The loading layer's screens: star effect, letters and the download window, and the members that later
// rewrite the window's texts and gauges.

#include "game/data/loading/LoadingWindows.h"

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/loading/LayerLoading.h"
#include "game/platform/Pif.h"

namespace zr {
namespace {

constexpr const char* kFontLetters = "seshat.ttf";
const engine::Color4B kOutline(10, 10, 10, 255);

// One character of the loading line and the x position of its centre.
struct Letter {
    const char* text;
    float x;
};
// Letters stand 30 units apart and the closing dots 15. The loop in viewDownloading counts to 10
// and treats index 9 as the last letter, so a change in length has to be made there too.
constexpr Letter kLetters[] = {{"L", 880},  {"o", 910},  {"a", 940},  {"d", 970},  {"i", 1000},
                               {"n", 1030}, {"g", 1060}, {".", 1090}, {".", 1105}, {".", 1120}};

engine::Label* makeLabel(const std::string& text, const std::string& font, float size) {
    return engine::Label::createWithTTF(text, font, size);
}

// Anchored at its right edge, so the text grows to the left and its end stays in place as the
// number gets longer.
engine::Label* makeCountLabel(const std::string& text) {
    engine::Label* label = makeLabel(text, kFontLetters, 64);
    if (!label) return nullptr;
    label->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    label->setTextColor(engine::Color4B(255, 50, 90, 255));
    label->enableOutline(kOutline, 3);
    return label;
}

// Builds a horizontal bar that starts empty and fills to the right up to `maximum`. The frame is
// anchored at its left edge at x 50, so with a width of 480 it ends at 530.
LayerGauge* makeGauge(const char* barFrame, uint32_t maximum, float y, const engine::Color3B& tint, int tag) {
    engine::Scale9Sprite* frame = dialog::makeWindow("ui_utility_window_dl.png", engine::Size(480, 50));
    engine::Scale9Sprite* bar = dialog::makeWindow(barFrame, engine::Size(480, 50));
    frame->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    frame->setPosition(engine::Vec2(50, y));
    LayerGauge* gauge = LayerGauge::createLayer(frame, bar, 0, maximum, EDirection::Right, ESoundSeNone,
                                                ESoundSeNone, kTagGaugeDefault);
    if (!gauge) return nullptr;
    gauge->setTag(tag);
    frame->setOpacity(200);
    bar->setOpacity(200);
    gauge->setGaugeColor(tint);
    return gauge;
}

// Finds a part of the download window by its tag. The result is null when the window is not open
// or the part has another type, which makes the setters below do nothing in those cases.
template <class T>
T* partOf(engine::Node* layer, int tag) {
    engine::Node* window = layer->getChildByTag(kTagDLWindow);
    return window ? dynamic_cast<T*>(window->getChildByTag(tag)) : nullptr;
}

}  // namespace

void LayerLoading::viewEffect() {
    engine::ParticleSystem* stars = engine::ParticleSystem::create("ps_stars.plist");
    if (!stars) return;
    stars->setPositionType(engine::ParticleSystem::PositionType::Relative);
    stars->setPosition(engine::Vec2(568, 320));
    addChild(stars);
}

void LayerLoading::viewLoading() { viewDownloading(this); }

// Adds the ten letters to the given node, but the end of the animation acts on this layer: it sets
// isLoadingDone or fades the layer out.
void LayerLoading::viewDownloading(engine::Node* node) {
    if (!node) return;
    for (int i = 0; i < 10; ++i) {
        // Starts as a blank. The real character is set by the first callback, one sixtieth of a
        // second later.
        engine::Label* label = makeLabel(" ", kFontLetters, 30);
        if (!label) continue;
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setPosition(engine::Vec2(kLetters[i].x, 25));
        node->addChild(label);
        const std::string text = kLetters[i].text;
        // The letters appear 0.2 seconds apart, yet their sequences last equally long, because the
        // second delay shrinks by what the first one gained. Letter 3 waits 0.6 and later 1.6
        // seconds, letter 9 waits 1.8 and later 0.4. With the 0.2 seconds of growing, both come to
        // about 2.4 seconds.
        label->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f / 60.0f), engine::CallFunc::create([label, text]() { label->setString(text); }),
            engine::ScaleTo::create(0.0f, 0.0f), engine::DelayTime::create(i * 0.2f),
            engine::EaseBounceOut::create(engine::ScaleTo::create(0.2f, 1.0f)),
            engine::DelayTime::create(2.2f - i * 0.2f), engine::CallFunc::create([this, i]() {
                // Ten callbacks run at about the same moment, and the last letter alone acts, so
                // the ending happens once.
                if (i != 9) return;
                // For these kinds the layer stays, because a sequence is still running on it.
                // seqGameMain waits for this flag in its step 1.
                if (kind == ELayerLoadingGameDL || kind == ELayerLoadingGameMain || kind == ELayerLoadingPackage) {
                    isLoadingDone = true;
                    return;
                }
                // The plain splash reports nothing: it stays for its delay, fades and goes.
                runAction(engine::Sequence::create(engine::DelayTime::create(variables.delay),
                                                   engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
            })));
    }
}

// Builds the window once. While it is open a further call returns at once and ignores its count,
// so later totals have to go through setDLTotal.
void LayerLoading::viewDLWindow(uint32_t count) {
    if (getChildByTag(kTagDLWindow)) return;
    engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail.png", engine::Size(800, 400));
    window->setColor(engine::Color3B(0, 0, 0));
    window->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    window->setPosition(engine::Vec2(568, 320));
    window->setTag(kTagDLWindow);
    const std::string windowFont = dialog::fontOrSystem(dialog::kFontGothic);
    zr_pif::Pif* pif = zr_pif::Pif::getIns();

    if (engine::Label* text = makeLabel(pif->getLocalized("system_dl_main_download"), windowFont, 38)) {
        text->setTag(kTagDLText);
        text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        text->setPosition(engine::Vec2(400, 330));
        text->setTextColor(engine::Color4B(255, 225, 50, 255));
        text->enableOutline(kOutline, 3);
        // Endless pulse of 1.2 seconds: 0.2 to fade in, 0.8 at full strength, 0.2 to fade out.
        text->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeIn::create(0.2f), engine::DelayTime::create(0.8f), engine::FadeOut::create(0.2f))));
        window->addChild(text);
    }
    // The upper gauge shows the current file in percent, hence the maximum of 100. The lower one
    // counts files up to `count`.
    if (LayerGauge* gauge = makeGauge("ui_utility_gauge_dl1.png", 100, 220, engine::Color3B(0, 170, 255),
                                      kTagDLFileGauge)) {
        window->addChild(gauge);
    }
    // Shows a bare percent sign until setDLFile supplies the first number.
    if (engine::Label* percent = makeCountLabel("%")) {
        percent->setTag(kTagDLFileLabel);
        percent->setPosition(engine::Vec2(750, 220));
        window->addChild(percent);
    }
    if (LayerGauge* gauge = makeGauge("ui_utility_gauge_dl2.png", count, 150, engine::Color3B(0, 255, 0),
                                      kTagDLTotalGauge)) {
        window->addChild(gauge);
    }
    // Appended rather than "/" + text: that insert draws a false overlap warning from GCC 12 at -O2.
    std::string totalText = "/";
    totalText += std::to_string(count);
    // Starts as a slash and the total, such as /12, and becomes 3/12 once setDLTotal is called.
    if (engine::Label* total = makeCountLabel(totalText)) {
        total->setTag(kTagDLTotalLabel);
        total->setPosition(engine::Vec2(750, 150));
        window->addChild(total);
    }
    if (!isHideStop) {
        engine::ui::Button* stop =
            engine::ui::Button::create("ui_utility_select_off.png", "ui_utility_select_on.png",
                                       "ui_utility_select_dis.png", engine::ui::Widget::TextureResType::PLIST);
        if (stop) {
            stop->setTitleText(pif->getLocalized("word_stop"));
            stop->setTitleColor(engine::Color3B(255, 255, 255));
            stop->setTitleFontName(windowFont);
            stop->setTitleFontSize(42);
            const engine::Size size = stop->getContentSize();
            // Places the button's centre so that 20 units remain to the right and lower edges of
            // the window. A button of 200 by 80 lands at (680, 60).
            stop->setPosition(engine::Vec2(800 - size.width / 2 - 20, size.height / 2 + 20));
            stop->addTouchEventListener([this, stop](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                // Acts when the touch ends on the button, not when it begins, so sliding off
                // cancels it.
                if (type != engine::ui::Widget::TouchEventType::ENDED) return;
                // Disabled first, so a second tap cannot request the stop again.
                stop->setEnabled(false);
                setSeq(1);
            });
            window->addChild(stop);
        }
    }
    if (engine::ParticleSystem* effect = engine::ParticleSystem::create("ps_loading.plist")) {
        effect->setAutoRemoveOnFinish(true);
        effect->setPositionType(engine::ParticleSystem::PositionType::Relative);
        effect->setPosition(engine::Vec2(400, 60));
        window->addChild(effect);
    }
    addChild(window);
    Sound::getIns()->play(ESoundSeWindowOpen, false);
    // The scale is set to 0 before the action starts, and the window then grows from its centre
    // together with its children.
    window->setScale(0.0f);
    window->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
}

void LayerLoading::setDLText(const std::string& text) {
    if (engine::Label* label = partOf<engine::Label>(this, kTagDLText)) label->setString(text);
}

// Shows how many files are done, both as a bar and as text such as 3/12. It does nothing when the
// window is not open.
void LayerLoading::setDLTotal(uint32_t done, uint32_t total) {
    if (LayerGauge* gauge = partOf<LayerGauge>(this, kTagDLTotalGauge)) {
        // The maximum is set before the value, because passes differ in length and `done` has to
        // be measured against the new total.
        gauge->setGaugeMax(total);
        gauge->setGauge(done, false, true);
    }
    if (engine::Label* label = partOf<engine::Label>(this, kTagDLTotalLabel)) {
        label->setString(std::to_string(done) + "/" + std::to_string(total));
    }
}

// Expects 0 to 100, the range the file gauge was created with. A value of 40 fills it to two
// fifths and shows 40%.
void LayerLoading::setDLFile(uint32_t percent) {
    if (LayerGauge* gauge = partOf<LayerGauge>(this, kTagDLFileGauge)) gauge->setGauge(percent, false, true);
    if (engine::Label* label = partOf<engine::Label>(this, kTagDLFileLabel)) {
        label->setString(std::to_string(percent) + "%");
    }
}

}  // namespace zr
