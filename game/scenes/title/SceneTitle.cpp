// The title's screen: its nodes, the logo's timeline and the finale. The start-up chain that a tap starts
// lives in SceneTitleFlow.cpp.

#include "game/scenes/title/SceneTitle.h"

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "game/app/LaunchConfig.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/platform/Pif.h"

namespace zr {
namespace {

constexpr float kDay = 86400.0f;  // the background's drift takes a day: it never visibly stops

// The subtitle beside the logo letter. Drawn in a Latin display face and shown before the base package
// (which carries the localisation tables) is on the device, so it is fixed text like the prompt.
constexpr const char* kSubtitle = "Starcourier";

engine::Label* whiteLabel(const std::string& text, const char* font, float size) {
    engine::Label* label = engine::Label::createWithTTF(text, font, size);
    if (label) label->setTextColor(engine::Color4B(255, 255, 255, 255));
    return label;
}

engine::ParticleSystem* particles(const char* file, engine::ParticleSystem::PositionType type) {
    engine::ParticleSystem* system = engine::ParticleSystem::create(file);
    if (system) system->setPositionType(type);
    return system;
}

}  // namespace

SceneTitle::SceneTitle() {
    // A missing sheet is the loader's to report; the title then shows its texts and particles only.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist, kSheetTexture);
}

SceneTitle::~SceneTitle() {
    if (tapListener_) {
        if (engine::Director* director = engine::Director::peekInstance())
            director->getEventDispatcher()->removeEventListener(tapListener_);
        tapListener_->release();
    }
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheetPlist);
}

engine::Scene* SceneTitle::createScene() { return createSceneOf<SceneTitle>(); }

bool SceneTitle::init() {
    if (!SceneBase::init()) return false;
    zrutil::Util* util = zrutil::Util::getIns();

    if (engine::Sprite* background = util->getSprite("ui_title_bg.png")) {
        background->setPosition(568, 320);
        addChild(background, -2);
        background->runAction(engine::Spawn::create(engine::ScaleTo::create(kDay, 10.0f),
                                                    engine::MoveBy::create(kDay, engine::Vec2(120, -120))));
    }
    if (engine::ParticleSystem* space = particles("ps_space.plist", engine::ParticleSystem::PositionType::Relative)) {
        space->setPosition(568, 320);
        addChild(space, -1);
    }
    if (engine::Sprite* logo = util->getSprite("ui_title_logo.png")) {
        logo->setPosition(568, 500);
        logo->setOpacity(0);
        addChild(logo, 1);
        logo->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeIn::create(3.0f)));
    }
    if (engine::Label* prompt = whiteLabel("Push START", "vegur_bold.ttf", 50)) {
        prompt->setPosition(568, 150);
        prompt->setOpacity(0);
        addChild(prompt, 1, kTagPrompt);
        prompt->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(1.0f))));
    }
    if (engine::Sprite* letter = util->getSprite("ui_title_logo_1.png")) {
        letter->setPosition(558, 340);
        letter->setOpacity(0);
        addChild(letter, 1);
        logoLetter = letter;
    }
    if (engine::ParticleSystem* star =
            particles("ps_shooting_star.plist", engine::ParticleSystem::PositionType::Grouped)) {
        star->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        star->setPosition(1256, 1280);
        addChild(star, (logoLetter ? logoLetter->getLocalZOrder() : 1) + 1);
        shootingStar = star;
    }
    if (engine::Label* subtitle = whiteLabel(kSubtitle, "seshat.ttf", 80)) {
        subtitle->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        subtitle->setPosition(598, 320);
        subtitle->setOpacity(0);
        addChild(subtitle, 1);
        subtitle->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::FadeIn::create(3.0f)));
    }
    if (engine::Label* version =
            whiteLabel("Version : " + zr_pif::Pif::getIns()->getAppVersion(), "vegur_bold.ttf", 24)) {
        version->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        version->setPosition(0, 0);
        addChild(version, 1);
    }
    // Development builds reach the developer menu from here; players never see the button. It goes
    // on the front-most layer, so that neither the menu bar nor a loading window covers the menu.
    if (LaunchConfig::get().developerMenu) CmUtil::getIns()->makeDebugBtn(layerZ4 ? layerZ4 : this, true);

    viewTouch(true);
    Sound* sound = Sound::getIns();
    sound->preload(static_cast<ESoundBgm>(kTitleMusic));
    sound->setVolumeBGM(bgmVolume);

    // The letter's timeline drives the finale; without the letter the finale still comes at the same time.
    auto* finale = engine::CallFunc::create([this] { runLogoFinale(); });
    if (logoLetter) {
        logoLetter->runAction(
            engine::Sequence::create(engine::DelayTime::create(1.0f), engine::FadeIn::create(3.0f), finale));
    } else {
        runAction(engine::Sequence::create(engine::DelayTime::create(4.0f), finale));
    }

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch) { return onTap(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    listener->retain();
    tapListener_ = listener;
    return true;
}

void SceneTitle::runLogoFinale() {
    if (shootingStar) {
        shootingStar->runAction(engine::Sequence::create(
            engine::EaseOut::create(engine::MoveTo::create(1.0f, engine::Vec2(-195, -640)), 0.8f),
            engine::DelayTime::create(2.0f), engine::RemoveSelf::create()));
        shootingStar = nullptr;  // it removes itself; nothing else touches it
    }
    const engine::Vec2 letterAt = logoLetter ? logoLetter->getPosition() : engine::Vec2(558, 340);
    const int letterZ = logoLetter ? logoLetter->getLocalZOrder() : 1;
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([this, letterAt, letterZ] {
        if (engine::Sprite* lit = zrutil::Util::getIns()->getSprite("ui_title_logo_2.png")) {
            lit->setPosition(letterAt);
            lit->setOpacity(0);
            addChild(lit, letterZ);
            lit->runAction(engine::FadeIn::create(0.25f));
        }
        Sound::getIns()->play(static_cast<ESoundBgm>(kTitleMusic), false);
        if (engine::ParticleSystem* dust =
                particles("ps_stardust.plist", engine::ParticleSystem::PositionType::Relative)) {
            dust->setPosition(568, 320);
            addChild(dust, -1);
        }
    })));
}

void SceneTitle::update(float dt) {
    SceneBase::update(dt);
    switch (seq) {
        case kSeqInit: seqInit(dt); break;
        case kSeqLoading: seqLoading(dt); break;
        case kSeqNext: seqNext(dt); break;
        default: break;
    }
}

}  // namespace zr
