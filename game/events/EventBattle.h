#pragma once
// What the story scenes need of the running battle: the environment tint, hiding and showing the field's
// characters and items, and the hero on the field. The battle installs its accessors when it creates a scene;
// until it does (and in tests) the defaults stand: white, nothing hidden, no hero.

#include <functional>

#include "engine/math/Color.h"

namespace zr {

class Char;

/// The battle's accessors that the event player calls.
struct EventBattle {
    std::function<engine::Color3B()> getEnvColor;  ///< tint of every staged actor
    std::function<void(bool)> viewChar;            ///< shows or hides the field's hero, support, enemies, boss
    std::function<void(bool)> viewItem;            ///< shows or hides the field's items and gold
    std::function<Char*()> getHero;                ///< the hero now on the field, or null
};

/// Installs the battle's accessors (null: the defaults). The pointer is kept, not copied.
void setEventBattle(const EventBattle* battle);

/// The environment tint (white without a battle).
engine::Color3B eventEnvColor();
/// Shows or hides the battle's characters (nothing without a battle).
void eventViewChar(bool show);
/// Shows or hides the battle's items (nothing without a battle).
void eventViewItem(bool show);
/// The battle's hero, or null.
Char* eventBattleHero();

}  // namespace zr
