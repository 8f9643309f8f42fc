#include "dialog/dialog_units.h"

#include <cstdint>

namespace trimdeck {
namespace {

// value * numerator / denominator, rounded half away from zero.
int ScaleRounded(int value, int numerator, int denominator) {
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  const std::int64_t half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace

int AverageCharWidth(int lettersWidth) {
  return (lettersWidth / 26 + 1) / 2;
}

PixelRect ToPixels(DialogRect rect, DialogBaseUnits units) {
  return {ScaleRounded(rect.x, units.averageCharWidth, 4),
          ScaleRounded(rect.y, units.charHeight, 8),
          ScaleRounded(rect.width, units.averageCharWidth, 4),
          ScaleRounded(rect.height, units.charHeight, 8)};
}

}  // namespace trimdeck
