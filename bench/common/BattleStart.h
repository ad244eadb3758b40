#pragma once
// The battle benchmarks' common start: quest 1 of the built sample content in a real battle scene, with
// its pages seen and its start scene skipped, brought to play.

#include "bench/common/SampleContent.h"

namespace engine {
class Harness;
}  // namespace engine

#include <cstddef>

#include "game/data/records/SDataChar.h"

namespace zr {
class MngGame;
}  // namespace zr

namespace benchsupport {

/// Runs quest 1's battle scene in the harness and steps it to play; the battle manager, or null (with a
/// line on stderr) when play is not reached.
zr::MngGame* startQuestOneBattle(SampleContent& content, engine::Harness& harness);

/// Keeps the battle in play whatever a bench throws at it: the hero out of reach of one volley, the planet full.
void keepInPlay(zr::MngGame* mng);

/// The sample content's enemy record 1, as the quest's enemies have it (a bare record when it is missing).
zr::SDataEnemy sampleEnemyRecord();

/// How many listed enemies have HP and are not marked dead.
size_t liveEnemies(zr::MngGame* mng);

}  // namespace benchsupport
