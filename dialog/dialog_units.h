#pragma once

namespace trimdeck {

// A rectangle of a dialog template, in dialog units.
struct DialogRect {
  int x, y, width, height;
};

// A rectangle on the screen, in pixels.
struct PixelRect {
  int x, y, width, height;
  bool operator==(const PixelRect&) const = default;
};

// The dialog font's measures that dialog units are based on: the average width of its
// characters (of the 52 letters of the Latin alphabet) and the height of a line, in pixels.
struct DialogBaseUnits {
  int averageCharWidth;
  int charHeight;
};

// The average width, rounded to the nearest pixel, of 52 letters that measure `lettersWidth`.
[[nodiscard]] int AverageCharWidth(int lettersWidth);

// A horizontal dialog unit is a quarter of the average character width and a vertical one an
// eighth of the character height; results are rounded to the nearest pixel.
[[nodiscard]] PixelRect ToPixels(DialogRect rect, DialogBaseUnits units);

}  // namespace trimdeck
