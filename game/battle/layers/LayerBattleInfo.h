#pragma once
// The equipment panel of the battle's lower display: the main and sub weapon and armour icons, a
// "Main"/"Sub" label beside each pair and two rows of the twelve element icons, lit for the equipment in
// use. It keeps no copy of the equipment: each change reads the save data again.

#include <cstdint>
#include <functional>
#include <map>

#include "game/app/LayerBase.h"

namespace engine {
class Sprite;
}

namespace zr {

/// What the panel shows; only 1 has content.
enum class ELayerBattleInfoKind : int32_t { None = 0, Equip = 1 };

/// The battle's equipment panel (tag 41001, in battle layer 4).
class LayerBattleInfo : public LayerBase {
public:
    /// A panel of that kind; null when init fails.
    static LayerBattleInfo* createLayer(ELayerBattleInfoKind kind);
    /// Loads the weapon and armour sheets.
    LayerBattleInfo();
    /// Removes their frames again.
    ~LayerBattleInfo() override;
    void update(float dt) override;

    /// Shows the main (false) or sub (true) weapon as the one in use; nothing without a sub weapon.
    void chgWeapon(bool sub);
    /// Shows the main or sub armour as the one in use; nothing without a sub armour.
    void chgArmor(bool sub);
    /// Lights (white) or dims (grey) an attack-element icon; an element without an icon is ignored.
    void setElementsAtk(unsigned element, bool on);
    /// Lights or dims a defence-element icon.
    void setElementsDef(unsigned element, bool on);
    /// Calls fn when set, then leaves its parent.
    void removeLayer(const std::function<void()>& fn);

    static constexpr int kTagLayer = 41001;
    static constexpr int kTagWeapon = 41002, kTagArmor = 41003, kTagWeaponSub = 41004, kTagArmorSub = 41005;
    static constexpr int kTagWeaponLabel = 41006, kTagArmorLabel = 41007;

private:
    using LayerBase::init;
    bool init(ELayerBattleInfoKind kind);
    void swap(bool sub, int mainTag, int subTag, int labelTag, float y, std::map<unsigned, engine::Sprite*>& row,
              bool attack);

    ELayerBattleInfoKind kind = ELayerBattleInfoKind::None;
    std::map<unsigned, engine::Sprite*> atkIcons;  ///< children, not owned
    std::map<unsigned, engine::Sprite*> defIcons;  ///< children, not owned
};

}  // namespace zr
