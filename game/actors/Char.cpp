/*
 * Implements a bare character node that can carry a particle effect and be shown or hidden, at
 * once or by a fade. Both routines act on the node itself, and the tag on a fade lets a later
 * visibility call stop it.
 */
#include "game/actors/Char.h"

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"

namespace zr {

Char* Char::create() { return engine::makeAutoreleased<Char>(); }

engine::ParticleSystem* Char::setEffect(const std::string& particleFile, ESoundSe se, bool atHalfHeight,
                                        const engine::Vec2& position, float duration) {
    if (particleFile.empty()) return nullptr;
    // The sound starts before the particle loads, so it is heard even when loading fails and null
    // comes back.
    if (se != ESoundSeNone) Sound::getIns()->play(se, false);
    engine::ParticleSystem* particle = engine::ParticleSystem::create(particleFile);
    if (!particle) return nullptr;
    particle->setPositionType(engine::ParticleSystem::PositionType::Relative);
    particle->setPosition(atHalfHeight ? engine::Vec2(0, getContentSize().height / 2) : position);
    // A negative duration leaves the emitter's duration and its removal setting as create made
    // them.
    if (duration >= 0) {
        particle->setAutoRemoveOnFinish(true);
        particle->setDuration(duration);
    }
    addChild(particle, 2);
    return particle;
}

void Char::setCharVisible(bool visible, bool animate, float time) {
    // Otherwise an earlier fade-out could reach its Hide and undo a newer request to show.
    stopActionByTag(kCharVisibleTag);
    engine::Action* action = nullptr;
    if (visible && animate) action = engine::FadeIn::create(time);
    else if (visible) setVisible(true);
    else if (animate) action = engine::Sequence::create(engine::FadeOut::create(time), engine::Hide::create());
    else setVisible(false);
    if (!action) return;
    action->setTag(kCharVisibleTag);
    runAction(action);
}

}  // namespace zr
