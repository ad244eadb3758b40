#pragma once
// The parts draw's chances, apart from any scene: the rarity a roll of 0..100 gives, the order in which the
// rarities are tried when one has nothing left, and the uniform lottery over the candidates of a rarity.

#include <array>
#include <cstdint>
#include <vector>

namespace zr {

/// The rarity of a roll f of 0..100: 3 below 5, 2 below 25, else 1 (also for a value that compares with neither).
uint32_t gachaRarityOf(float f);
/// The rarities tried for a rolled rarity, in order: one higher each time, 3 followed by 1.
std::array<uint32_t, 3> gachaRarityOrder(uint32_t rolled);
/// The parts of the draw list of the given rarity still owned fewer than 12 times, counting the copies already
/// drawn but not yet granted, in list order (a part listed twice is there twice).
std::vector<uint32_t> gachaCandidates(const std::vector<uint32_t>& drawList, uint32_t rarity,
                                      const std::vector<uint32_t>& drawnSoFar = {});

}  // namespace zr
