#include "platform/text.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace trimdeck {
namespace {

TEST(TextTest, EveryByteComesBackAsItself) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::u16string text = FromBytes(all);
  ASSERT_EQ(text.size(), 256u);
  EXPECT_EQ(text[0xE9], u'\u00E9');
  EXPECT_EQ(ToBytes(text), all);
}

TEST(TextTest, CharactersAboveLatin1BecomeQuestionMarks) {
  EXPECT_EQ(ToBytes(u"a\u20ACb"), "a?b");
}

// Text made here goes into a list as file characters and is shown decoded again, unchanged.
TEST(TextTest, EncodedTextIsDecodedBackToItself) {
  for (const std::u16string& text :
       {std::u16string(u"Arduino AVR Boards 1.8.6"),
        std::u16string(u"DxCore \u2014 trimmed, Caf\u00E9"), std::u16string(u"\U0001F600 emoji")}) {
    EXPECT_TRUE(IsValidUtf8(ToBytes(EncodedText(text))));
    EXPECT_EQ(DecodedText(EncodedText(text)), text);
  }
  EXPECT_EQ(ToBytes(EncodedText(u"\u2014")), "\xE2\x80\x94");
  EXPECT_EQ(DecodedText(EncodedText(std::u16string(1, u'\xD800'))), u"\uFFFD");
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::string shown;
};

class Utf8OrLatin1Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8OrLatin1Test, GivesValidUtf8) {
  EXPECT_EQ(Utf8OrLatin1(GetParam().bytes), GetParam().shown);
  EXPECT_TRUE(IsValidUtf8(Utf8OrLatin1(GetParam().bytes)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8OrLatin1Test,
    testing::Values(Utf8Case{"ascii", "Arduino Uno", "Arduino Uno"},
                    Utf8Case{"utf8_kept", "Arduino Y\xC3\xBAn", "Arduino Y\xC3\xBAn"},
                    Utf8Case{"four_byte_kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                    Utf8Case{"latin1_byte", "Caf\xE9", "Caf\xC3\xA9"},
                    Utf8Case{"truncated_sequence", "\xC3", "\xC3\x83"},
                    Utf8Case{"overlong_slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
                    Utf8Case{"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
                    Utf8Case{"above_max", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"}),
    test::CaseName());

}  // namespace
}  // namespace trimdeck
