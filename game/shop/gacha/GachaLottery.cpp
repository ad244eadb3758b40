#include "game/shop/gacha/GachaLottery.h"

#include <algorithm>

#include "game/data/records/CmUtil.h"
#include "game/data/save/Playdata.h"

namespace zr {

uint32_t gachaRarityOf(float f) {
    if (f < 5.0f) return 3;
    if (f >= 5.0f && f < 25.0f) return 2;
    return 1;
}

std::array<uint32_t, 3> gachaRarityOrder(uint32_t rolled) {
    if (rolled == 3) return {3, 1, 2};
    if (rolled == 2) return {2, 3, 1};
    return {1, 2, 3};
}

std::vector<uint32_t> gachaCandidates(const std::vector<uint32_t>& drawList, uint32_t rarity,
                                      const std::vector<uint32_t>& drawnSoFar) {
    std::vector<uint32_t> out;
    for (uint32_t no : drawList) {
        const SDataParts* record = CmUtil::getIns()->getDataParts(no);
        if (!record || record->rare != rarity) continue;
        // A twelve-part draw grants its copies after the lotteries: the ones drawn so far already count, so
        // the result never shows a copy past the twelfth that would be lost.
        const auto pending = static_cast<uint32_t>(std::count(drawnSoFar.begin(), drawnSoFar.end(), no));
        if (Playdata::getIns()->getParts(no) + pending <= 11) out.push_back(no);
    }
    return out;
}

}  // namespace zr
