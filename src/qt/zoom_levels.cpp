/*
 * Maps browser text zoom levels to engine zoom factors through a five-entry table, and maps a
 * factor back to its nearest level.
 */
#include "zoom_levels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace folivra {
namespace {
constexpr std::array<double, 5> kFactors{0.8, 0.9, 1.0, 1.2, 1.4};
}

double ZoomFactorForLevel(std::int32_t level) {
    return kFactors[static_cast<std::size_t>(std::clamp(level, kLowestTextZoom, kHighestTextZoom))];
}

std::int32_t LevelForZoomFactor(double factor) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < kFactors.size(); ++i) {
        // The comparison is strict, so on a tie the lower level wins.
        if (std::abs(kFactors[i] - factor) < std::abs(kFactors[best] - factor)) {
            best = i;
        }
    }
    return static_cast<std::int32_t>(best);
}

}  // namespace folivra
