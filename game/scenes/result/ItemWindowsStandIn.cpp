/*
 * Builds two dark windows out of coloured layers and text labels. The list window takes its height
 * from the item count and turns the height of a lifted touch back into a row index, so the drawing
 * of the rows and the touch handling share one row height and one margin and must change together.
 * The summary window looks its item up by kind and number and only displays it. Both are returned
 * autoreleased, so the caller has to attach them to a parent to keep them.
 */
#include "game/scenes/result/ItemWindowsStandIn.h"

#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"

namespace zr {
namespace {

constexpr const char* kFont = "GenEiGothicM-SemiBold.ttf";
constexpr float kRowHeight = 44.0f;

const SDataItem* record(EItemKind kind, uint32_t no) {
    CmUtil* util = CmUtil::getIns();
    switch (kind) {
        case EItemKind::Weapon: return util->getDataWeapon(no);
        case EItemKind::Armor: return util->getDataArmor(no);
        case EItemKind::Parts: return util->getDataParts(no);
        default: return nullptr;
    }
}

engine::Label* text(const std::string& s, float size, float width) {
    engine::Label* label = engine::Label::createWithTTF(s, kFont, size, engine::Size(width, 0));
    if (label) label->setAnchorPoint(engine::Vec2(0, 1));
    return label;
}

}  // namespace

LayerGetItemSelect* LayerGetItemSelect::createLayer(const engine::Vector<Item>& items,
                                                    const std::function<void(int)>& answer,
                                                    const engine::Vec2& position, bool) {
    auto* layer = new LayerGetItemSelect();
    // Three items give 44 * 3 + 20 = 152, with the row tops at 142, 98 and 54; the 20 is a margin
    // of 10 above and below.
    const float height = kRowHeight * static_cast<float>(items.size()) + 20.0f;
    if (!layer->initWithColor(engine::Color4B(10, 10, 20, 230), 420.0f, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->answer = answer;
    // A layer ignores its anchor by default, and position would then be its lower left corner
    // instead of its centre.
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layer->setPosition(position);
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string name = zrutil::Util::getIns()->getLocalized(items.at(i)->getData().name);
        // A name without a translation is shown as its raw key, so a tappable row is not left
        // blank.
        if (engine::Label* row = text(name.empty() ? items.at(i)->getData().name : name, 30, 400)) {
            row->setPosition(10.0f, height - 10.0f - kRowHeight * static_cast<float>(i));
            layer->addChild(row);
        }
    }
    const size_t count = items.size();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [layer](engine::Touch* touch) {
        const engine::Vec2 at = layer->convertToNodeSpace(touch->getLocation());
        const engine::Size size = layer->getContentSize();
        return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
    };
    listener->onTouchEnded = [layer, count, height](engine::Touch* touch) {
        const engine::Vec2 at = layer->convertToNodeSpace(touch->getLocation());
        const float fromTop = height - 10.0f - at.y;
        // The top margin gives a negative value, which must not reach the cast to an unsigned row.
        // With three items a touch at y 60 gives 152 - 10 - 60 = 82, and 82 / 44 truncates to row
        // 1; the bottom margin gives row 3, which the count check drops.
        if (fromTop < 0) return;
        const size_t row = static_cast<size_t>(fromTop / kRowHeight);
        if (row < count) layer->select(static_cast<int>(row));
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return layer;
}

void LayerGetItemSelect::select(int index) {
    if (answer) answer(index);
}

LayerItemSummary* LayerItemSummary::createLayer(EItemKind kind, uint32_t no, const engine::Vec2& position) {
    auto* layer = new LayerItemSummary();
    if (!layer->initWithColor(engine::Color4B(0, 0, 0, 230), 420.0f, 300.0f)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->setTag(kTagLayer);
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layer->setPosition(position);
    zrutil::Util* util = zrutil::Util::getIns();
    // An unknown kind gives no record; the window still opens, with both texts empty.
    const SDataItem* item = record(kind, no);
    if (engine::Label* name = text(item ? util->getLocalized(item->name) : "", 32, 400)) {
        name->setPosition(10, 290);
        layer->addChild(name);
    }
    if (engine::Label* summary = text(item ? util->getLocalized(item->summary) : "", 24, 400)) {
        summary->setPosition(10, 240);
        layer->addChild(summary);
    }
    return layer;
}

}  // namespace zr
