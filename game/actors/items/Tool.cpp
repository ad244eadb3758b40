// The tool icon.

#include "game/actors/items/Tool.h"

#include "engine/media/SpriteFrameCache.h"

namespace zr {

// Builds a tool's icon from the tool sheet and keeps a copy of its record, from which
// getIconFileName later rebuilds the frame name.
Tool* Tool::createTool(const SDataTool& data) { return engine::makeAutoreleased<Tool>(data); }

bool Tool::init(const SDataTool& record) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tool.plist", "tool.pvr.ccz");
    const std::string frame = "tool_icon_no" + std::to_string(record.no);
    if (!Item::init(record, frame, EItemType::Sprite)) return false;
    dataTool = record;
    return true;
}

std::string Tool::getIconFileName() const { return "tool_icon_no" + std::to_string(dataTool.no) + ".png"; }

void Tool::update(float dt) {
    Item::update(dt);
    // Sequence 0 has no work here, so its step 0 is closed at once.
    if (seq == 0 && step == 0) step = -1;
}

}  // namespace zr
