#pragma once

#include <cstdint>

// The browser's text zoom levels 0 (smallest) to 4 (largest), 2 being the normal size, and the
// engine's zoom factor that stands for each.
namespace folivra {

inline constexpr std::int32_t kLowestTextZoom = 0;
inline constexpr std::int32_t kHighestTextZoom = 4;

double ZoomFactorForLevel(std::int32_t level);   // clamps to the range
std::int32_t LevelForZoomFactor(double factor);  // the nearest level

}  // namespace folivra
