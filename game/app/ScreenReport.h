#pragma once
// One line about what is on screen, for the log of an automated run: a replay's screenshots say which
// screens were up and, in a battle, what the battle and the hero were doing, so that a check can read it.

#include <string>

namespace zr {

/// The screens and layers up now, outermost first, and in a battle its state, the hero's state and the
/// charge level held, e.g. "SceneGame; battle Play, hero JumpStand".
std::string describeScreen();

}  // namespace zr
