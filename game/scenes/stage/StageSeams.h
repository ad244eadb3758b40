#pragma once
// What the stage map asks of screens that are not built yet: its one-time notices and the opening story.
// Each is one function here, doing the least its caller relies on, so that the real screen replaces one
// body and nothing else.

namespace zr {

class SceneStage;

namespace stageseam {

/// Opens the next due notice of the map over scene; true when a message window was opened. None are
/// due until the notices are built.
bool showNotices(SceneStage* scene);

/// Plays the opening story from its first page. Until the story pages exist this does what the last page
/// does: the story counts as seen (event flag 1), quest 1 opens unless its planet is destroyed, and the map
/// comes back under the story's move-in transition.
void playOpeningStory();

}  // namespace stageseam
}  // namespace zr
