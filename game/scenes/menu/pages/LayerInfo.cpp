/*
 * Shows values from the save data and sells whistles on the spot. init reads everything once and
 * builds labels, slots and a touch listener covering the rest of the screen. A press on a slot
 * button goes to buy, which changes the save data and then updates only the gold value and that
 * slot. A tap elsewhere ends the window's own listening and calls the owner, who decides what
 * happens to the window.
 */
#include "game/scenes/menu/pages/LayerInfo.h"

#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/save/Playdata.h"

namespace zr {
namespace {
using engine::Color4B;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Widget;

constexpr ESoundSe kSeRefused = ESoundSe(4), kSeBought = ESoundSe(49);
const Vec2 kTopLeft(0, 1);
// One entry per slot; the loop in init and the tags count on exactly three.
const float kSlotX[] = {120, 260, 400};
constexpr float kSlotY = 60;

engine::Label* addLabel(engine::Node* parent, const std::string& text, const char* font, float size,
                        const Color4B& colour, Vec2 at) {
    engine::Label* label = engine::Label::createWithSystemFont(text, font, size);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->setAnchorPoint(kTopLeft);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

}  // namespace

// Settled at compile time; a build for another platform reads its score and chain from a different
// quest number.
uint32_t LayerInfo::recordQuest() {
#if defined(__ANDROID__)
    return 2000;
#else
    return 1000;
#endif
}

LayerInfo* LayerInfo::createLayer(const std::function<void()>& onTap) {
    auto* layer = new LayerInfo();
    if (!layer->init(onTap)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerInfo::init(const std::function<void()>& onTap) {
    if (!LayerBase::initWithColor(Color4B(0, 0, 0, 255))) return false;
    setTag(kTagLayer);
    const uint32_t q = recordQuest();
    Playdata* save = Playdata::getIns();
    zrutil::Util* util = zrutil::Util::getIns();

    struct Line {
        const char* caption;
        float y;
        int value;
        Color4B colour;
        int tag;
    };
    // The values are cast to int so that one table can hold them all. Only the gold changes while
    // the window is open, so only its label gets a tag to be found by.
    const Line lines[] = {
        {"text_score_now", 600, static_cast<int>(save->getQuestScore(q)), Color4B(168, 123, 180, 255), -1},
        {"text_chain_now", 500, static_cast<int>(save->getQuestChain(q)), Color4B(255, 80, 80, 255), -1},
        {"text_level_now", 400, static_cast<int>(save->getPdata().hero.level), Color4B(80, 255, 80, 255), -1},
        {"text_gold_now", 300, save->getPdata().gold, Color4B(255, 255, 0, 255), kTagGold},
    };
    // The value stands 30 below its caption and 50 to the right: the score caption at (50, 600)
    // has its number at (100, 570).
    for (const Line& line : lines) {
        addLabel(this, util->getLocalized(line.caption), "seshat.ttf", 30, Color4B::WHITE, Vec2(50, line.y));
        engine::Label* value = addLabel(this, util->toString(line.value), "vegur_regular.ttf", 60, line.colour,
                                        Vec2(100, line.y - 30));
        if (value) value->setTag(line.tag);
    }
    addLabel(this, util->getLocalized("text_buy_whistle"), "seshat.ttf", 22, Color4B::WHITE, Vec2(20, 200));

    // The lowest slots count as owned: with two whistles slots 0 and 1 show the picture and slot 2
    // a button. Three or more leave nothing to buy.
    const uint32_t owned = save->getTool(kWhistleTool);
    for (int i = 0; i < 3; ++i) {
        const Vec2 at(kSlotX[i], kSlotY);
        if (static_cast<uint32_t>(i) < owned) {
            showOwned(i, at);
            continue;
        }
        Button* button = Button::create("ui_cm_whistle_on.png", "ui_cm_whistle_off.png", "ui_cm_whistle_off.png",
                                        Widget::TextureResType::PLIST);
        button->setPosition(at);
        button->addTouchEventListener([this, i](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) buy(i);
        });
        // Button and owned picture share the slot's tag, which lets one take the other's place.
        addChild(button, 1, kTagSlotBase + i);
    }

    addLabel(this, util->getLocalized("text_info_credit"), "seshat.ttf", 22, Color4B::WHITE, Vec2(620, 600));

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; without it onTouchEnded would not be called.
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    // onTap is captured by value because the reference passed to init does not outlive the call.
    // It runs last, since the owner may remove this layer in it.
    listener->onTouchEnded = [this, onTap](engine::Touch*) {
        // Only the first tap counts; the whistle buttons keep their own listeners.
        engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
        Sound::getIns()->play(ESoundSeButton, false);
        if (onTap) onTap();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void LayerInfo::showOwned(int slot, const Vec2& at) {
    engine::Sprite* owned = zrutil::Util::getIns()->getSprite("ui_cm_whistle_off.png");
    if (!owned) return;
    owned->setPosition(at);
    addChild(owned, 1, kTagSlotBase + slot);
}

// Exactly 1000 gold is enough and 999 is refused with nothing changed. The whistle is added and
// the gold taken before the one save call, so both changes are in the data when it runs.
void LayerInfo::buy(int slot) {
    Playdata* save = Playdata::getIns();
    if (save->getPdata().gold < kWhistlePrice) {
        Sound::getIns()->play(kSeRefused, false);
        return;
    }
    Sound::getIns()->play(kSeBought, false);
    save->addTool(kWhistleTool, 1);
    save->addGold(-kWhistlePrice);
    save->save(false);
    if (auto* gold = dynamic_cast<engine::Label*>(getChildByTag(kTagGold)))
        gold->setString(zrutil::Util::getIns()->toString(save->getPdata().gold));
    // The position is read before the button goes, and the button goes before the picture takes
    // over its tag. The pressed slot is the one that changes: buying at slot 2 with none owned
    // shows the picture there, while a window built afterwards shows it at slot 0.
    engine::Node* button = getChildByTag(kTagSlotBase + slot);
    const Vec2 at = button ? button->getPosition() : Vec2(kSlotX[slot], kSlotY);
    if (button) button->removeFromParent();
    showOwned(slot, at);
}

void LayerInfo::seqInit(float) {
    if (step == 0) step = -1;
}

void LayerInfo::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
