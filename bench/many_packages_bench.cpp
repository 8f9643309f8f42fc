// A home of many packages (1,000, 16,000 and 100,000, each a boards.txt of one board): what
// finding them costs `trimdeck-cli list --names`, which a shell's completion runs, and the
// window's start, which finds them on another thread while its start page stays usable.
//
//   make bench    (or build/bench/trimdeck_bench --benchmark_filter=ManyPackages)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/home_of_packages.h"
#include "bench/spawn.h"

namespace trimdeck {
namespace {

using bench::HomeOfPackages;
using bench::PackageFiles;
using bench::Spawn;

// `list --names` in the home: each VENDOR:ARCH and VENDOR:ARCH@RELEASE once.
void BM_ListNamesOfManyPackages(benchmark::State& state) {
  const HomeOfPackages home(static_cast<int>(state.range(0)), PackageFiles::Tiny);
  const std::vector<std::string> list{TRIMDECK_CLI, "list", "--names"};
  long peakKiB = 0;
  std::chrono::steady_clock::duration took{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (Spawn(list, &peakKiB) != 0) {
      state.SkipWithError("list --names failed");
      return;
    }
    took += std::chrono::steady_clock::now() - start;
  }
  // Flat where the cost grows as the packages do.
  state.counters["us_per_package"] = std::chrono::duration<double, std::micro>(took).count() /
                                     static_cast<double>(state.iterations() * state.range(0));
  state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}
BENCHMARK(BM_ListNamesOfManyPackages)
    ->Arg(1000)
    ->Arg(16000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

#ifdef TRIMDECK_WINDOW_START_FREEZE
// The window's start, headless, in the home: the longest time that its thread was held up (the
// window's making and showing included, which a home of no package takes too), and when the start
// page showed the packages found; the mean of the iterations.
void BM_WindowStartWithManyPackages(benchmark::State& state) {
  const HomeOfPackages home(static_cast<int>(state.range(0)), PackageFiles::Tiny);
  const std::filesystem::path output = home.folder() / "freeze.txt";
  const std::vector<std::pair<std::string, std::string>> headless{{"QT_QPA_PLATFORM", "offscreen"}};
  double freeze = 0, rows = 0, longestFreeze = 0;
  for (auto _ : state) {
    long freezeMs = -1, rowsMs = -1, rowCount = -1;
    if (Spawn({TRIMDECK_WINDOW_START_FREEZE, output.string()}, nullptr, headless) != 0 ||
        !(std::ifstream(output) >> freezeMs >> rowsMs >> rowCount) ||
        rowCount != state.range(0) + 1) {
      state.SkipWithError("the window's start failed, or its start page misses packages");
      return;
    }
    freeze += static_cast<double>(freezeMs);
    rows += static_cast<double>(rowsMs);
    longestFreeze = std::max(longestFreeze, static_cast<double>(freezeMs));
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["freeze_ms"] = freeze / iterations;
  state.counters["longest_freeze_ms"] = longestFreeze;
  state.counters["rows_ms"] = rows / iterations;
}
BENCHMARK(BM_WindowStartWithManyPackages)
    ->Arg(1000)
    ->Arg(16000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The File menu of the window's start page, headless, in the home: the longest time that the
// window's thread was held up while the menu, which lists the installed packages, opened (twice:
// the first and a later opening), the mean of the iterations.
void BM_FileMenuWithManyPackages(benchmark::State& state) {
  const HomeOfPackages home(static_cast<int>(state.range(0)), PackageFiles::Tiny);
  const std::filesystem::path output = home.folder() / "freeze.txt";
  const std::vector<std::pair<std::string, std::string>> headless{{"QT_QPA_PLATFORM", "offscreen"}};
  double menu = 0, longestMenu = 0;
  for (auto _ : state) {
    long freezeMs = -1, rowsMs = -1, rowCount = -1, menuMs = -1;
    if (Spawn({TRIMDECK_WINDOW_START_FREEZE, output.string(), "--file-menu"}, nullptr, headless) !=
            0 ||
        !(std::ifstream(output) >> freezeMs >> rowsMs >> rowCount >> menuMs)) {
      state.SkipWithError("the window's start or its File menu failed");
      return;
    }
    menu += static_cast<double>(menuMs);
    longestMenu = std::max(longestMenu, static_cast<double>(menuMs));
  }
  state.counters["menu_freeze_ms"] = menu / static_cast<double>(state.iterations());
  state.counters["longest_menu_freeze_ms"] = longestMenu;
}
BENCHMARK(BM_FileMenuWithManyPackages)
    ->Arg(1000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
#endif

}  // namespace
}  // namespace trimdeck
