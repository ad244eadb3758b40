#pragma once
// The hero's wide status window on the equipment screen: level and experience, the special attacks of the
// three double flicks, the current status, the shot and defence parameters the equipment gives, and the
// elements of the weapon set and the armour set. A snapshot read once; its owner closes it and makes a new
// one when the equipment changes.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/app/LayerBase.h"
#include "game/data/records/DataWords.h"

namespace zr {

class Hero;

/// The elements of the weapon set (weapon true) or the armour set of the save data, main or sub: the
/// item's own and each slotted part's, without 0 or repeats, in ascending order.
std::vector<uint32_t> setElements(bool weapon, bool sub);
/// A factor as the window shows it: x 100, cut towards zero.
int shownPercent(float factor);
/// The special skill hero record 2 fires on flick; None when no entry has that flick.
ESpSkill spSkillOfFlick(EDoubleFlick flick);

/// Hero status window (tag given at creation; window 13002).
class LayerStatus : public LayerBase {
public:
    /// A window on hero at position with the layer tag `tag`; the view flags pick the sub sets for rapid,
    /// charge and the elements. Null when the layer cannot be made.
    static LayerStatus* createLayer(Hero* hero, bool viewSubWeapon, bool viewSubArmor, bool animate,
                                    const engine::Vec2& position, int tag);

    /// Closes the window (animated or at once); done runs before it leaves its parent. A second call does nothing.
    void removeLayer(const std::function<void()>& done, bool animate);
    /// Draws the attack and defence element rows.
    void showElemnt(bool viewSubWeapon, bool viewSubArmor);
    /// Draws the abilities row (always "NONE"; the arguments change nothing).
    void showAbility(bool weapon, bool armor);
    /// Sequence 0: nothing to do but wait.
    void seqInit(float dt);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    static constexpr int kTagWindow = 13002;
    static constexpr int kTagEdit = 13001;  ///< the tag the equipment screen gives it

private:
    using LayerBase::init;
    bool init(Hero* hero, bool viewSubWeapon, bool viewSubArmor, bool animate, const engine::Vec2& position, int tag);
    void elementRow(const char* label, float y, const std::vector<uint32_t>& elements);

    bool animate = false;
    bool closing = false;
};

}  // namespace zr
