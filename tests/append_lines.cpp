// append_lines FILE COUNT BURST PAUSE_MS: appends COUNT numbered lines "appended.lineN=N" to FILE,
// each with an open, a write and a close of its own, as a program that logs to a file does, in
// bursts of BURST lines with a pause between them, so that some Saves run while it writes and
// some between its bursts. An open that fails (on Windows, while a Save holds the file) is tried
// again.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const long count = std::stol(argv[2]);
  const long burst = std::stol(argv[3]);
  const std::chrono::milliseconds pause(std::stol(argv[4]));
  for (long i = 1; i <= count; ++i) {
    std::FILE* out = nullptr;
    for (long attempt = 0; !out && attempt < 100'000'000; ++attempt)
      out = std::fopen(argv[1], "ab");
    if (!out) return 1;
    const std::string line = "appended.line" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    if (std::fclose(out) != 0 || !written) return 1;
    if (i % burst == 0) std::this_thread::sleep_for(pause);
  }
  return 0;
}
