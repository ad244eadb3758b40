// The result screen's build, its score lines and its experience phase. The outcome, the reward downloads
// and the return live in SceneResultNext.

#include "game/scenes/result/SceneResult.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "game/battle/manager/MngGame.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/common/ui/LabelAttributedBMFont.h"
#include "game/common/ui/LayerGauge.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"
#include "game/data/save/PlaydataRecords.h"

namespace zr {
namespace {

constexpr const char* kHeadingFont = "route159_heavyitalic.ttf";
constexpr const char* kCaptionFont = "GenEiGothicM-SemiBold.ttf";
// The one bitmap font of the four: it goes to the createWithBMFont calls, the others to
// createWithTTF.
constexpr const char* kTypingFont = "font_main.fnt";
constexpr const char* kEffectFont = "vegur_regular.ttf";
const engine::Color4B kWhite(255, 255, 255, 255);
const engine::Color4B kRed(255, 0, 0, 255);

std::string localized(const std::string& key) { return zrutil::Util::getIns()->getLocalized(key); }

// Places text by its upper left corner. The tag matters beyond lookup: the score lines from
// lineTime to lineDestroyed run only when the caption with their tag exists, so a caption that
// could not be made also drops its line.
engine::Label* caption(engine::Node* parent, const std::string& text, const char* font, float size, float x, float y,
                       int tag = -1) {
    engine::Label* label = engine::Label::createWithTTF(text, font, size);
    if (!label) return nullptr;
    label->setTextColor(kWhite);
    label->setAnchorPoint(engine::Vec2(0, 1));
    label->setPosition(x, y);
    parent->addChild(label, 0, tag);
    return label;
}

const SDataQuest* playedQuest() { return CmUtil::getIns()->getDataQuest(MngGame::getIns()->getGame().questNo); }

}  // namespace

engine::Scene* SceneResult::createScene() { return createSceneOf<SceneResult>(); }

// Fails only when the base scene does; missing captions, gauge sprites or quest record leave a
// plainer screen that still starts its lines.
bool SceneResult::init() {
    if (!SceneBase::init()) return false;
    Sound* sound = Sound::getIns();
    sound->stop(0u);
    sound->stopBGM(true);
    layerZ0->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)));

    caption(this, localized("title_result"), kHeadingFont, 98, 50, 650);
    caption(this, localized("word_normal_score"), kCaptionFont, 50, 50, 520);
    caption(this, localized("word_chain_times"), kCaptionFont, 50, 50, 470);
    caption(this, localized("word_exp"), kCaptionFont, 50, 50, 70);

    Playdata* playdata = Playdata::getIns();
    SPlaydataHero& hero = playdata->getPdata().hero;
    // hero.exp counts down: it is the experience still needed for the next level, not the amount
    // collected. At the maximum level the gauge reports 0 needed and the saved value is left
    // alone.
    const result::LevelGauge levels = result::levelGauge(playdataRecords().levelTable(), hero.level, hero.exp);
    if (!levels.atMax && levels.needed != hero.exp) {
        // An edited save or a changed level table: the gauge and the save agree on the nearest sound value.
        engine::logWarn("result", "experience still needed " + std::to_string(hero.exp) + " is outside 1.." +
                                      std::to_string(levels.span) + " at level " + std::to_string(hero.level) +
                                      "; using " + std::to_string(levels.needed));
        hero.exp = levels.needed;
    }
    const engine::Rect inner(10, 10, 30, 30);
    engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("ui_utility_window.png", inner);
    engine::Scale9Sprite* bar = engine::Scale9Sprite::createWithSpriteFrameName("ui_utility_gauge.png", inner);
    // Both sprites are needed. When either is missing no gauge child is added, and gauge() returns
    // null from then on.
    if (frame && bar) {
        frame->setContentSize(engine::Size(700, 40));
        frame->setAnchorPoint(engine::Vec2(0, 0.5f));
        frame->setPosition(200, 40);
        bar->setColor(engine::Color3B(255, 0, 0));
        // The bar shows what is already earned: a step of 100 with 30 still needed starts at 70.
        // At the maximum level the span is 1, so the value is 1 of 1 and the bar is full.
        const uint32_t value = levels.atMax ? levels.span : levels.span - levels.needed;
        if (LayerGauge* gauge = LayerGauge::createLayer(frame, bar, value, levels.span, EDirection::Right,
                                                        ESoundSeNone, ESoundSeNone, 17001)) {
            gauge->setTag(kTagGauge);
            addChild(gauge);
        }
    } else {
        engine::logError("result", "the level gauge's frames are missing");
    }
    caption(this, "Lv", kCaptionFont, 50, 930, 70);
    caption(this, std::to_string(hero.level), kCaptionFont, 64, 1000, 80, kTagLevel);
    caption(this, localized("word_total_score"), kCaptionFont, 64, 50, 150, kTagTotal);

    // The lines start from an action, not from here, because they read mode and questSeconds,
    // which are set further down in this method.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { showScore(); })));

    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>&) {
        // Only the first tap counts. lineTotal sets the same flag, so this listener is already
        // silent when seqExp adds its own.
        if (touched) return;
        touched = true;
        Sound::getIns()->play(static_cast<ESoundSe>(1), false);
        // Speeds up the line being typed at this moment; runRpgLabel gives later lines the short
        // cycle itself. Between two lines no label carries the tag and there is nothing to change.
        if (auto* typing = dynamic_cast<LabelAttributedBMFont*>(getChildByTag(kTagTyping))) typing->setDispCycle(1);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Without a record mode stays None: no mode captions are made, the chain line earns no rate,
    // and the lines after it are skipped straight through to the total.
    if (const SDataQuest* quest = playedQuest()) {
        mode = quest->mode;
        questSeconds = quest->time;
    } else {
        engine::logError("result", "no record of the played quest " +
                                       std::to_string(MngGame::getIns()->getGame().questNo));
    }
    switch (mode) {
        case EQuestMode::Kill: initModeKill(); break;
        case EQuestMode::Survival: initModeSurvival(); break;
        case EQuestMode::Time: initModeTime(); break;
        default: break;
    }
    return true;
}

// These five tags switch on the matching score lines. A mode that should leave a line out only has
// to leave out its caption, since each line method looks for its tag before it reads the battle's
// figures.
void SceneResult::modeCaptions() {
    caption(this, localized("word_time_left"), kCaptionFont, 50, 50, 420, kTagTime);
    caption(this, localized("word_life_left"), kCaptionFont, 50, 50, 370, kTagLife);
    caption(this, localized("word_total_missed"), kCaptionFont, 50, 50, 320, kTagMissed);
    caption(this, localized("word_wild_times"), kCaptionFont, 50, 50, 270, kTagWild);
    caption(this, localized("word_stamina_left"), kCaptionFont, 50, 50, 220, kTagDestroyed);
}

void SceneResult::initModeKill() { modeCaptions(); }
void SceneResult::initModeSurvival() { modeCaptions(); }
void SceneResult::initModeTime() { modeCaptions(); }

void SceneResult::update(float dt) {
    SceneBase::update(dt);
    switch (seq) {
        case 0: seqInit(dt); break;
        case 1: seqExp(dt); break;
        case 2: seqNext(dt); break;
        default: break;
    }
}

// Nothing is driven per frame here. The lines follow one another through label callbacks and
// delayed actions, and lineTotal ends the wait by moving to sequence 1.
void SceneResult::seqInit(float) {
    if (step == 0) step = -1;
}

// ---- Score lines ------------------------------------------------------------------------------------

void SceneResult::runRpgLabel(const std::string& text, const engine::Vec2& position, std::function<void()> done) {
    // done runs inside this call, so a skipped line takes no time and several skipped lines run
    // through as nested calls.
    if (text.empty()) {
        if (done) done();
        return;
    }
    LabelAttributedBMFont* label =
        LabelAttributedBMFont::createWithBMFont(kTypingFont, text, engine::TextHAlignment::LEFT, 0, engine::Vec2());
    // done must be called here too: the next line hangs on it, and without it the screen would
    // never reach the total.
    if (!label) {
        engine::logError("result", "no typing font; the line is skipped");
        if (done) done();
        return;
    }
    label->setAnchorPoint(engine::Vec2(0, 1));
    label->setScale(0.5f);
    label->setPosition(position);
    addChild(label, 0, kTagTyping);
    label->setCallback([](engine::Ref*) {});
    label->setCallbackChangedPage([](int) {});
    // touched is read at each character, so a tap silences the rest of a line that is already
    // being typed.
    label->setCallbackCharacter([this] {
        if (!touched) Sound::getIns()->play(static_cast<ESoundSe>(5), false);
    });
    label->setCallbackLineEnd([this, label, done] {
        // Frees the typing tag before the next line adds its own label; otherwise the tap handler
        // could find this finished label instead of the one being typed.
        label->setTag(0);
        // The pause is decided when the line ends. A tap during typing removes it, while a tap
        // during the half second does not shorten the pause already running.
        if (touched) {
            if (done) done();
            return;
        }
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([done] {
                                               if (done) done();
                                           })));
    });
    // A line begun after the tap uses the short cycle from its first character. The callbacks are
    // all set before start, so none can be missed.
    label->setDispCycle(touched ? 1 : 5);
    label->start();
}

void SceneResult::showRate(const engine::Vec2& position, float rate) {
    // position is the label's centre, moved 30 to the right on devices that are not set to
    // Japanese.
    const float x = position.x + (zrutil::Util::isDeviceJapanese() ? 0.0f : 30.0f);
    engine::Label* label = engine::Label::createWithTTF(result::rateText(rate), kCaptionFont, 40);
    if (!label) return;
    label->setTextColor(kRed);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(x, position.y);
    label->setScale(0.0f);
    addChild(label);
    label->runAction(engine::ScaleTo::create(0.2f, 1.0f));
}

// The score changes before the text is typed, so next already works on the new value. The rates
// compound and each product is truncated: 1001 at x1.5 becomes 1501, and that at x1.3 becomes
// 1951. Without a rate the line is typed and the score stays as it is.
void SceneResult::rateLine(const result::Rate& rate, const engine::Vec2& ratePos, const std::string& text,
                           const engine::Vec2& textPos, void (SceneResult::*next)()) {
    if (rate) {
        showRate(ratePos, *rate);
        score = result::applyRate(score, rate);
    }
    runRpgLabel(text, textPos, [this, next] { (this->*next)(); });
}

void SceneResult::showScore() {
    const int32_t raw = MngGame::getIns()->getScoreCnt();
    // A negative count becomes 0; converted directly to unsigned, -1 would turn into 4294967295
    // points.
    score = raw > 0 ? static_cast<uint32_t>(raw) : 0;
    runRpgLabel(std::to_string(score), engine::Vec2(320, 535), [this] { lineChain(); });
}

// Has no caption check, unlike the lines after it, and so runs in every mode. Outside kill quests
// chainRate gives no rate and only the count is typed.
void SceneResult::lineChain() {
    MngGame* mng = MngGame::getIns();
    rateLine(result::chainRate(mode, mng->getChainMaxCnt(), mng->getEnemies()), engine::Vec2(220, 440),
             std::to_string(mng->getChainMaxCnt()) + " " + localized("word_chain"), engine::Vec2(320, 485),
             &SceneResult::lineTime);
}

void SceneResult::lineTime() {
    // The empty text makes runRpgLabel go straight on to the next line; the following line methods
    // skip themselves in the same way.
    if (!getChildByTag(kTagTime)) return runRpgLabel("", engine::Vec2(), [this] { lineLife(); });
    MngGame* mng = MngGame::getIns();
    const uint64_t played = result::playTime(mng->getStartTime(), mng->getEndTime(), mng->getTotalStopTime());
    // A time quest shows its set length instead of the time played. The widening to 64 bits comes
    // before the multiplication, so the milliseconds cannot overflow 32 bits.
    const uint64_t shown = mode == EQuestMode::Time ? static_cast<uint64_t>(questSeconds) * 1000 : played;
    // The rate is taken from whole seconds played: a kill quest of 60 s finished in 65400 ms
    // counts as 65 s, which is past 60 but within 72, and earns x1.3.
    rateLine(result::timeRate(mode, played, questSeconds), engine::Vec2(220, 390),
             zrutil::Util::getIns()->getTimeFmt(shown), engine::Vec2(320, 430), &SceneResult::lineLife);
}

void SceneResult::lineLife() {
    if (!getChildByTag(kTagLife)) return runRpgLabel("", engine::Vec2(), [this] { lineMissed(); });
    // The truncated percent serves both the rate and the text, so the two agree: a lowest rate of
    // 0.999 is shown as 99% and earns x1.3, not x1.5.
    const uint32_t percent = result::lifePercent(MngGame::getIns()->getHpMinRate());
    rateLine(result::lifeRate(percent), engine::Vec2(220, 340), std::to_string(percent) + "%", engine::Vec2(320, 380),
             &SceneResult::lineMissed);
}

void SceneResult::lineMissed() {
    if (!getChildByTag(kTagMissed)) return runRpgLabel("", engine::Vec2(), [this] { lineWild(); });
    const uint32_t missed = MngGame::getIns()->getMissedCnt();
    // Fewer is better: 0 missed earns x1.5, up to 3 x1.3, up to 10 x1.1, and from 11 on there is
    // no rate.
    rateLine(result::missedRate(missed), engine::Vec2(220, 290), std::to_string(missed), engine::Vec2(320, 330),
             &SceneResult::lineWild);
}

void SceneResult::lineWild() {
    if (!getChildByTag(kTagWild)) return runRpgLabel("", engine::Vec2(), [this] { lineDestroyed(); });
    const uint32_t wild = MngGame::getIns()->getWildCnt();
    // 0, 1 and 2 earn x1.5, x1.3 and x1.1; from 3 on the score is left alone.
    rateLine(result::countRate(wild), engine::Vec2(220, 240), std::to_string(wild), engine::Vec2(320, 280),
             &SceneResult::lineDestroyed);
}

void SceneResult::lineDestroyed() {
    // The last line continues with this lambda, not with a member function, so it repeats the
    // steps of rateLine instead of calling it. Untapped, the 0.3 s here follow the 0.5 s of
    // runRpgLabel, which makes 0.8 s before the total appears; a skipped line waits only the 0.3
    // s.
    auto total = [this] {
        if (touched) return lineTotal();
        runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                           engine::CallFunc::create([this] { lineTotal(); })));
    };
    if (!getChildByTag(kTagDestroyed)) return runRpgLabel("", engine::Vec2(), total);
    const uint32_t destroyed = MngGame::getIns()->getDestoryCnt();
    const result::Rate rate = result::countRate(destroyed);
    if (rate) {
        showRate(engine::Vec2(220, 190), *rate);
        score = result::applyRate(score, rate);
    }
    runRpgLabel(std::to_string(destroyed), engine::Vec2(320, 230), total);
}

void SceneResult::lineTotal() {
    // Ends the tap handling of the score lines: the listener from init ignores everything from
    // here on, and a tap can no longer affect typing.
    touched = true;
    Sound::getIns()->play(static_cast<ESoundSe>(29), false);
    // Each point of the final score is one point of experience. seqExp uses up restExp, while
    // score keeps the final figure.
    restExp = score;
    if (engine::Label* total = engine::Label::createWithBMFont(kTypingFont, std::to_string(score))) {
        total->setScale(0.8f);
        total->setAnchorPoint(engine::Vec2(0, 1));
        total->setPosition(400, 185);
        addChild(total);
    }
    setSeq(1);
}

// ---- Experience -------------------------------------------------------------------------------------

LayerGauge* SceneResult::gauge() const { return dynamic_cast<LayerGauge*>(getChildByTag(kTagGauge)); }

void SceneResult::levelEffect(const std::string& text, const engine::Color4B& color) {
    engine::Node* level = getChildByTag(kTagLevel);
    engine::Label* effect = engine::Label::createWithTTF(text, kEffectFont, 64);
    if (!level || !effect) return;
    // The size is read here, so a new level number must be set on the caption before this call, as
    // seqExp does.
    const engine::Size size = level->getContentSize();
    effect->setTextColor(color);
    effect->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The caption is anchored at its upper left corner, so its middle lies half a width to the
    // right and half a height down; the effect grows from that point.
    effect->setPosition(level->getPositionX() + size.width / 2, level->getPositionY() - size.height / 2);
    addChild(effect, 0, kTagLevelEffect);
    effect->runAction(engine::Spawn::create(engine::FadeOut::create(1.0f), engine::ScaleBy::create(1.0f, 5.0f)));
    Sound::getIns()->play(static_cast<ESoundSe>(30), false);
}

// Step 0 plays the caption change, step 1 adds experience up to the next level at most, and step 2
// waits for the bar and either returns to step 1 or ends the phase. hero refers into the save
// itself, so what addExp changes there is visible in the following step.
void SceneResult::seqExp(float) {
    Playdata* playdata = Playdata::getIns();
    SPlaydataHero& hero = playdata->getPdata().hero;
    switch (step) {
        case 0: {
            // Parks the machine while the actions run; update calls this every frame and would
            // otherwise start the sequence again each time. The hook below sets step 1.
            step = -1;
            engine::Node* total = getChildByTag(kTagTotal);
            auto change = engine::CallFunc::create([total] {
                if (!total) return;
                Sound::getIns()->play(static_cast<ESoundSe>(24), false);
                // The caption slides out, takes its new text and slides back. The two moves are
                // relative and must cancel out for it to return to its place. Together they last 1
                // s, the same as the delay before hook, so the experience starts as the caption
                // arrives.
                total->runAction(engine::Sequence::create(
                    engine::EaseBackIn::create(engine::MoveBy::create(0.5f, engine::Vec2(-400, 0))),
                    engine::CallFunc::create([total] {
                        Sound::getIns()->play(static_cast<ESoundSe>(25), false);
                        if (auto* label = dynamic_cast<engine::Label*>(total)) label->setString(localized("word_get_exp"));
                    }),
                    engine::EaseBackOut::create(engine::MoveBy::create(0.5f, engine::Vec2(400, 0)))));
            });
            auto hook = engine::CallFunc::create([this] {
                // Added only now, so a tap during the caption change does not use up the single
                // tap of this phase.
                auto* listener = engine::EventListenerTouchAllAtOnce::create();
                listener->onTouchesBegan = [this](const std::vector<engine::Touch*>&) {
                    if (expTouched) return;
                    expTouched = true;
                    Sound::getIns()->play(static_cast<ESoundSe>(1), false);
                    // Takes effect when step 1 next adds to the gauge.
                    expAnime = false;
                };
                engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                              this);
                setStep(1);
            });
            runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), change, engine::DelayTime::create(1.0f),
                                               hook));
            break;
        }
        case 1: {
            const result::LevelGauge levels = result::levelGauge(playdataRecords().levelTable(), hero.level, hero.exp);
            if (!levels.atMax) hero.exp = levels.needed;
            // One pass never crosses a level: with 30 needed and 100 left it adds 30 and keeps 70
            // for the next pass. At the maximum level needed is 0, so nothing is added.
            const uint32_t add = std::min(restExp, levels.needed);
            restExp -= add;
            playdata->addExp(add);
            if (LayerGauge* g = gauge()) g->addGauge(static_cast<int32_t>(add), expAnime, true);
            setStep(2);
            break;
        }
        case 2: {
            LayerGauge* g = gauge();
            if (!g) {
                // Without a gauge there is nothing to watch: the experience is in the save already.
                if (restExp == 0) {
                    expTouched = true;
                    setSeq(2);
                } else {
                    setStep(1);
                }
                break;
            }
            // This check must come before the one for a resting bar. Experience that ends exactly
            // on a level meets both, and the other branch would finish without showing the new
            // level. While the bar is still moving neither holds and the step waits.
            if (g->getGaugeAnime() == g->getGaugeMax()) {
                const std::vector<uint32_t> steps = playdataRecords().levelTable();
                // addExp has already run, so this describes the level just reached, not the one
                // the bar has filled.
                const result::LevelGauge next = result::levelGauge(steps, hero.level, hero.exp);
                if (auto* level = dynamic_cast<engine::Label*>(getChildByTag(kTagLevel))) {
                    level->setString(std::to_string(hero.level));
                }
                if (next.atMax) {
                    levelEffect("MAX", kRed);
                    // The bar stays full, and experience left in restExp is not added.
                    setSeq(2);
                } else {
                    // The bar is emptied before its maximum changes, so the old full value is
                    // never set against the new span. The span is at least 1 here, so an empty bar
                    // does not count as full in the next frame.
                    g->setGauge(0, false, false);
                    g->setGaugeMax(next.span);
                    levelEffect(std::to_string(hero.level), kWhite);
                    if (restExp == 0) setSeq(2);
                    else setStep(1);
                }
            } else if (g->getGaugeAnime() == g->getGauge() && restExp == 0) {
                // The bar has come to rest short of the next level with nothing left to add, for
                // example at 70 of 100. Setting expTouched makes the tap listener of this phase
                // ignore later taps.
                expTouched = true;
                setSeq(2);
            }
            break;
        }
        default: break;
    }
}

}  // namespace zr
