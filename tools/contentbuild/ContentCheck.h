#pragma once
// The content check: every name in the required list (content/required.txt, kept alongside the code
// that loads the names) must be found in the built content the way the game finds it: by bare file
// name through the game's own search-path list, over the app's folders and the cloud's Package tree
// (which the device mirrors), with archives opened by the game's own reader.
//
// Required list lines (one kind word, then names; numbers may be ranges such as 1-14; # comments):
//   frame SHEET FRAME...    frames of the sheet SHEET.plist
//   record KIND N...        game-data records KIND_noN.atc (their root "no" must be N)
//   text KEY...             localisation keys, in both the Japanese and the English table
//   bgm N...  /  se N...    music and sound effects (Ogg files)
//   particle FILE...        emitter files (they must read, and their texture must be found)
//   font FILE...            TrueType and bitmap fonts (a bitmap font's page too)
//   manifest N...           download manifests dl_setup_noN.xml (the files they name must exist)
//   file NAME...            any other file found by bare name
// Besides the list, the keys that the required records name ("cm" name and summary) are checked in
// both tables, and the two tables must hold the same keys.

#include <string>
#include <vector>

namespace contentbuild {

/// Where the built content is.
struct CheckJob {
    std::string requiredPath;  ///< the required list
    std::string assetsDir;     ///< the app's own folders (Test, Font, Local/...)
    std::string cloudDir;      ///< holds Package/ (the device's app-storage folder mirrors it)
    std::string hashDir;       ///< the build's source hashes (tells sounds made alike); "" to skip that
};

/// Runs the check; every missing or broken name is one line in problems.
void runContentCheck(const CheckJob& job, std::vector<std::string>& problems);

}  // namespace contentbuild
