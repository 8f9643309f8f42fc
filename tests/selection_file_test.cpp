// The selection file's reader and the JSON writer that selection files and `show --json` use.
#include "selection/selection_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/byte_stream.h"
#include "platform/file_system.h"
#include "selection/json_writer.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

// Writes `value` through the writer, member by member.
void Write(JsonWriter& json, const nlohmann::ordered_json& value) {
  if (value.is_object()) {
    json.BeginObject();
    for (const auto& [key, member] : value.items()) {
      json.Key(key);
      Write(json, member);
    }
    json.EndObject();
  } else if (value.is_array()) {
    json.BeginArray();
    for (const auto& element : value) Write(json, element);
    json.EndArray();
  } else if (value.is_string()) {
    json.String(value.get<std::string>());
  } else if (value.is_boolean()) {
    json.Bool(value.get<bool>());
  } else {
    json.Integer(value.get<long long>());
  }
}

struct JsonCase {
  const char* name;
  const char* document;
};
class JsonWriterTest : public testing::TestWithParam<JsonCase> {};

// Files written before the writer streamed were nlohmann's dump(2); the text stays that, byte for
// byte, so that a selection file does not change when nothing in it did.
TEST_P(JsonWriterTest, WritesWhatDumpWithTwoSpacesWrites) {
  const auto document = nlohmann::ordered_json::parse(GetParam().document);
  MemorySink sink;
  JsonWriter json(sink);
  Write(json, document);
  json.Finish();
  EXPECT_EQ(sink.bytes, document.dump(2) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriterTest,
    testing::Values(
        JsonCase{"empty_lists_and_objects", R"({"a": [], "b": {}, "c": [[], {}]})"},
        JsonCase{"nesting", R"([{"boards": [{"id": "x", "menus": [{"items": [1, true]}]}]}, 2])"},
        JsonCase{"escapes", R"(["quote \" backslash \\ tab \t nl \n cr \r bs \b ff \f",
                              "\u0001\u001f\u007f", "caf\u00e9 \u20ac"])"},
        JsonCase{"scalars", R"({"t": true, "f": false, "n": -12, "big": 9007199254740993})"}),
    test::CaseName());

TEST(JsonWriterTest, HandsTheSinkPiecesNotTheWhole) {
  struct CountingSink : ByteSink {
    void Write(std::string_view bytes) override {
      largest = std::max(largest, bytes.size());
      total += bytes.size();
    }
    std::size_t largest = 0, total = 0;
  } sink;
  JsonWriter json(sink);
  json.BeginArray();
  for (int i = 0; i < 100000; ++i) json.String("an item of a long listing");
  json.EndArray();
  json.Finish();
  EXPECT_GT(sink.total, std::size_t{2} << 20);
  EXPECT_LT(sink.largest, std::size_t{1} << 17);
}

constexpr const char* kHead = R"("format": "trimdeck-selection", "version": 1)";

std::string File(const std::string& members) {
  return "{" + std::string(kHead) + (members.empty() ? "" : ", " + members) + "}";
}

// A menu's mark of remembered checks needs the release alone: it is read from the file's start,
// before its boards, and the start of a file of any size is enough.
TEST(SelectionReaderTest, TheReleaseIsReadFromTheStartAlone) {
  const std::string start =
      R"({"format": "trimdeck-selection", "version": 1, "file": "/p/boards.txt", "release": )"
      R"("4.7.1", "boards": [{"id": "a", "checked": true}, {"id": "b", "che)";
  EXPECT_EQ(ReleaseOfSelectionStart(start), std::optional<std::string>("4.7.1"))
      << "the boards, cut short, are not read";
  EXPECT_EQ(ReleaseOfSelectionStart(R"({"format": "trimdeck-selection", "boards": [)"),
            std::optional<std::string>(""))
      << "an exported selection names no release";
  for (const char* none :
       {R"({"format": "trimdeck-sel)", "[1, 2]", "",
        R"({"format": "trimdeck-selection", "release": 3})",
        R"({"format": "trimdeck-selection", "x": {"release": "1"}, "boards": [])",
        R"({"format": "other", "release": "1", "boards": [])",
        R"({"release": "1", "boards": [])"}) {
    EXPECT_EQ(ReleaseOfSelectionStart(none), std::nullopt) << none;
  }
}

TEST(SelectionReaderTest, ReadsTheFormatInAnyOrderAndPassesOverWhatItDoesNotUse) {
  const SelectionFileContent content = ParseSelectionFile(
      R"({"boards": [{"menus": [{"items": [{"checked": false, "label": "L", "name": "i"}],
                                  "title": {"any": [1, 2, {"deep": null}]}, "name": "m"}],
                      "extra": [[[]]], "checked": true, "name": "N", "id": "b"},
                     {"id": "c", "checked": false, "menus": []}],
          "release": "4.7.1", "version": 1.0, "file": "/x/boards.txt",
          "format": "trimdeck-selection"})");
  EXPECT_EQ(content.release, "4.7.1");
  ASSERT_EQ(content.selection.boards.size(), 2u);
  const SelectedBoard& b = content.selection.boards[0];
  EXPECT_EQ(b.id, "b");
  EXPECT_TRUE(b.checked);
  ASSERT_EQ(b.menus.size(), 1u);
  EXPECT_EQ(b.menus[0].name, "m");
  ASSERT_EQ(b.menus[0].items.size(), 1u);
  EXPECT_EQ(b.menus[0].items[0].name, "i");
  EXPECT_FALSE(b.menus[0].items[0].checked);
  EXPECT_EQ(content.selection.boards[1].id, "c");
  EXPECT_FALSE(content.selection.boards[1].checked);
}

TEST(SelectionReaderTest, AMemberGivenTwiceCountsAsGivenLast) {
  const Selection selection = ParseSelection(File(
      R"("boards": [{"id": "old", "checked": true, "menus": []}],
         "boards": [{"id": "a", "id": "b", "checked": true, "checked": false, "menus": []}])"));
  ASSERT_EQ(selection.boards.size(), 1u);
  EXPECT_EQ(selection.boards[0].id, "b");
  EXPECT_FALSE(selection.boards[0].checked);
}

struct RefusedCase {
  const char* name;
  std::string text;
  const char* says;
};
class SelectionRefusedTest : public testing::TestWithParam<RefusedCase> {};

// Each fault is said alike where the text is parsed and where the file is parsed as it is read.
TEST_P(SelectionRefusedTest, SaysWhatIsWrong) {
  const test::TempDir dir;
  const std::filesystem::path file = dir.path() / "selection.json";
  test::WriteFile(file, GetParam().text);
  DiskFileSystem files;
  for (const bool fromFile : {false, true}) {
    try {
      (void)(fromFile ? ReadSelectionFile(files, file) : ParseSelectionFile(GetParam().text));
      ADD_FAILURE() << "read without an error, from the file: " << fromFile;
    } catch (const SelectionError& error) {
      // The library's own words, after where it stopped, are its to choose.
      EXPECT_TRUE(std::string_view(error.what()).starts_with(GetParam().says))
          << error.what() << ", from the file: " << fromFile;
    }
  }
}

// A file parsed as it is read gives what its text gives, across the reads of its bytes.
TEST(SelectionReaderTest, AFileReadAsItIsParsedGivesWhatItsTextGives) {
  std::string text = R"({"format": "trimdeck-selection", "version": 1, "release": "4.7.1",
                         "boards": [)";
  // Past the reads of a buffer, with names beyond ASCII.
  for (int b = 0; b < 5000; ++b) {
    text += (b > 0 ? ", " : "") + std::string(R"({"id": "b)") + std::to_string(b) +
            R"(", "checked": )" + (b % 3 == 0 ? "false" : "true") +
            R"(, "menus": [{"name": "m", "items": [{"name": "caf\u00e9", "checked": true}]}]})";
  }
  text += "]}";
  const test::TempDir dir;
  test::WriteFile(dir.path() / "selection.json", text);
  DiskFileSystem files;
  const SelectionFileContent read = ReadSelectionFile(files, dir.path() / "selection.json");
  const SelectionFileContent parsed = ParseSelectionFile(text);
  EXPECT_EQ(read.release, "4.7.1");
  ASSERT_EQ(read.selection.boards.size(), 5000u);
  for (std::size_t b = 0; b < parsed.selection.boards.size(); ++b) {
    const SelectedBoard& one = read.selection.boards[b];
    const SelectedBoard& other = parsed.selection.boards[b];
    ASSERT_EQ(one.id, other.id);
    EXPECT_EQ(one.checked, other.checked) << one.id;
    ASSERT_EQ(one.menus.size(), 1u);
    EXPECT_EQ(one.menus[0].items[0].name, "caf\xC3\xA9");
  }
  EXPECT_THROW((void)ReadSelectionFile(files, dir.path() / "missing.json"), SelectionError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionRefusedTest,
    testing::Values(
        RefusedCase{"not_an_object", "[]",
                    "it is not a trimdeck selection file (no \"format\": \"trimdeck-selection\")"},
        RefusedCase{"format_not_text", R"({"format": ["trimdeck-selection"], "boards": []})",
                    "it is not a trimdeck selection file (no \"format\": \"trimdeck-selection\")"},
        // What the file says of itself comes first, wherever it stands and whatever follows.
        RefusedCase{"another_format_with_bad_boards", R"({"boards": [1], "format": "other"})",
                    "it is not a trimdeck selection file (no \"format\": \"trimdeck-selection\")"},
        RefusedCase{"another_version_with_bad_boards",
                    R"({"boards": [1], "format": "trimdeck-selection", "version": 2.5})",
                    "it has format version 2.5, which this trimdeck-cli does not know; it reads "
                    "version 1"},
        RefusedCase{"no_version", R"({"format": "trimdeck-selection", "boards": []})",
                    "the selection has no \"version\""},
        RefusedCase{"version_an_object",
                    R"({"format": "trimdeck-selection", "version": {"v": 1}, "boards": []})",
                    "its format version is not a number"},
        RefusedCase{"no_boards", File(""), "the selection has no \"boards\""},
        RefusedCase{"boards_not_a_list", File(R"("boards": {})"),
                    "the selection: \"boards\" is not a list"},
        RefusedCase{"release_not_text", File(R"("release": 5, "boards": [])"),
                    "the selection: \"release\" is not text"},
        RefusedCase{"board_not_an_object", File(R"("boards": ["b"])"), "a board has no \"id\""},
        RefusedCase{"board_id_not_text",
                    File(R"("boards": [{"id": 1, "checked": true, "menus": []}])"),
                    "a board: \"id\" is not text"},
        RefusedCase{"board_without_menus", File(R"("boards": [{"id": "b", "checked": true}])"),
                    "a board has no \"menus\""},
        RefusedCase{"menu_without_items",
                    File(R"("boards": [{"id": "b", "checked": true, "menus": [{"name": "m"}]}])"),
                    "a menu has no \"items\""},
        RefusedCase{"item_state_not_a_bool",
                    File(R"("boards": [{"id": "b", "checked": true, "menus": [{"name": "m",
                            "items": [{"name": "i", "checked": "yes"}]}]}])"),
                    "an item: \"checked\" is not true or false"},
        // The first fault stands.
        RefusedCase{"two_faults",
                    File(R"("boards": [{"id": "b", "menus": [{"items": []}], "checked": true},
                                       {"id": 2}])"),
                    "a menu has no \"name\""},
        RefusedCase{"deeper_than_the_format",
                    File(R"("boards": [{"id": "b", "checked": true, "x": )" + std::string(20, '[') +
                         std::string(20, ']') + R"(, "menus": []}])"),
                    "it nests lists and objects deeper than a selection file does (16 levels)"},
        RefusedCase{"cut_short", File(R"("boards": [{"id": "b")").substr(0, 60),
                    "it is not JSON that trimdeck can read ([json.exception.parse_error.101] parse "
                    "error at line 1, column 61"}),
    test::CaseName());

}  // namespace
}  // namespace trimdeck
