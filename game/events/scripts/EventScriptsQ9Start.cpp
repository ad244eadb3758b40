// The start of quest 9, the longest scene: the hero and the lady warp in and talk at length, a second
// visitor walks in from the right, the lady leaves through a warp, and a first visit ends on a gift page.

#include "engine/actions/Actions.h"
#include "engine/base/WeakRef.h"
#include "engine/particles/ParticleSystem.h"
#include "game/actors/base/Char.h"
#include "game/battle/layers/LayerShadow.h"
#include "game/common/media/Sound.h"
#include "game/events/EventSceneTags.h"
#include "game/events/LayerEvent.h"

namespace zr {
namespace {

using engine::Vec2;

constexpr int kTagLady = eventtag::kFirst;
constexpr int kTagVisitor = eventtag::kSecond;
constexpr int kFlagLadyGift = 7;
constexpr uint32_t kToolGift = 5;

// The speeches of steps 1 to 35 (step 31 is the visitor's walk and has none).
const EventSpeech kSpeeches[] = {
    {1, "hero", 1, 1, 310, 460},    {2, "enemy", 1, 3, 500, 500},   {3, "hero", 2, 1, 310, 460},
    {4, "enemy", 2, 3, 500, 500},   {5, "enemy", 3, 3, 500, 500},   {6, "enemy", 4, 3, 500, 500},
    {7, "hero", 3, 2, 310, 460},    {8, "enemy", 5, 1, 500, 460},   {9, "hero", 4, 2, 310, 460},
    {10, "enemy", 6, 2, 500, 490},  {11, "hero", 5, 3, 310, 500},   {12, "hero", 6, 3, 310, 500},
    {13, "enemy", 7, 2, 500, 490},  {14, "hero", 7, 3, 310, 500},   {15, "enemy", 8, 3, 500, 490},
    {16, "enemy", 9, 3, 500, 490},  {17, "hero", 8, 1, 380, 460, 0.4f}, {18, "enemy", 10, 3, 500, 500},
    {19, "enemy", 11, 1, 500, 460}, {20, "hero", 9, 3, 380, 500, 0.4f}, {21, "enemy", 12, 1, 500, 460},
    {22, "enemy", 13, 1, 500, 460}, {23, "enemy", 14, 1, 500, 460}, {24, "hero", 10, 1, 300, 460},
    {25, "enemy", 15, 2, 500, 490}, {26, "hero", 11, 2, 310, 460},  {27, "enemy", 16, 3, 500, 500},
    {28, "enemy", 17, 2, 500, 490}, {29, "hero", 12, 2, 360, 478, 0.4f}, {30, "enemy", 18, 3, 500, 500},
    {32, "enemy", 19, 2, 780, 450, 0.8f}, {33, "enemy", 20, 3, 500, 500}, {34, "enemy", 21, 2, 500, 490},
    {35, "hero", 14, 1, 310, 460},
};

}  // namespace

// Each call plays the step it finds and then parks step at -1, so repeated calls do nothing until
// a closed balloon, a timer or the end of a walk sets the next number.
void LayerEvent::seq9s(float) {
    if (step < 0) return;
    switch (step) {
        case 0: {
            adventHero();
            // A scale of -1 keeps the size but mirrors the effect; the pointer is tested first
            // because particle may give none.
            if (engine::ParticleSystem* hole = particle("ps_black_hole_advent.plist", Vec2(500, 250), 2.0f))
                hole->setScale(-1.0f);
            runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create(live([this] {
                if (Char* lady = place(makeEnemy(1000), Vec2(500, kGroundY), EDirection::Left, {kTagLady})) {
                    // The Char:: prefix runs the base class's own idle, even if the actor's class
                    // overrides it.
                    lady->Char::idle(false);
                    // Width starts at 0 with full height, so she unfolds sideways out of the black
                    // hole.
                    lady->setScale(0.0f, 1.0f);
                    lady->runAction(engine::ScaleTo::create(1.0f, 1.0f));
                }
                particle("ps_flash.plist", Vec2(500, 250), 1.0f);
            }))));
            // Timed to the entrance above: 2 s of delay plus 1 s of unfolding make 3 s, so the
            // first speech waits until the lady stands at full width.
            afterOnLayer(3.0f, 1);
            break;
        }
        case 31: {
            Char* visitor = place(makeEnemy(200), Vec2(1236, kGroundY), EDirection::Left, {kTagVisitor});
            if (!visitor) {
                afterOnLayer(2.0f, 32);  // without its visitor the scene still reaches its speeches
                break;
            }
            visitor->Char::walk();
            // The callback runs 2 s later, so it holds the visitor weakly and tests the pointer
            // before using it.
            engine::WeakRef<Char> weak(visitor);
            visitor->runAction(engine::Sequence::create(engine::MoveTo::create(2.0f, Vec2(1000, kGroundY)),
                                                        engine::CallFunc::create(live([this, weak] {
                                                            if (Char* v = weak.get()) v->Char::idle(false);
                                                            // Runs after the parking at the end of this method,
                                                            // so speech 32 can't begin before the visitor has
                                                            // stopped at x 1000.
                                                            step = 32;
                                                        }))));
            break;
        }
        case 36:
            // The lady is found again by the tag given in step 0; the 3 s delay below leaves time
            // for her exit before the gift page opens.
            blackHoleExit(actor(kTagLady));
            runAction(engine::Sequence::create(
                engine::DelayTime::create(3.0f), engine::CallFunc::create(live([this] {
                    tutorialThenFinish(kFlagLadyGift, "tuto_title_3", "tuto_text_3", "ui_tuto_lady.png", kToolGift,
                                       true);
                }))));
            break;
        default: {
            const EventSpeech* speech = speechAt(kSpeeches, step);
            // A step with no row in the table returns before the parking line, so step keeps its
            // value.
            if (!speech) return;
            if (step == 2) music(11);
            if (step == 23) Sound::getIns()->stopBGM(false);  // the effects go on
            // She stands at x 500 and the visitor at 1000, so she turns right to face him before
            // speaking.
            if (step == 32)
                if (Char* lady = actor(kTagLady)) lady->setDirection(EDirection::Right);
            // step + 1 is worked out now, before step becomes -1. Speech 30 therefore leads to 31,
            // the walk, which has no table row and its own case instead.
            speak(*speech, toStep(step + 1));
            break;
        }
    }
    step = -1;
}

}  // namespace zr
