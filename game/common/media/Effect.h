#pragma once
// One-shot particle effects: the battle's flashes, bursts and smokes all go away by themselves, so that
// nothing has to remember them.

namespace engine {
class ParticleSystem;
}  // namespace engine

namespace zr {

/// A particle effect that removes itself when it has finished; a duration of 0 keeps the file's own and a
/// relative one moves along with its parent. Null when the file cannot be loaded (the loader logs it).
engine::ParticleSystem* makeEffect(const char* file, float duration, bool relative);

}  // namespace zr
