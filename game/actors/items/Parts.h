#pragma once
// A part shown as its composed icon: rarity frame, a window in the element's colour, a body frame that
// tells whether it raises weapon or armour parameters and a light frame that tells which status it raises.
// Every part shares one base icon; not-identified parts show the secret frame alone.

#include <string>

#include "game/actors/items/Item.h"

namespace zr {

/// A part icon.
class Parts : public Item {
public:
    static constexpr int kTagWindow = 50002;  ///< the coloured window (z 2)
    static constexpr int kTagRare = 50003;    ///< the rarity frame (z 1)
    static constexpr int kTagBody = 50004;    ///< the body frame (z 4)
    static constexpr int kTagLight = 50005;   ///< the light frame (z 5)

    /// A part icon (autoreleased); null when init fails.
    static Parts* createParts(const SDataParts& data, bool secret);
    /// Loads the "parts" sheet, builds the icon and, unless secret, its four layers.
    bool init(const SDataParts& data, bool secret);
    /// "parts_icon.png" for every part.
    std::string getIconFileName() const override { return "parts_icon.png"; }
    /// The part's own record copy.
    SDataParts& getData() { return dataParts; }
    /// The item's anchor, its body's and each layer's.
    void setAnchorPoint(const engine::Vec2& anchor) override;
    /// The item's update.
    void update(float dt) override;

    /// The rarity frame of a rare value.
    static std::string rareFrame(uint32_t rare);
    /// The body frame of a part's weapon and armour bonuses.
    static std::string bodyFrame(const SDataParts& part);
    /// The light frame of a part's status bonuses.
    static std::string lightFrame(const SDataParts& part);

private:
    void addLayer(engine::Node* layer, int z, int tag);

    SDataParts dataParts;
};

}  // namespace zr
