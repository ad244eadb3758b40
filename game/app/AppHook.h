#pragma once
// The native start hook: the host calls it once when the game's library starts. It creates the one
// application delegate and keeps it in a file-static owner until the process ends (or the host ends it).

class GameApplication;

/// Writes the hook's line to the debug log and creates the delegate, replacing one the owner already held.
GameApplication* tolvarnAppInit();
/// Destroys the delegate the hook made (the desktop host calls it before it shuts the engine's services down).
void tolvarnAppShutdown();
