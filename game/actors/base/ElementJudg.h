#pragma once
// What an element judgement found out about one hit, for the strong and weak hit effects.

#include <cstdint>
#include <map>

namespace zr {

/// Element numbers (1..12) taking part in an attack or a defence; every value is true.
using ElementMap = std::map<uint32_t, bool>;

/// The result of an element judgement.
struct SCmUtilElementJudg {
    bool strong = false;         ///< some attack element struck with a factor above 1
    bool weak = false;           ///< some attack element struck with a factor below 1
    uint32_t strongElement = 0;  ///< the attack element of the last strong pairing (0 none)
    uint32_t weakElement = 0;    ///< the attack element of the last weak pairing (0 none)
};

}  // namespace zr
