#pragma once
// Pixel probes of render tests: colours compared channel by channel within a tolerance, because the
// software rasteriser rounds edges and blends by a level or two.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/math/Color.h"

namespace testsupport {

/// Success when every colour channel of got lies within tolerance of want (alpha is not compared).
inline ::testing::AssertionResult near(engine::Color4B got, engine::Color4B want, int tolerance = 10) {
    const int d[3] = {got.r - want.r, got.g - want.g, got.b - want.b};
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                                 << ") want (" << int(want.r) << "," << int(want.g) << ","
                                                 << int(want.b) << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
