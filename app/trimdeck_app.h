#pragma once

#include <filesystem>
#include <optional>

namespace trimdeck {

// The application: prepares the user interface, runs the main dialog, and ends with it.
class CtrimdeckApp {
 public:
  CtrimdeckApp() = default;

  // The program's work, called once by main: makes the Qt application of the process and runs
  // InitInstance. Answers the process's exit code.
  int Run(int argc, char** argv);

  // Names the application, runs the main dialog modally (with `file` loaded first, where one is
  // given) and, when it has ended, answers false: there is nothing left to do.
  bool InitInstance(const std::optional<std::filesystem::path>& file = std::nullopt);
};

extern CtrimdeckApp theApp;

}  // namespace trimdeck
