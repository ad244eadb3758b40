/*
 * Supplies the steps of a dialog's life: choosing a font, building the window, scaling it in, and
 * closing it. Closing runs done before the layer is removed, with or without animation, so done
 * can still use the layer.
 */
#include "game/common/ui/DialogStyle.h"

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/sprites/Scale9Sprite.h"

namespace zr::dialog {

std::string fontOrSystem(const std::string& fontFile) {
    return engine::FileUtils::getInstance()->isFileExist(fontFile) ? fontFile : std::string(kFontSystem);
}

engine::Scale9Sprite* makeWindow(const std::string& frameName, const engine::Size& size) {
    engine::Scale9Sprite* window = engine::Scale9Sprite::createWithSpriteFrameName(frameName, kCapInsets);
    if (!window) window = engine::makeAutoreleased<engine::Scale9Sprite>();
    window->setContentSize(size);
    return window;
}

void runOpen(engine::Node* window, bool heightOnly) {
    // The width starts at 1 here, so the scaling to 1 below changes only the height.
    if (heightOnly) window->setScale(1.0f, 0.0f);
    else window->setScale(0.0f);
    window->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(kAnimeTime, 1.0f)));
}

void runClose(engine::Node* layer, engine::Node* window, bool animate, engine::ActionInterval* shrink,
              const std::function<void()>& done) {
    if (!animate || !window || !shrink) {
        if (done) done();
        layer->removeFromParent();
        return;
    }
    // done is captured by copy, as the caller's function object may be gone when the shrinking
    // ends.
    window->runAction(engine::Sequence::create(shrink, engine::CallFunc::create([layer, done] {
        if (done) done();
        layer->removeFromParent();
    })));
}

}  // namespace zr::dialog
