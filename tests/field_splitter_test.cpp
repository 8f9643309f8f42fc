#include "catalogue/field_splitter.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace trimdeck {
namespace {

struct SplitCase {
  const char* name;
  std::u16string text;
  const char16_t* delimiter;
  std::vector<std::u16string> fields;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
  *out << c.name;
}

class SplitFieldsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTest, CutsAsQuotingAllows) {
  const SplitCase& c = GetParam();
  std::vector<std::u16string> fields = {u"left over", u"from before"};
  const std::u16string original = c.text;
  SplitFields(c.text, fields, c.delimiter);
  EXPECT_EQ(fields, c.fields);
  EXPECT_EQ(c.text, original);
}

const std::u16string kDelim(1, kDelimiterMark);
const std::u16string kDouble(1, kDoubleQuoteMark);
const std::u16string kSingle(1, kSingleQuoteMark);

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFieldsTest,
    testing::Values(
        // Plain cutting: one field more than delimiters; empty fields are kept.
        SplitCase{"three_parts", u"a.b.c", u".", {u"a", u"b", u"c"}},
        SplitCase{"empty_fields_kept", u"a..b.", u".", {u"a", u"", u"b", u""}},
        SplitCase{"empty_text", u"", u"=", {u""}},
        SplitCase{"no_delimiter", u"abc", u"=", {u"abc"}},
        SplitCase{"no_delimiter_quotes_removed", u"a\"b\"c", u"=", {u"abc"}},
        SplitCase{"leading_delimiter", u"=x", u"=", {u"", u"x"}},
        // A delimiter inside a closed stretch does not cut; the stretch's quotes go.
        SplitCase{"double_quoted_delimiter", u"x=\"a=b\"", u"=", {u"x", u"a=b"}},
        SplitCase{"single_quoted_delimiter", u"x='a=b'", u"=", {u"x", u"a=b"}},
        // A stretch left open: every delimiter cuts, every quote stays.
        SplitCase{"open_double_quote", u"x=\"a=b", u"=", {u"x", u"\"a", u"b"}},
        SplitCase{"open_apostrophe", u"it's=1", u"=", {u"it's", u"1"}},
        // A quote of the other kind inside a stretch is an ordinary character.
        SplitCase{"apostrophe_in_double_quotes", u"x=\"it's=1\"", u"=", {u"x", u"it's=1"}},
        SplitCase{"double_quote_in_single_quotes", u"k='\"b'", u"=", {u"k", u"\"b"}},
        SplitCase{"quotes_inside_a_word", u"a\"b\"c", u".", {u"abc"}},
        SplitCase{"empty_stretch_vanishes", u"a''b=c", u"=", {u"ab", u"c"}},
        // A stretch protects only against the delimiter of the split that removes it.
        SplitCase{"stretch_protects_one_split", u"\"a.b\".name=x", u"=", {u"a.b.name", u"x"}},
        // Mark characters in the text are taken for marks.
        SplitCase{"marks_in_text_closed",
                  u"a" + kDelim + u"b=c" + kDouble + kSingle,
                  u"=",
                  {u"a=b", u"c"}},
        SplitCase{"marks_in_text_open",
                  u"\"a" + kDelim + u"b" + kDouble + kSingle,
                  u"=",
                  {u"\"a", u"b\"'"}}),
    test::CaseName());

TEST(SplitFieldsTest, SecondSplitOfAProtectedKeyCutsAtEveryDot) {
  std::vector<std::u16string> fields;
  SplitFields(u"\"a.b\".name=x", fields, u"=");
  std::vector<std::u16string> parts;
  SplitFields(fields[0], parts, u".");
  EXPECT_EQ(parts, (std::vector<std::u16string>{u"a", u"b", u"name"}));
}

}  // namespace
}  // namespace trimdeck
