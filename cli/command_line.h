#pragma once

namespace trimdeck::cli {

// Parses the arguments (as text: UTF-8 on Windows, bytes elsewhere), runs the command, and
// answers the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace trimdeck::cli
