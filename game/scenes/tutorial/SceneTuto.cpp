/*
 * Presents a page as a scene of its own and puts back what it changed on leaving. init notes
 * whether the banner is showing, hides it and pauses sound as needed, then builds the window and
 * the OK bar. The bar's callback carries those two decisions and undoes just the matching steps
 * before it pops the scene, so any further change made in init needs its counterpart there.
 */
#include "game/scenes/tutorial/SceneTuto.h"

#include "engine/scene/Director.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/DialogStyle.h"
#include "game/common/ui/LayerYesNo.h"
#include "game/data/records/CmUtil.h"
#include "game/platform/AdMob.h"
#include "game/platform/Pif.h"
#include "game/scenes/tutorial/TutoShared.h"

namespace zr {
namespace {
using engine::Vec2;

// The box limits the text's width and height; the title passes a zero size and so gets no box and
// does not wrap. The result is null when the label cannot be made.
engine::Label* addText(engine::Node* window, const std::string& text, const char* font, float size,
                       engine::Size box, Vec2 at) {
    engine::Label* label =
        engine::Label::createWithTTF(text, font, size, box, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B::WHITE);
    label->setAnchorPoint(tuto::kTopLeft);
    label->setPosition(at);
    window->addChild(label);
    return label;
}

}  // namespace

// init may be given a frame of this sheet as its picture, so the sheet is loaded before init runs.
SceneTuto::SceneTuto() { tuto::loadSheet(); }

SceneTuto::~SceneTuto() { tuto::unloadSheet(); }

engine::Scene* SceneTuto::createScene(const std::string& title, const std::string& body, const std::string& picture,
                                      bool keepSound) {
    return createSceneOf<SceneTuto>(title, body, picture, keepSound);
}

bool SceneTuto::init(const std::string& title, const std::string& body, const std::string& picture, bool keepSound) {
    if (!SceneBase::init()) return false;

    // What OK restores is decided now: a banner hidden already (or never allowed) stays hidden afterwards.
    const bool bannerShown = fb_admob::AdMob::getIns()->isAdMobBanner(0);
    if (bannerShown) CmUtil::getIns()->hideAdBanner();
    if (!keepSound) {
        // Effects and music are paused by separate calls, and the OK callback has to resume both.
        Sound::getIns()->pause();
        Sound::getIns()->pauseBGM();
    }

    engine::Scale9Sprite* window = dialog::makeWindow("ui_utility_window_detail_black.png", engine::Size(kWidth, kHeight));
    window->setPosition(Vec2(kCentreX, kCentreY));
    window->setTag(kTagWindow);
    addChild(window);
    // Picture and body both hang from y 400 - 80 = 320, while the title's top is at 380. Positions
    // inside the window count from its own bottom left corner.
    tuto::addPicture(window, picture, tuto::kTopLeft, Vec2(20, kHeight - 80), "SceneTuto");
    addText(window, title, tuto::kFontGothic, 36, engine::Size::ZERO, Vec2(20, kHeight - 20));
    // A long body wraps inside its box; the box never grows.
    if (engine::Label* text =
            addText(window, body, tuto::kFontRounded, 24, engine::Size(460, 300), Vec2(kWidth / 2 - 30, kHeight - 80)))
        text->setLineHeight(30);

    LayerYesNo* ok = LayerYesNo::createLayer(
        [bannerShown, keepSound](bool) {
            // Both flags were captured by value, since this runs long after init has returned.
            // Asking for the banner's state here would not help: it is hidden by now either way.
            if (bannerShown) CmUtil::getIns()->showAdBanner();
            if (!keepSound) {
                Sound::getIns()->resume();
                Sound::getIns()->resumeBGM();
            }
            // Comes last, once the banner and the sound are back for the scene below.
            engine::Director::getInstance()->popScene();
        },
        true, false, Vec2(866, 70));
    if (ok) {
        ok->setTitle(zr_pif::Pif::getIns()->getLocalized("word_ok"), "");
        addChild(ok);
    }
    return true;
}

void SceneTuto::update(float dt) {
    SceneBase::update(dt);
    // Only marks the start as done; leaving the page is up to the OK callback, not to this
    // machine.
    if (seq == 0 && step == 0) step = -1;
}

}  // namespace zr
