// The shared menu column, the flick test and the developer menus' "DEBUG" button.

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Menu.h"
#include "engine/ui/controls/MenuItem.h"
#include "game/common/ui/DialogStyle.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/debug/Debug.h"

namespace zr {
namespace {
using engine::ui::Button;
using engine::ui::Widget;

// Builds a column of up to five tagged buttons that slide in from the left, and ties them together
// by those tags, not by stored pointers. A tap locks the whole column, schedules its release half
// a second later and passes the zero-based index to the caller. Apart from the column there is a
// membership test for flick directions, and a blinking label that either opens the debug layer or
// closes the given layer and saves.
constexpr int kMenuTagBase = 43000;
constexpr int kMenuMax = 5;
constexpr float kMenuX = 328, kMenuStartX = -200;
constexpr int kDebugLayerTag = 51001;

// Button k (1..5) rests 128 points below the one before it.
float menuY(int k) { return 576.0f - 128.0f * static_cast<float>(k - 1); }
}  // namespace

void CmUtil::runMenu(engine::Node* parent, const std::function<void(int)>& callback, int count) {
    if (!parent) return;
    // More than five is cut to five, and zero or less builds nothing.
    const int buttons = std::min(count, kMenuMax);
    for (int k = 1; k <= buttons; ++k) {
        Button* button = Button::create("ui_cm_list_3_off.png", "ui_cm_list_3_on.png", "ui_cm_list_3_off.png",
                                        Widget::TextureResType::PLIST);
        // Each button keeps its own copy of the callback, so the column outlives the caller's function.
        button->addTouchEventListener([button, callback, k](engine::Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED) return;
            // The lock comes before the callback, so a second tap on any button of the column
            // within the half second is ignored. The release runs as an action of the tapped
            // button itself.
            CmUtil::getIns()->lockMenuBtn(button->getParent());
            button->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([button] {
                CmUtil::getIns()->freeMenuBtn(button->getParent());
            })));
            Sound::getIns()->play(ESoundSe(1), false);
            // Buttons count from 1 but the caller gets 0 to 4: the button tagged 43003 reports 2.
            if (callback) callback(k - 1);
        });
        button->setTag(kMenuTagBase + k);
        parent->addChild(button);
        button->setTitleColor(engine::Color3B::BLACK);
        button->setTitleFontName(dialog::kFontGothic);
        button->setTitleFontSize(42);
    }
    for (int k = 1; k <= buttons; ++k) {
        engine::Node* button = parent->getChildByTag(kMenuTagBase + k);
        if (!button) continue;
        button->setPosition(engine::Vec2(kMenuStartX, menuY(k)));
        // Each button starts as the one before it lands: button 1 moves from 0.5 to 0.7 seconds,
        // button 2 from 0.7 to 0.9. The sound sits between delay and move, so it plays at the
        // start of the slide.
        button->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.3f + 0.2f * static_cast<float>(k)),
            engine::CallFunc::create([] { Sound::getIns()->play(ESoundSe(24), false); }),
            engine::EaseBounceOut::create(engine::MoveTo::create(0.2f, engine::Vec2(kMenuX, menuY(k))))));
    }
}

void CmUtil::lockMenuBtn(engine::Node* node) {
    if (!node) return;
    // Goes through all five tags whatever count was used; a tag without a button gives null and is
    // skipped.
    for (int k = 1; k <= kMenuMax; ++k)
        if (auto* button = dynamic_cast<Widget*>(node->getChildByTag(kMenuTagBase + k))) button->setEnabled(false);
}

void CmUtil::freeMenuBtn(engine::Node* node) {
    if (!node) return;
    for (int k = 1; k <= kMenuMax; ++k)
        if (auto* button = dynamic_cast<Widget*>(node->getChildByTag(kMenuTagBase + k))) button->setEnabled(true);
}

// A direction counts when it is a key of the map; the bool stored with it plays no part. Values
// outside Up to Right never match, even when present.
bool CmUtil::isFlick(const std::map<EDirection, bool>& flicks, EDirection direction) {
    for (const auto& [key, flag] : flicks) {
        (void)flag;
        if (key == direction && key >= EDirection::Up && key <= EDirection::Right) return true;
    }
    return false;
}

void CmUtil::makeDebugBtn(engine::Layer* layer, bool open) {
    if (!layer) return;
    engine::Label* label = engine::Label::createWithSystemFont("DEBUG", dialog::kFontSystem, 48);
    if (!label) return;
    label->setColor(engine::Color3B::RED);
    engine::ui::MenuItemLabel* item = engine::ui::MenuItemLabel::create(label, [layer, open](engine::Ref*) {
        if (open) {
            if (Debug* menu = Debug::createLayer()) {
                menu->setTag(kDebugLayerTag);
                layer->addChild(menu);
            }
            return;
        }
        layer->removeFromParent();
        // Runs after the removal and uses nothing of layer. Without an existing Playdata instance
        // nothing is saved.
        if (Playdata::existIns()) Playdata::getIns()->save(false);
    });
    item->setAnchorPoint(engine::Vec2(0, 1));
    engine::ui::Menu* menu = engine::ui::Menu::create({item});
    menu->setPosition(engine::Vec2(0, 640));
    layer->addChild(menu);
    // One round takes 12 seconds, ten of them with the label faded out.
    label->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeOut::create(1.0f), engine::DelayTime::create(10.0f), engine::FadeIn::create(1.0f))));
}

}  // namespace zr
