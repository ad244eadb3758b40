// The destruction screen's course: 1 s after it opens the tapping starts (or, without tapping, the planet
// is given up 1.5 s later); at time-up the broken points decide the revival roll; a revival whitens the
// planet and answers true, a loss blows it up, raises the figure and answers false.

#include "game/battle/destroy/LayerDestory.h"
#include "game/common/media/Effect.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/draw/Sprite3D.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/actors/heroes/MyHero.h"
#include "game/common/Util.h"
#include "game/common/media/Sound.h"
#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {

namespace {
const engine::Vec2 kCentre(568.0f, 320.0f);
constexpr float kStartDelay = 1.0f;
constexpr float kGiveUpDelay = 1.5f;
// These values pass from the judgment to the frame that plays its result: seqJudgment starts the
// matching ending and then sets the step to -1, so that the ending is started once.
constexpr int32_t kStepRevival = 100;
constexpr int32_t kStepDestruction = 400;
// Taken off green and blue for a point that appears and given back when it breaks. From white, the
// ten points of the first attempt bring both down to 55 at most, so the clamp in tintPlanet is not
// reached and every step can be undone exactly.
constexpr int kTintStep = 20;
constexpr uint32_t kFigureHero = 5;

constexpr ESoundSe kSeRipple = static_cast<ESoundSe>(10);
constexpr ESoundSe kSeBroken = static_cast<ESoundSe>(16);
constexpr ESoundSe kSeTap = static_cast<ESoundSe>(26);
constexpr ESoundSe kSeExplosion = static_cast<ESoundSe>(33);
constexpr ESoundSe kSeRevival = static_cast<ESoundSe>(37);
constexpr ESoundSe kSeFigure = static_cast<ESoundSe>(39);

// The planet's outline as three overlapping boxes: x from, x to, y from, y to.
constexpr int kZones[3][4] = {{420, 716, 100, 540}, {468, 668, 50, 590}, {300, 836, 200, 440}};

// The screen's scales are those of a planet mesh of radius kPlanetRadius: 60 fits the planet to the
// break-point zones, 150 fills the screen without reaching the eye. A mesh of another size (the stage
// map's is 50 points across its radius) is scaled to match, so one model serves both screens.
constexpr float kPlanetRadius = 3.6f;
constexpr float kScaleRisen = 150.0f;
// For a mesh of radius 50 the unit is 3.6 / 50 = 0.072, so the model's real scale here is 4.32 and
// the planet's radius on the screen 216, the same as 60 x 3.6.
constexpr float kScaleTapping = 60.0f;

/// The factor that turns the screen's scales into scales of this mesh.
float planetUnit(const engine::Sprite3D& model) {
    // The radius is the distance of the farthest vertex from the mesh's own origin, so a mesh that
    // is not centred there measures larger and is drawn smaller. A mesh without vertices keeps the
    // scale factor 1 instead of dividing by zero.
    float radius = 0.0f;
    for (const engine::Vec3& p : model.getMesh().positions) radius = std::max(radius, p.length());
    return radius > 0.0f ? kPlanetRadius / radius : 1.0f;
}

/// A particle system of the file, or an empty node in its place so that the screen's logic still runs.
engine::Node* effect(const char* file) {
    if (engine::ParticleSystem* system = engine::ParticleSystem::create(file)) return system;
    engine::logError("LayerDestory", std::string("particle file missing: ") + file);
    return engine::Node::create();
}

}  // namespace

// Returns null when init fails, and the half-made layer is deleted here. Otherwise the layer is
// autoreleased, so the caller has to add it to a parent or retain it to keep it. The attempt
// counts from 0.
LayerDestory* LayerDestory::createLayer(unsigned stageNo, unsigned attempt, const std::function<void(bool)>& answer,
                                        bool skip, unsigned stamina) {
    auto* layer = new LayerDestory();
    if (!layer->init(stageNo, attempt, answer, skip, stamina)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerDestory::init(unsigned no, unsigned at, const std::function<void(bool)>& cb, bool noTap, unsigned left) {
    if (!LayerBase::initWithColor(engine::Color4B(0, 0, 0, 255))) return false;
    setTag(kTagLayer);
    stageNo = no;
    attempt = at;
    answer = cb;
    skip = noTap;
    stamina = left;
    // Without a record the planet keeps its default values, and the colour, texture number and
    // turn time below come from those.
    if (const SDataQuest* record = CmUtil::getIns()->getDataQuest(stageNo)) planet = *record;
    attemptRow = destoryAttempt(attempt);
    zrutil::Util* util = zrutil::Util::getIns();
    // The screen's own draws (delays, positions, tap rolls and the revival roll) go through these
    // two functions, so replacing them decides a whole run. They capture the utility object and
    // not the layer.
    rolls.randInt = [util](int a, int b) { return util->getRandInt(a, b); };
    rolls.randFloat = [util](float a, float b) { return util->getRandFloat(a, b); };

    const auto limitMs = static_cast<uint64_t>(attemptRow.limit * 1000.0f);
    if (engine::Label* countdown = engine::Label::createWithTTF(util->getTimeFmtSM(limitMs), "vegur_regular.ttf", 40)) {
        countdown->setPosition(150.0f, 320.0f);
        countdown->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        countdown->setTextColor(engine::Color4B(255, 0, 0, 255));
        countdown->setVisible(false);
        addChild(countdown, 10, kTagCountdown);
    }

    engine::Node* space = effect("ps_space.plist");
    space->setPosition(kCentre);
    addChild(space, 1);

    engine::Node* atmosphere = effect("ps_atmosphere.plist");
    atmosphere->setPosition(kCentre);
    // The cast fails when effect() had to return an empty node, and the tint is then skipped. The
    // record's colour bytes are divided by 255 because the particle colour is in floats from 0 to
    // 1; its alpha stays as the file has it.
    if (auto* system = dynamic_cast<engine::ParticleSystem*>(atmosphere)) {
        engine::Color4F colour = system->getStartColor();
        colour.r = planet.view.color.r / 255.0f;
        colour.g = planet.view.color.g / 255.0f;
        colour.b = planet.view.color.b / 255.0f;
        system->setStartColor(colour);
    }
    addChild(atmosphere, 1, kTagAtmosphere);

    // The tilt sits on the holder and the spin on the model inside it, so the planet turns about a
    // tilted axis that itself stands still.
    engine::Node* holder = engine::Node::create();
    holder->setPosition(kCentre);
    holder->setRotation3D(engine::Vec3(30.0f, 0.0f, 30.0f));
    holder->setContentSize(engine::Size(100.0f, 100.0f));
    addChild(holder, 2, kTagHolder);

    const std::string texture = "tex_planet_no" + std::to_string(planet.map.no) + ".png";
    if (engine::Sprite3D* model = engine::Sprite3D::create("model_planet.obj", texture)) {
        modelUnit = planetUnit(*model);
        model->setScale(kScaleRisen * modelUnit);
        holder->addChild(model, 0, kTagModel);
        util->setGlobalZOrder(model, 0.0f);
        // The planet shrinks for 1 s, as long as kStartDelay, so it has its tapping size about
        // when start() runs and the first points can appear.
        model->runAction(engine::ScaleTo::create(1.0f, kScaleTapping * modelUnit));
        turnPlanet();
    }

    // The listener is active from the beginning, but taps do nothing until addBreakPoint has
    // filled the list. seqInit removes it at time-up.
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches) { touchesBegan(touches); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    runAction(engine::Sequence::create(engine::DelayTime::create(kStartDelay),
                                       engine::CallFunc::create([this] { start(); })));
    return true;
}

// Null when the mesh could not be loaded; callers check for it, so the tapping and the judgment
// also run without a planet.
engine::Node* LayerDestory::getModel() const {
    engine::Node* holder = getChildByTag(kTagHolder);
    return holder ? holder->getChildByTag(kTagModel) : nullptr;
}

// Called when the screen opens and again under the white-out of a revival. In between, start()
// stops the turn by its tag. One full turn takes the record's time in seconds.
void LayerDestory::turnPlanet() {
    engine::Node* model = getModel();
    // A record without a turn time leaves the planet still rather than spinning in no time at all.
    if (!model || planet.view.time <= 0.0f) return;
    engine::Action* turn = engine::RepeatForever::create(
        engine::RotateBy3D::create(planet.view.time, engine::Vec3(0.0f, 360.0f, 0.0f)));
    turn->setTag(kTagTurn);
    model->runAction(turn);
}

void LayerDestory::start() {
    Sound::getIns()->stop(ESoundSeNone);
    // Only the turn is stopped, by its tag, so the planet holds still for the tapping while a
    // shrink that has not quite ended can still finish.
    if (engine::Node* model = getModel()) model->stopActionByTag(kTagTurn);
    // A start time other than 0 also tells seqInit that the tapping has begun.
    startTime = zrutil::Util::getIns()->getTimeMs();
    if (skip) {
        startSkip();
        return;
    }
    for (int i = 0; i < attemptRow.points; ++i) {
        // The first point comes within 0.5 s. Later ones are spread: point 1 after 0.8 to 3.8 s,
        // point 9 after 7.2 to 10.2 s, which can fall past the first attempt's 10 s. The random
        // part is larger than the 0.8 s spacing, so points may appear out of order.
        const float delay = i == 0 ? rolls.randFloat(0.0f, 0.5f) : rolls.randFloat(0.0f, 3.0f) + 0.8f * static_cast<float>(i);
        engine::Action* pending = engine::Sequence::create(engine::DelayTime::create(delay),
                                                           engine::CallFunc::create([this, i] { addBreakPoint(i); }));
        pending->setTag(kTagPendingPoint);
        runAction(pending);
    }
}

// The course without tapping. With stamina left, its number is shown as years for 1.2 s in all,
// inside the 1.5 s wait; with none, there is no text and no wait.
void LayerDestory::startSkip() {
    if (stamina != 0) {
        zrutil::Util* util = zrutil::Util::getIns();
        const std::string text = util->getWNum(util->toString(static_cast<int>(stamina)), true) +
                                 (zrutil::Util::isDeviceJapanese() ? "" : " ") + util->getLocalized("word_after_years");
        if (engine::Label* years = engine::Label::createWithTTF(text, "GenEiGothicM-SemiBold.ttf", 80)) {
            years->setPosition(568.0f, 420.0f);
            years->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            years->setTextColor(engine::Color4B(255, 255, 255, 255));
            years->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2.0f, -2.0f));
            years->enableGlow(engine::Color4B(255, 0, 0, 128));
            years->setGlobalZOrder(1.0f);
            years->setOpacity(0);
            addChild(years, 10);
            years->runAction(engine::Sequence::create(engine::FadeIn::create(0.2f), engine::DelayTime::create(0.8f),
                                                      engine::FadeOut::create(0.2f)));
        }
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(stamina != 0 ? kGiveUpDelay : 0.0f),
                                       engine::CallFunc::create([this] {
                                           // The loss is saved before the explosion plays.
                                           // Sequence 1 is then entered with its step already at
                                           // the destruction, which passes over the count and the
                                           // roll in seqJudgment.
                                           Playdata::getIns()->setQuestState(stageNo, EQuestState::Destroy);
                                           Playdata::getIns()->save(false);
                                           setSeq(1);
                                           setStep(kStepDestruction);
                                       })));
}

void LayerDestory::addBreakPoint(int) {
    // The three zones are equally likely whatever their area, so points gather where the boxes
    // overlap. Nothing keeps two points apart, and they may cover each other.
    const int zone = rolls.randInt(0, 2);
    const float x = static_cast<float>(rolls.randInt(kZones[zone][0], kZones[zone][1]));
    const float y = static_cast<float>(rolls.randInt(kZones[zone][2], kZones[zone][3]));
    engine::Node* point = effect("ps_break.plist");
    point->setPosition(x, y);
    point->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // This size is what makes the point tappable: destoryPointRect builds its square from it. A
    // point at (500, 300) gets the square from 460 to 500 across and from 260 to 300 up.
    point->setContentSize(engine::Size(40.0f, 40.0f));
    point->setGlobalZOrder(1.0f);
    addChild(point, 3);

    if (engine::ParticleSystem* ripple = makeEffect("ps_ripple.plist", 0.1f, false)) {
        ripple->setPosition(kCentre);
        ripple->setScale(2.0f);
        addChild(ripple, 1);
    }
    Sound::getIns()->play(kSeRipple, false);
    // The entry keeps its node for the tap test and for removeBreakPoints, and carries its own
    // copy of the attempt's chance.
    breakPoints.push_back({point, false, attemptRow.chance});
    tintPlanet(-kTintStep);
}

void LayerDestory::tintPlanet(int delta) {
    engine::Node* model = getModel();
    if (!model) return;
    // Green is read for both channels, which are always set alike, while red stays at 255: the
    // more unbroken points, the redder the planet.
    const int g = std::clamp(static_cast<int>(model->getColor().g) + delta, 0, 255);
    model->setColor(engine::Color3B(255, static_cast<uint8_t>(g), static_cast<uint8_t>(g)));
}

void LayerDestory::touchesBegan(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches) {
        const engine::Rect box = destoryTapBox(touch->getLocation());
        // The search does not end at the first match, so one tap on overlapping points rolls for
        // each of them. A failed roll costs nothing but the time, and the same point can be tapped
        // again.
        for (SDestoryRevival& point : breakPoints) {
            if (point.hit || !destoryPointRect(point.node.get()).intersectsRect(box)) continue;
            Sound::getIns()->play(kSeTap, false);
            // With a chance of 50, rolls from 1 to 50 break the point and 51 to 100 leave it.
            if (rolls.randInt(1, 100) > point.chance) continue;
            // A broken point is hidden but stays in the list, because seqJudgment counts the hits
            // from it at time-up.
            point.hit = true;
            point.node->setVisible(false);
            tintPlanet(kTintStep);
            Sound::getIns()->play(kSeBroken, false);
        }
    }
}

void LayerDestory::update(float dt) {
    LayerBase::update(dt);
    if (seq == 0) seqInit(dt);
    else if (seq == 1) seqJudgment(dt);
}

void LayerDestory::seqInit(float) {
    // Before start() there is no start time, and elapsed would be the whole clock reading, which
    // could end the tapping at once. With skip, startSkip moves the sequence on instead.
    if (step != 0 || skip || startTime == 0) return;
    const uint64_t elapsed = zrutil::Util::getIns()->getTimeMs() - startTime;
    const auto limitMs = static_cast<uint64_t>(attemptRow.limit * 1000.0f);
    if (auto* countdown = dynamic_cast<engine::Label*>(getChildByTag(kTagCountdown))) {
        // The values are unsigned, so past the limit a plain subtraction would wrap to a huge
        // time; the countdown shows 0 instead.
        countdown->setString(zrutil::Util::getIns()->getTimeFmtSM(limitMs > elapsed ? limitMs - elapsed : 0));
        countdown->setVisible(true);
    }
    if (elapsed < limitMs) return;
    // Points still waiting for their delay are cancelled with the layer's other actions, and the
    // listener goes next, so neither a new point nor a late tap can change what is counted.
    stopAllActions();
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    setSeq(1);
}

// Judges at step 0 and only sets the next step; a later update plays the ending. Step -1 matches
// no branch, so the sequence then idles while the ending's actions run on.
void LayerDestory::seqJudgment(float) {
    if (step == kStepRevival) {
        runRevival();
        setStep(-1);
        return;
    }
    if (step == kStepDestruction) {
        runDestruction();
        setStep(-1);
        return;
    }
    if (step != 0) return;
    const auto broken = static_cast<int32_t>(
        std::count_if(breakPoints.begin(), breakPoints.end(), [](const SDestoryRevival& p) { return p.hit; }));
    // Without a broken point there is no roll at all: the base chance, 50 percent in the first
    // attempt, counts only once at least one point is broken.
    if (broken == 0) {
        // Nothing is written here: the game-over banner marks the planet when the player leaves.
        setStep(kStepDestruction);
        return;
    }
    // In the first attempt 4 broken points give 50 + 4 x 5 = 70, so rolls from 1 to 70 save the
    // planet; all 10 give 100 and cannot fail.
    if (rolls.randInt(1, 100) <= destoryRevivalChance(attempt, broken)) {
        setStep(kStepRevival);
        return;
    }
    Playdata::getIns()->setQuestState(stageNo, EQuestState::Destroy);
    Playdata::getIns()->save(false);
    setStep(kStepDestruction);
}

void LayerDestory::removeBreakPoints() {
    for (SDestoryRevival& point : breakPoints) point.node->removeFromParent();
    breakPoints.clear();
}

// The white layer's action sequence drives the whole course: 3 s of fading in, the change under
// full white, a short blink, 1 s of the restored planet, then the answer and the zoom.
void LayerDestory::runRevival() {
    removeChildByTag(kTagCountdown);
    // The advent's light is taken away by the white-out itself, not when its emission ends.
    engine::ParticleSystem* advent = engine::ParticleSystem::create("ps_advent.plist");
    if (advent) {
        advent->setDuration(2.0f);
        advent->setPosition(568.0f, 0.0f);
        advent->setGlobalZOrder(1.0f);
        addChild(advent, 6);
    }
    // The reference keeps the light valid until the callback 3 s later, even if it has left the
    // layer by then. It is simply empty when the particle file is missing.
    engine::RefPtr<engine::Node> adventRef(advent);
    engine::LayerColor* white = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    white->setGlobalZOrder(1.0f);
    white->setOpacity(0);
    addChild(white, 7);
    Sound::getIns()->play(kSeRevival, false);

    white->runAction(engine::Sequence::create(
        engine::FadeIn::create(3.0f), engine::CallFunc::create([this, adventRef] {
            // All this happens while the screen is fully white, so the vanishing points and the
            // jump back to the planet's own colour are not seen.
            if (adventRef) adventRef->removeFromParent();
            if (engine::Node* model = getModel()) model->setColor(engine::Color3B(255, 255, 255));
            removeBreakPoints();
            turnPlanet();
        }),
        engine::Blink::create(0.1f, 1), engine::FadeOut::create(0.0f), engine::DelayTime::create(1.0f),
        engine::CallFunc::create([this] {
            // The answer is given as the zoom begins, not at its end. The planet is hidden 0.8 s
            // later, before the 1 s zoom is complete.
            if (engine::Node* model = getModel()) model->runAction(engine::ScaleTo::create(1.0f, kScaleRisen * modelUnit));
            if (answer) answer(true);
        }),
        engine::DelayTime::create(0.8f), engine::CallFunc::create([this] {
            removeChildByTag(kTagAtmosphere);
            if (engine::Node* model = getModel()) model->setVisible(false);
        })));
}

// Reached after a lost roll, after a round without a broken point and from the course without
// tapping, where the point list is already empty.
void LayerDestory::runDestruction() {
    removeChildByTag(kTagCountdown);
    if (engine::Node* model = getModel()) model->setVisible(false);
    removeBreakPoints();
    removeChildByTag(kTagAtmosphere);
    if (engine::ParticleSystem* explosion = makeEffect("ps_planet_explosion.plist", 0.8f, false)) {
        explosion->setPosition(kCentre);
        addChild(explosion, 5);
    }
    if (engine::ParticleSystem* debris = makeEffect("ps_planet_destruction.plist", 0.5f, false)) {
        debris->setPosition(kCentre);
        addChild(debris, 4);
    }
    Sound::getIns()->play(kSeExplosion, false);
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { showFigure(); })));
    // A sequence of its own, so the answer does not depend on showFigure. It comes at 2 s, when
    // the figure, raised at 1 s and growing for 1 s, has about reached its full size.
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create([this] {
        if (answer) answer(false);
    })));
}

void LayerDestory::showFigure() {
    const SDataHero* record = CmUtil::getIns()->getDataHero(kFigureHero);
    // The figure combines a fixed hero record with the hero data of the player's save. If it
    // cannot be made, the sound and the black hole still follow.
    MyHero* figure = record ? MyHero::createMyHero(*record, Playdata::getIns()->getPdata().hero) : nullptr;
    if (figure) {
        figure->setDirection(EDirection::Right);
        figure->idle(false);
        figure->setPosition(100.0f, -545.0f);
        // The height is at its full scale from the start and only the width grows, from 0 to 4, so
        // the figure unfolds sideways.
        figure->setScale(0.0f, 4.0f);
        addChild(figure, 9, kTagFigure);
        figure->runAction(engine::ScaleTo::create(1.0f, 4.0f));
        // The two moves cancel out, so the figure floats up and down every 2 s without drifting,
        // also while it is still growing.
        figure->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::EaseOut::create(engine::MoveBy::create(1.0f, engine::Vec2(0.0f, 30.0f)), 1.0f),
            engine::EaseOut::create(engine::MoveBy::create(1.0f, engine::Vec2(0.0f, -30.0f)), 1.0f))));
    } else {
        engine::logError("LayerDestory", "the figure of the destruction cannot be made");
    }
    Sound::getIns()->play(kSeFigure, false);
    if (engine::ParticleSystem* hole = makeEffect("ps_black_hole_advent.plist", 1.0f, false)) {
        // The offset is taken from the figure's position: 100 to the left and 300 up, which gives
        // (0, -245). Its order 8 puts it behind the figure at 9.
        hole->setPosition(100.0f - 100.0f, -545.0f + 300.0f);
        hole->setScale(3.0f);
        addChild(hole, 8);
    }
}

}  // namespace zr
