// What `trimdeck ARGUMENTS` asks for: the window, or the version or help text without one.

#include "dialog/start_options.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace trimdeck {
namespace {

struct StartCase {
  const char* name;
  std::vector<std::string_view> arguments;
  StartRequest request;
};

class StartRequestTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartRequestTest, IsWhatTheArgumentsAskFor) {
  EXPECT_EQ(StartRequestOf(GetParam().arguments), GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartRequestTest,
    testing::Values(StartCase{"none", {}, StartRequest::Window},
                    StartCase{"a_file", {"boards.txt"}, StartRequest::Window},
                    StartCase{"version", {"--version"}, StartRequest::Version},
                    StartCase{"help", {"--help"}, StartRequest::Help},
                    StartCase{"short_help", {"-h"}, StartRequest::Help},
                    StartCase{"after_qt_options",
                              {"-platform", "offscreen", "--version"},
                              StartRequest::Version},
                    StartCase{"after_a_file", {"boards.txt", "--help"}, StartRequest::Help},
                    StartCase{"a_file_so_named", {"--", "--version"}, StartRequest::Window},
                    StartCase{"not_an_abbreviation", {"--vers"}, StartRequest::Window}),
    [](const testing::TestParamInfo<StartCase>& row) { return row.param.name; });

}  // namespace
}  // namespace trimdeck
