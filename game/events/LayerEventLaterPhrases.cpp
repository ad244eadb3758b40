// The phrases the later story scenes add: the one-time tutorial page that ends two of them, and the eased
// moves and jumps of their actors.

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Director.h"
#include "engine/scene/transitions/Transition.h"
#include "game/actors/base/Char.h"
#include "game/common/Util.h"
#include "game/data/save/Playdata.h"
#include "game/events/LayerBalloon.h"
#include "game/events/LayerEvent.h"
#include "game/scenes/tutorial/SceneTuto.h"

namespace zr {

void LayerEvent::tutorialThenFinish(int32_t flag, const std::string& title, const std::string& text,
                                    const std::string& picture, uint32_t tool, bool fadeBack) {
    if (ended) return;  // a skipped scene shows no page and changes nothing
    const EEventFlag eventFlag = static_cast<EEventFlag>(flag);
    if (Playdata::existIns() && Playdata::getEventFlag(eventFlag)) {
        finish(fadeBack, false);
        return;
    }
    zrutil::Util* util = zrutil::Util::getIns();
    // The page pauses music and effects while it is up; the battle below waits under it.
    if (engine::Scene* page = SceneTuto::createScene(util->getLocalized(title), util->getLocalized(text), picture,
                                                     false)) {
        engine::Director::getInstance()->pushScene(engine::TransitionFade::create(1.0f, page));
    } else {
        engine::logError("LayerEvent", "tutorial page " + title + " could not be built; the gift is given anyway");
    }
    Playdata* playdata = Playdata::getIns();
    playdata->setEventFlag(eventFlag, true);
    playdata->setTool(tool, 3);
    // The layer's own time stands still while the page covers the battle, so this runs after it has closed.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                       engine::CallFunc::create(toFinish(fadeBack, false))));
}

LayerBalloon* LayerEvent::speak(const EventSpeech& speech, std::function<void()> then) {
    const std::string prefix = speech.prefix ? speech.prefix : keyPrefix(script);
    zrutil::Util* util = zrutil::Util::getIns();
    std::vector<std::string> lines;
    for (int i = 1; i <= speech.lines; ++i)
        lines.push_back(util->getLocalized(prefix + speech.speaker + std::to_string(speech.no) + "_" +
                                           std::to_string(i)));
    // The callback closes the balloon that called back, whatever else carries its tag by then.
    auto self = std::make_shared<engine::WeakRef<LayerBalloon>>();
    auto onRead = [self, then] {
        if (LayerBalloon* b = self->get()) b->removeLayer(then, true);
    };
    LayerBalloon* b = LayerBalloon::createLayer(lines, onRead, engine::Vec2(speech.x, speech.y), speech.ratio,
                                                speech.direction, true, kTagBalloon);
    if (!b) return nullptr;
    *self = engine::WeakRef<LayerBalloon>(b);
    addChild(b, 0);
    return b;
}

void LayerEvent::blastBossThen(std::function<void()> then) {
    if (actor(kTagBoss)) {
        explosionBoss(then);
        return;
    }
    engine::logWarn("LayerEvent", "no staged boss to blow up: the scene goes on");
    if (then) then();
}

void LayerEvent::easedMove(Char* a, const engine::Vec2& at, float seconds, bool easeIn, float rate,
                           std::function<void()> then) {
    if (!a) return;
    engine::ActionInterval* move = engine::MoveTo::create(seconds, at);
    engine::ActionInterval* eased = easeIn ? static_cast<engine::ActionInterval*>(engine::EaseIn::create(move, rate))
                                           : static_cast<engine::ActionInterval*>(engine::EaseOut::create(move, rate));
    if (then) a->runAction(engine::Sequence::create(eased, engine::CallFunc::create(then)));
    else a->runAction(eased);
}

void LayerEvent::easedJump(Char* a, const engine::Vec2& at, float height, float seconds, float rate,
                           std::function<void()> then) {
    if (!a) return;
    engine::ActionInterval* jump = engine::EaseInOut::create(engine::JumpTo::create(seconds, at, height, 1), rate);
    if (then) a->runAction(engine::Sequence::create(jump, engine::CallFunc::create(then)));
    else a->runAction(jump);
}

}  // namespace zr
