#pragma once
// A tool (a consumable of the pause scene) shown as its icon.

#include "game/actors/items/Item.h"

namespace zr {

/// A tool icon.
class Tool : public Item {
public:
    /// A tool icon (autoreleased); null when init fails.
    static Tool* createTool(const SDataTool& data);
    /// Loads the "tool" sheet and builds the icon.
    bool init(const SDataTool& data);
    /// "tool_icon_no" + number + ".png" (never the secret frame).
    std::string getIconFileName() const override;
    /// The tool's own record copy.
    SDataTool& getData() { return dataTool; }
    /// The item's update.
    void update(float dt) override;

private:
    SDataTool dataTool;
};

}  // namespace zr
