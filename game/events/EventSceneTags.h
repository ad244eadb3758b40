#pragma once
// Tags the story scenes give the actors and effects they place themselves, beside the player's own.

namespace zr {
namespace eventtag {

constexpr int kFirst = 27005;         ///< the scene's first own actor (a lying enemy, a speaker)
constexpr int kSecond = 27006;        ///< the scene's second own actor (or a hologram)
constexpr int kThird = 27007;         ///< the scene's third own actor
constexpr int kHoloEffect = 27009;    ///< the glow under a hologram
constexpr int kBarrier = 27010;       ///< a barrier: particle or spinning picture
constexpr int kBeam = 27011;          ///< a long beam held between two actors
constexpr int kSecondBalloon = 27012; ///< a speech that overlaps the step's own balloon

}  // namespace eventtag
}  // namespace zr
