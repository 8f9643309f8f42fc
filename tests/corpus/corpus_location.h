// Where the tests and benchmarks find the real board files: the folder named by the environment
// variable TRIMDECK_CORPUS_DIR, else by the CMake setting of that name, else ../shared/corpus
// beside the sources, else build/corpus, where `make corpus` fetches them. A clone without any of
// them builds and runs every other test; those that need the files say where they looked.
#ifndef TRIMDECK_TESTS_CORPUS_CORPUS_LOCATION_H
#define TRIMDECK_TESTS_CORPUS_CORPUS_LOCATION_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifndef TRIMDECK_SOURCE_DIR
#error "TRIMDECK_SOURCE_DIR names the folder of the sources"
#endif
#ifndef TRIMDECK_CORPUS_DIR
#define TRIMDECK_CORPUS_DIR ""
#endif

namespace trimdeck::test {

// The folders looked in, in order.
inline std::vector<std::filesystem::path> CorpusCandidates() {
  std::vector<std::filesystem::path> candidates;
  if (const char* named = std::getenv("TRIMDECK_CORPUS_DIR"); named != nullptr && *named != '\0') {
    candidates.emplace_back(named);
  }
  if (const std::string setting = TRIMDECK_CORPUS_DIR; !setting.empty()) {
    candidates.emplace_back(setting);
  }
  const std::filesystem::path sources = TRIMDECK_SOURCE_DIR;
  candidates.push_back((sources / ".." / "shared" / "corpus").lexically_normal());
  candidates.push_back(sources / "build" / "corpus");
  return candidates;
}

// The first candidate that is a folder; none when there is none.
inline const std::optional<std::filesystem::path>& CorpusFolder() {
  static const std::optional<std::filesystem::path> found =
      []() -> std::optional<std::filesystem::path> {
    for (const auto& candidate : CorpusCandidates()) {
      std::error_code error;
      if (std::filesystem::is_directory(candidate, error)) return candidate;
    }
    return std::nullopt;
  }();
  return found;
}

// The one line a test that needs the real files gives when it is skipped.
inline std::string NoCorpusText() {
  std::string text = "no corpus of real board files: looked in ";
  const char* named = std::getenv("TRIMDECK_CORPUS_DIR");
  if (named == nullptr || *named == '\0') text += "$TRIMDECK_CORPUS_DIR (unset), ";
  const auto candidates = CorpusCandidates();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    text += (i == 0 ? "" : ", ") + candidates[i].string();
  }
  return text + "; `make corpus` fetches it into build/corpus";
}

// The folders of the corpus as its manifest, tests/corpus/sources.tsv, lists them, in byte order:
// the same names whether or not the files are there.
inline std::vector<std::string> CorpusManifestFolders() {
  std::vector<std::string> folders;
  std::ifstream manifest(std::filesystem::path(TRIMDECK_SOURCE_DIR) / "tests" / "corpus" /
                         "sources.tsv");
  std::string line;
  while (std::getline(manifest, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("folder\t", 0) == 0) continue;
    folders.push_back(line.substr(0, line.find('\t')));
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

}  // namespace trimdeck::test

#endif  // TRIMDECK_TESTS_CORPUS_CORPUS_LOCATION_H
