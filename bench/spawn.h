#pragma once

#include <string>
#include <utility>
#include <vector>

namespace trimdeck::bench {

// Runs a command to its end, its output and errors going nowhere, as when a script runs it, with
// `environment` added to this process's; its exit status, or -1. `peakKiB` receives its peak
// resident memory.
int Spawn(std::vector<std::string> args, long* peakKiB = nullptr,
          const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace trimdeck::bench
