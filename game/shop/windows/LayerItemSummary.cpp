/*
 * Builds a fixed window for one item given by kind and number: picture at the top, name under it,
 * wrapped summary in the lower half. An icon item made from the two values supplies both the
 * picture and the data record the texts are looked up from. All of it happens during init, and
 * each of the three pieces is left out on its own if it cannot be made. Afterwards the layer only
 * idles in its update.
 */
#include "game/shop/windows/LayerItemSummary.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "game/common/Util.h"
#include "game/common/ui/DialogStyle.h"
#include "game/shop/windows/ItemIcons.h"

namespace zr {
namespace {
const engine::Size kWindowSize(430, 530);
}

LayerItemSummary* LayerItemSummary::createLayer(EItemKind kind, uint32_t no, engine::Vec2 position) {
    auto* layer = new LayerItemSummary();
    if (!layer->init(kind, no, position)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerItemSummary::init(EItemKind kind, uint32_t no, engine::Vec2 position) {
    if (!LayerBase::init()) return false;
    setTag(kTagLayer);
    engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail_black.png", kWindowSize);
    window->setPosition(position);
    window->setTag(kTagWindow);
    addChild(window);

    Item* item = makeItemIcon(kind, no);
    if (!item) {
        // The result screen hands over won items that are no equipment; they have nothing to sum up.
        engine::logInfo("LayerItemSummary", "item kind " + std::to_string(static_cast<unsigned>(kind)) +
                                                 " has no summary; the window stays empty");
        // Still a success, so the owner gets a layer it can place and remove like any other.
        return true;
    }
    const float w = kWindowSize.width, h = kWindowSize.height;
    engine::Node* picture = nullptr;
    // Distance from the window's top edge to the picture's top edge.
    float lift = 40;
    if (kind == EItemKind::Parts) {
        // For parts the icon node itself is the picture; for the other kinds the item only
        // supplies the file name and texts, and a separate sprite is shown.
        picture = item;
        lift = 90;
    } else {
        picture = zrutil::Util::getIns()->getSprite(item->getIconFileName());
    }
    if (picture) {
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        const float ph = picture->getContentSize().height;
        // Worked from the centre anchor: a picture 100 high with lift 40 sits at 530 - 50 - 40 =
        // 440, so its top is at 490.
        picture->setPosition(engine::Vec2(w / 2, h - ph / 2 - lift));
        window->addChild(picture);
    }
    zrutil::Util* util = zrutil::Util::getIns();
    if (engine::Label* name = engine::Label::createWithTTF(util->getLocalized(item->getData().name),
                                                           dialog::kFontGothic, 36)) {
        name->setTextColor(engine::Color4B(255, 255, 255, 255));
        name->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        name->setPosition(engine::Vec2(w / 2, h / 2 + 80));
        window->addChild(name);
    }
    // The box is 400 wide and hangs from the middle of the window at 265. With its height of 250
    // it ends 15 above the lower edge.
    if (engine::Label* summary = engine::Label::createWithTTF(
            util->getLocalized(item->getData().summary), dialog::kFontRounded, 24,
            engine::Size(w - 30, kSummaryHeight), engine::TextHAlignment::CENTER)) {
        summary->setTextColor(engine::Color4B(255, 255, 255, 255));
        summary->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        summary->setPosition(engine::Vec2(w / 2, h / 2));
        window->addChild(summary);
    }
    return true;
}

void LayerItemSummary::seqInit(float) {
    if (step == 0) step = -1;
}

void LayerItemSummary::onEnter() { LayerBase::onEnter(); }
void LayerItemSummary::onExit() { LayerBase::onExit(); }

void LayerItemSummary::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
}

}  // namespace zr
