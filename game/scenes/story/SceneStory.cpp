/*
 * Plays the opening story as a chain of scenes, each run by a sequence and a step number. init
 * picks the sequence for its page, and update calls that page's function, which acts on the
 * current step. Starting a pause, a caption or the hero's entry parks the step at -1, and the
 * callback at its end sets the next one. The last caption's callback enables tapping instead.
 * onTap then replaces the scene with the next page, or saves the story's outcome and returns to
 * the stage map.
 */
#include "game/scenes/story/SceneStory.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/transitions/Transition.h"
#include "engine/scene/transitions/TransitionPageTurn.h"
#include "engine/text/Label.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/scenes/stage/SceneStage.h"

namespace zr {
namespace {

constexpr const char* kSheet = "ui_story.plist";
constexpr const char* kTexture = "ui_story.pvr.ccz";
constexpr const char* kCaptionFont = "cinecaption.ttf";
constexpr const char* kPromptFont = "vegur_bold.ttf";
constexpr int32_t kPages = 3;
constexpr ESoundSe kSePage = static_cast<ESoundSe>(27);
constexpr ESoundBgm kStoryMusic = static_cast<ESoundBgm>(13);
constexpr EEventFlag kFlagStorySeen = static_cast<EEventFlag>(1);
constexpr uint32_t kFirstQuest = 1;

const engine::Color4B kBlack(0, 0, 0, 255);
const engine::Color4B kBlue(40, 80, 140, 255);
const engine::Color4B kRed(255, 50, 50, 255);

// Pages live side by side during a page turn: the sheet goes only with the last of them, or the next page
// would lose the frames it has still to show.
int g_pages = 0;

}  // namespace

SceneStory::SceneStory() {
    // Counted for each page object, shown or not: a turn builds the next page while this one is
    // alive, so the count goes from 1 to 2 and back to 1, and the sheet stays loaded.
    ++g_pages;
    auto* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isSpriteFramesWithFileLoaded(kSheet)) frames->addSpriteFramesWithFile(kSheet, kTexture);
}

SceneStory::~SceneStory() {
    if (--g_pages > 0) return;
    // Only the last page gets here. Without a cache instance there are no frames to drop.
    if (auto* frames = engine::SpriteFrameCache::peekInstance()) frames->removeSpriteFramesFromFile(kSheet);
}

engine::Scene* SceneStory::createScene(int32_t page) { return createSceneOf<SceneStory>(page); }

int32_t SceneStory::pageCount() {
    const SDataSetting* setting = CmUtil::getIns()->getDataSetting(1);
    if (!setting) return kPages;
    // Caps the record's count at the pages that exist: 5 becomes 3. A count of 0 still leaves the
    // created page on screen, and the first tap there ends the story.
    return static_cast<int32_t>(std::min<uint32_t>(setting->story, kPages));
}

bool SceneStory::init(int32_t pageNo) {
    if (!SceneBase::init()) return false;
    // Only pages 0 to 2 exist; a wrong number shows the nearest of them rather than nothing.
    page = std::clamp(pageNo, 0, kPages - 1);
    if (page != pageNo) {
        engine::logWarn("story", "no page " + std::to_string(pageNo) + ", showing page " + std::to_string(page));
    }
    const std::string background = "ui_story_bg_" + std::to_string(page) + ".png";
    // A missing picture costs the page only its background; the captions and the tap still work.
    if (engine::Sprite* picture = zrutil::Util::getIns()->getSprite(background)) {
        picture->setScale(2.0f);
        picture->setPosition(568, 320);
        layerZ0->addChild(picture);
    }
    // Sequence 0 is the idle one, so pages are shifted by one: page 2 runs sequence 3.
    setSeq(page + 1);
    Sound::getIns()->play(kSePage, false);
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    // Touches arrive from the start, but onTap ignores them until the last caption has gone.
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>&) { onTap(); };
    listener->onTouchesMoved = [](const std::vector<engine::Touch*>&) {};
    listener->onTouchesEnded = [](const std::vector<engine::Touch*>&) {};
    listener->onTouchesCancelled = [](const std::vector<engine::Touch*>&) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void SceneStory::update(float dt) {
    SceneBase::update(dt);
    switch (seq) {
        case 0: seqInit(dt); break;
        case 1: seqPage1(dt); break;
        case 2: seqPage2(dt); break;
        case 3: seqPage3(dt); break;
        case 4: seqNext(dt); break;
        default: break;
    }
}

void SceneStory::seqInit(float) {
    // Any step other than 0 is left alone, so the sequence simply idles at -1.
    if (step == 0) step = -1;
}

void SceneStory::seqNext(float) {
    if (step == 0) step = -1;
}

void SceneStory::pause(std::function<void()> then) {
    // Parks the page: update would otherwise start another delay on every frame until step 1 is
    // set.
    step = -1;
    engine::Action* delay = engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create([this, then] {
                                                         // The callback runs before step 1 is set, so on page
                                                         // 0 the music starts ahead of the first caption. An
                                                         // empty function is allowed and skipped.
                                                         if (then) then();
                                                         setStep(1);
                                                     }));
    delay->setTag(kTagDelay);
    runAction(delay);
}

void SceneStory::caption(const std::string& key, const engine::Color4B& outline, float hold, int z,
                         std::function<void()> done) {
    // Must come before anything that may call done. Without a font, done runs at once and sets the
    // next step, and parking after that would wipe it out and stall the page.
    step = -1;
    engine::Label* label = engine::Label::createWithTTF(zrutil::Util::getIns()->getLocalized(key), kCaptionFont, 50.0f,
                                                        engine::Size(1086, 165), engine::TextHAlignment::CENTER);
    if (!label) {
        // No font at all: the page still goes on, only without its words.
        engine::logError("story", "caption " + key + " has no font");
        if (done) done();
        return;
    }
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->enableOutline(outline, 3);
    label->setLineHeight(55.0f);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    label->setPosition(kCaptionX, kCaptionY);
    // Starts transparent so that the fade-in does not begin with a flash of full text.
    label->setOpacity(0);
    addChild(label, z, kTagCaption);
    // The whole run takes hold plus two seconds, so a hold of 5 lasts 7 seconds before done moves
    // the page on.
    label->runAction(engine::Sequence::create(engine::FadeIn::create(1.0f), engine::DelayTime::create(hold),
                                              engine::FadeOut::create(1.0f), engine::CallFunc::create(std::move(done))));
}

void SceneStory::particles(const char* file, float x, float y, int z) {
    engine::ParticleSystem* system = engine::ParticleSystem::create(file);
    // Particles are decoration: if the system cannot be created, the page goes on without it.
    if (!system) return;
    system->setPosition(x, y);
    system->setAutoRemoveOnFinish(true);
    addChild(system, z);
}

void SceneStory::lastCaptionDone() {
    showTapNext();
    // Set even when the prompt could not be made, so a missing prompt font cannot trap the player
    // on the page.
    tapEnabled = true;
}

void SceneStory::seqPage1(float) {
    // Builds the callback that moves to step n. It copies this and n because it runs long after
    // this function has returned.
    auto next = [this](int n) { return [this, n] { setStep(n); }; };
    switch (step) {
        case 0: pause([] { Sound::getIns()->play(kStoryMusic, false); }); break;
        case 1: caption("serif_q0_1_1", kBlack, 5.0f, 0, next(2)); break;
        case 2: caption("serif_q0_1_2", kBlack, 5.0f, 0, next(3)); break;
        // Reached after the 2-second pause and two captions of 7 seconds; with this third one,
        // taps count after about 23 seconds.
        case 3: caption("serif_q0_1_3", kBlack, 5.0f, 0, [this] { lastCaptionDone(); }); break;
        default: break;
    }
}

void SceneStory::seqPage2(float) {
    auto next = [this](int n) { return [this, n] { setStep(n); }; };
    switch (step) {
        case 0: pause(nullptr); break;
        case 1:
            caption("serif_q0_2_1", kBlack, 5.0f, 2, next(2));
            // Added in the same pass as the caption, which has already moved the step away from 1,
            // so the light starts once. It sits at z 1, below that caption at z 2.
            particles("ps_illumine.plist", 568, 120, 1);
            break;
        case 2: caption("serif_q0_2_2", kBlack, 5.0f, 0, next(3)); break;
        case 3: caption("serif_q0_2_3", kBlack, 5.0f, 0, [this] { lastCaptionDone(); }); break;
        default: break;
    }
}

// The longest page: a 2-second pause, a 7-second caption, 3 seconds for the hero to appear, four
// captions of 5 seconds and one of 7, about 39 seconds before taps count. The layers run from the
// particles at 0 and 1 through the hero at 2 to the captions at 3.
void SceneStory::seqPage3(float) {
    auto next = [this](int n) { return [this, n] { setStep(n); }; };
    switch (step) {
        case 0: pause(nullptr); break;
        case 1:
            caption("serif_q0_3_1", kBlack, 5.0f, 3, next(2));
            particles("ps_illumine.plist", 568, 120, 0);
            particles("ps_absorption.plist", 560, 350, 1);
            break;
        case 2: {
            // Parked here by hand because no caption does it in this step; otherwise a new hero
            // would be added on every frame of the fade.
            step = -1;
            engine::Sprite* hero = zrutil::Util::getIns()->getSprite("sp_hero.png");
            if (!hero) {
                // Without the picture the captions follow directly, since no fade is there to call
                // next.
                setStep(3);
                break;
            }
            hero->setScale(2.0f);
            hero->setPosition(518, 299);
            hero->setOpacity(0);
            addChild(hero, 2, kTagHero);
            hero->runAction(engine::Sequence::create(engine::FadeIn::create(3.0f), engine::CallFunc::create(next(3))));
            break;
        }
        case 3: caption("serif_q0_3_2", kBlue, 3.0f, 3, next(4)); break;
        case 4: caption("serif_q0_3_3", kBlue, 3.0f, 3, next(5)); break;
        case 5: caption("serif_q0_3_4", kBlue, 3.0f, 3, next(6)); break;
        case 6: caption("serif_q0_3_5", kRed, 3.0f, 3, next(7)); break;
        case 7: caption("serif_q0_3_6", kBlack, 5.0f, 3, [this] { lastCaptionDone(); }); break;
        default: break;
    }
}

void SceneStory::showTapNext() {
    engine::Label* prompt = engine::Label::createWithTTF("TAP", kPromptFont, 50.0f);
    if (!prompt) return;
    prompt->setTextColor(engine::Color4B(255, 255, 255, 255));
    prompt->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    prompt->setPosition(1116, 10);
    prompt->setOpacity(0);
    addChild(prompt, 4, kTagTapNext);
    // One blink takes two seconds and repeats for as long as the page lives.
    prompt->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(1.0f))));
}

void SceneStory::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // A sender that is null or not a node yields null here and is ignored.
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    using Type = engine::ui::Widget::TouchEventType;
    // A cancelled touch restores the size just as a release does, or a finger sliding off would
    // leave the node swollen.
    if (type == Type::BEGAN) node->setScale(1.05f);
    else if (type == Type::ENDED || type == Type::CANCELED) node->setScale(1.0f);
}

void SceneStory::onTap() {
    if (!tapEnabled) return;
    tapEnabled = false;  // one tap, one page: a second finger in the same frame turns nothing further
    engine::Director* director = engine::Director::getInstance();
    // Pages count from 0: with three pages, page 1 gives 2 < 3 and turns, page 2 gives 3 < 3 and
    // ends the story.
    if (page + 1 < pageCount()) {
        // Switched on for the page turn and left on between pages; the end of the story switches
        // it off again before the fade.
        director->setDepthTest(true);
        director->replaceScene(engine::TransitionPageTurn::create(1.0f, createScene(page + 1), false));
        return;
    }
    // The story is over, so this page stops listening while the fade still shows it.
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    // The quest state and the flag are written before the map is created, so the new map can
    // already read them. A destroyed first planet stays destroyed.
    Playdata* playdata = Playdata::getIns();
    if (playdata->getQuestState(kFirstQuest) != static_cast<uint32_t>(EQuestState::Destroy)) {
        playdata->setQuestState(kFirstQuest, EQuestState::Enable);
    }
    playdata->setEventFlag(kFlagStorySeen, true);
    director->setDepthTest(false);
    director->replaceScene(engine::TransitionFade::create(1.0f, SceneStage::createScene()));
}

}  // namespace zr
