/*
 * Lets dialog windows fall back to the system font and bounce open, growing from nothing or, with
 * heightOnly, from a flat line at full width.
 */
#include "game/common/DialogStyle.h"

#include "engine/actions/Actions.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Node.h"

namespace zr::dialog {

std::string fontOrSystem(const std::string& fontFile) {
    return engine::FileUtils::getInstance()->isFileExist(fontFile) ? fontFile : std::string(kFontSystem);
}

void runOpen(engine::Node* window, bool heightOnly) {
    if (heightOnly) window->setScale(1.0f, 0.0f);
    else window->setScale(0.0f);
    window->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(kAnimeTime, 1.0f)));
}

}  // namespace zr::dialog
