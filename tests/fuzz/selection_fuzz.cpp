// The selection file's reader on any bytes: it answers a selection or says why it cannot
// (SelectionError), and never throws anything else, crashes or recurses without end, however deep
// the input nests; a file parsed as it is read gives what its text gives, or the same refusal.
#include <cstdint>
#include <string>

#include "selection/selection_file.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/memory_file_system.h"

using namespace trimdeck;

namespace {

// The boards read, or the reason they cannot be, as one text to compare.
std::string Outcome(const std::string& text, bool fromFile) {
  try {
    SelectionFileContent content;
    if (fromFile) {
      fuzz::MemoryFileSystem files;
      files.files["selection.json"] = text;
      content = ReadSelectionFile(files, "selection.json");
    } else {
      content = ParseSelectionFile(text);
    }
    std::string said = "release " + content.release + "\n";
    for (const SelectedBoard& board : content.selection.boards) {
      if (board.id.size() > text.size()) fuzz::Fail("a board id longer than the file");
      said += board.id + (board.checked ? " checked " : " unchecked ") +
              std::to_string(board.menus.size()) + "\n";
    }
    return said;
  } catch (const SelectionError& error) {
    return std::string("refused: ") + error.what();  // with the reason
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (Outcome(text, false) != Outcome(text, true)) {
    fuzz::Fail("the file read as it is parsed and its text give different selections");
  }
  return 0;
}
