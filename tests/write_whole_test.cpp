// A file written whole as its content is made: a selection of millions of items never stands in
// memory, and still the file is the old one or the new one, never a part.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/file_system.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteWholeTest, ContentWrittenInPiecesReplacesTheFileWhole) {
  test::TempDir dir;
  const auto file = dir / "sel.json";
  test::WriteFile(file, "old");
  std::string expected;
  DiskFileSystem files;
  ASSERT_TRUE(files.WriteWhole(file, [&](ByteSink& sink) {
    for (int i = 0; i < 20000; ++i) {
      const std::string piece = "piece " + std::to_string(i) + " of a long content\n";
      sink.Write(piece);
      expected += piece;
    }
  }));
  EXPECT_EQ(test::ReadFile(file), expected);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"sel.json"});
}

TEST(WriteWholeTest, AWriterThatStopsHalfwayLeavesTheOldFileAndNothingBesideIt) {
  test::TempDir dir;
  const auto file = dir / "sel.json";
  test::WriteFile(file, "old");
  DiskFileSystem files;
  EXPECT_THROW((void)files.WriteWhole(file,
                                      [](ByteSink& sink) {
                                        sink.Write(std::string(1 << 20, 'x'));
                                        throw std::runtime_error("the listing failed");
                                      }),
               std::runtime_error);
  EXPECT_EQ(test::ReadFile(file), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"sel.json"});
}

}  // namespace
}  // namespace trimdeck
