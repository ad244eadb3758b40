// Item pickups drawn from the quest's drop list, entering from the right, and the field objects of the
// map: placed at once at set-up, or, for trees the play frame refills, grown back slowly from nothing.

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "game/actors/objects/Building.h"
#include "game/actors/objects/Figurine.h"
#include "game/actors/objects/Grass.h"
#include "game/actors/objects/Tree.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/data/records/CmUtil.h"

namespace zr {

void MngGame::addItem() {
    const int drawn = zrutil::Util::getIns()->getLot(dropRateList);
    if (drawn < 0 || !game.layers[2]) return;
    const SDataQuest record = quest;
    // The draw uses dropRateList while the item comes from the quest record, so the index is
    // checked against the record's own list.
    if (static_cast<size_t>(drawn) >= record.item.option.size()) return;
    const SDropItem& drop = record.item.option[static_cast<size_t>(drawn)];
    SDataOption data;
    CmUtil::getIns()->getDataOption(drop.no, data);
    Option* item = Option::createOption(data);
    if (!item) return;
    item->setDirection(EDirection::Left);
    item->idle();
    item->setPosition(1704, static_cast<float>(drop.height));
    game.layers[2]->addChild(item);
    // A straight drop covers 2272 in 5 seconds, from x 1704 to -568, and passes the -100 mark of
    // the listener below after about 4 seconds.
    if (drop.move == EMove::Straight) item->runAction(engine::MoveBy::create(5.0f, engine::Vec2(-2272, 0)));
    item->setOffscreenListener([this, life = lifeToken()](Item* self) {
        // An item starts beyond the right edge, so being off screen is not enough to drop it; it
        // must also have reached x -100 or less on the left.
        if (life.expired() || self->getPositionX() > -100) return;
        // Erasing from the list first is fine because the layer still holds the item until
        // removeFromParent.
        itemList.eraseObject(self);
        self->removeFromParent();
    });
    itemList.pushBack(item);
}

void MngGame::addObj(const SDataQuestObj& entry, bool immediate) {
    auto* util = zrutil::Util::getIns();
    // The offset is rolled only for a range of 1 or more. With x 500 and randX 40 the object lands
    // between 460 and 540.
    const int dx = entry.randX >= 1 ? util->getRandInt(-entry.randX, entry.randX) : 0;
    const int dy = entry.randY >= 1 ? util->getRandInt(-entry.randY, entry.randY) : 0;
    SDataObj data;
    CmUtil::getIns()->getDataObj(entry.no, data);
    Obj* obj = nullptr;
    switch (data.category) {
        case EObjCategory::Tree: obj = Tree::createTree(data); break;
        case EObjCategory::Grass: obj = Grass::createGrass(data); break;
        case EObjCategory::Figurine: obj = Figurine::createFigurine(data); break;
        case EObjCategory::Building: obj = Building::createBuilding(data); break;
        // An unknown category leaves obj null, and the check below then returns before anything is
        // added.
        default: break;
    }
    engine::Node* parent = entry.area == EQuestArea::Main ? game.layers[3] : game.layers[0];
    if (!obj || !parent) return;
    obj->setPosition(static_cast<float>(entry.x + dx), static_cast<float>(entry.y + dy));
    obj->setArea(entry.area);
    float sx = entry.scale;
    // A negative x scale mirrors the picture. The sign is kept in sx so that a placed object and a
    // growing tree use the same value.
    if (entry.randR && util->getRandInt(0, 1) == 1) sx = -entry.scale;
    parent->addChild(obj, entry.zo);
    if (immediate) {
        obj->setScaleX(sx);
        obj->setScaleY(entry.scale);
    } else if (data.category == EObjCategory::Tree) {
        obj->setScale(0);
        // A refilled tree takes one to three minutes to reach full size. A mirrored one grows from
        // 0 towards a negative x scale, so it faces its final way from the start.
        const float seconds = util->getRandFloat(60, 180);
        const float rate = util->getRandFloat(0.6f, 1.0f);
        obj->runAction(engine::EaseIn::create(engine::ScaleTo::create(seconds, sx, entry.scale), rate));
    }
    objList.pushBack(obj);
}

}  // namespace zr
