// The icon files that res/ ships: the Windows .ico with its 13 images and the desktop's PNGs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/test_support.h"

namespace trimdeck {
namespace {

const std::filesystem::path kIcons = std::filesystem::path(TRIMDECK_RES_DIR) / "icons";

std::uint32_t Little(const std::string& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  }
  return value;
}

std::uint32_t Big32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

bool IsPng(const std::string& bytes, std::size_t at) {
  return bytes.compare(at, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// Size and colour depth of an image, read from its own header.
struct ImageFormat {
  std::uint32_t size;
  std::uint32_t bits;
  bool operator==(const ImageFormat&) const = default;
};

ImageFormat PngFormat(const std::string& bytes, std::size_t at) {
  // IHDR: width, height, bit depth, colour type 6 (RGBA) = 32 bits a pixel.
  EXPECT_EQ(bytes.compare(at + 12, 4, "IHDR"), 0);
  EXPECT_EQ(Big32(bytes, at + 16), Big32(bytes, at + 20));
  const unsigned depth = static_cast<unsigned char>(bytes.at(at + 24));
  const unsigned colourType = static_cast<unsigned char>(bytes.at(at + 25));
  return {Big32(bytes, at + 16), colourType == 6 ? depth * 4 : 0};
}

TEST(IconFileTest, TheIcoHoldsThirteenImagesOfTheRightSizesAndDepths) {
  const std::string ico = test::ReadFile(kIcons / "trimdeck.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(Little(ico, 0, 2), 0u);
  EXPECT_EQ(Little(ico, 2, 2), 1u);  // an icon, not a cursor
  const std::uint32_t count = Little(ico, 4, 2);

  std::vector<ImageFormat> found;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const std::uint32_t width = Little(ico, entry, 1) == 0 ? 256 : Little(ico, entry, 1);
    const std::uint32_t bits = Little(ico, entry + 6, 2);
    const std::uint32_t length = Little(ico, entry + 8, 4);
    const std::uint32_t offset = Little(ico, entry + 12, 4);
    ASSERT_LE(std::size_t{offset} + length, ico.size()) << "image " << i;
    EXPECT_EQ(Little(ico, entry + 1, 1), Little(ico, entry, 1)) << "square";
    EXPECT_EQ(Little(ico, entry + 2, 1), bits == 4 ? 16u : 0u) << "palette size";

    ImageFormat own{};
    if (IsPng(ico, offset)) {
      own = PngFormat(ico, offset);
    } else {
      // BITMAPINFOHEADER: the height counts the colour bits and the mask.
      EXPECT_EQ(Little(ico, offset, 4), 40u);
      EXPECT_EQ(Little(ico, offset + 8, 4), 2 * Little(ico, offset + 4, 4));
      own = {Little(ico, offset + 4, 4), Little(ico, offset + 14, 2)};
      const std::uint32_t rowBytes = (own.size * own.bits + 31) / 32 * 4;
      const std::uint32_t maskBytes = (own.size + 31) / 32 * 4;
      const std::uint32_t palette = own.bits <= 8 ? (1u << own.bits) * 4 : 0;
      EXPECT_EQ(length, 40 + palette + (rowBytes + maskBytes) * own.size) << "image " << i;
    }
    EXPECT_EQ(own, (ImageFormat{width, bits})) << "image " << i;
    found.push_back(own);
  }

  std::vector<ImageFormat> expected;
  for (const std::uint32_t size : {16u, 24u, 32u, 48u}) {
    for (const std::uint32_t bits : {4u, 8u, 32u}) expected.push_back({size, bits});
  }
  expected.push_back({256, 32});
  EXPECT_EQ(found, expected);
}

TEST(IconFileTest, EachPngIsTheSizeItsNameSays) {
  for (const std::uint32_t size : {16u, 24u, 32u, 48u, 64u, 128u, 256u}) {
    const std::string png = test::ReadFile(kIcons / ("trimdeck-" + std::to_string(size) + ".png"));
    ASSERT_TRUE(IsPng(png, 0)) << size;
    EXPECT_EQ(PngFormat(png, 0), (ImageFormat{size, 32})) << size;
  }
}

}  // namespace
}  // namespace trimdeck
