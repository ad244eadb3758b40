#pragma once
// What the stage map and its quest window ask of screens that are not built yet: the map's menu bar, its
// one-time notices, the opening story and the recovery tutorial page. Each is one function here, doing the
// least its caller relies on, so that the real screen replaces one body and nothing else.

#include <string>

namespace engine {
class Node;
}

namespace zr {

class SceneStage;

namespace stageseam {

/// Node tag of the map's menu bar.
inline constexpr int kTagMenuBar = 16001;

/// Adds the stage map's menu bar to layer (for now an empty node under the menu bar's tag).
void addMenuBar(engine::Node* layer);
/// Locks every button of the map's menu bar (while a loading failure is shown).
void lockMenuBar(engine::Node* layer);
/// Frees the map's menu bar again.
void freeMenuBar(engine::Node* layer);
/// Whether the map's menu bar is locked now.
bool isMenuBarLocked(engine::Node* layer);

/// Opens the next due notice of the map over scene; true when a message window was opened. None are
/// due until the notices are built.
bool showNotices(SceneStage* scene);

/// Plays the opening story from its first page. Until the story pages exist this does what the last page
/// does: the story counts as seen (event flag 1), quest 1 opens unless its planet is destroyed, and the map
/// comes back under the story's move-in transition.
void playOpeningStory();

/// Pushes, under a 1 s fade through black, the tutorial page that explains the stamina refill (title and
/// text already localised; the page pauses sound). Until the tutorial page exists it only logs the page.
void pushRecoveryTutorial(const std::string& title, const std::string& text, const std::string& picture);

}  // namespace stageseam
}  // namespace zr
