// The selection file's reader on any bytes: it answers a selection or says why it cannot
// (SelectionError), and never throws anything else, crashes or recurses without end, however deep
// the input nests.
#include <cstdint>
#include <string>

#include "selection/selection_file.h"
#include "tests/fuzz/fuzz_checks.h"

using namespace trimdeck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const SelectionFileContent content = ParseSelectionFile(text);
    for (const SelectedBoard& board : content.selection.boards) {
      if (board.id.size() > text.size()) fuzz::Fail("a board id longer than the file");
    }
  } catch (const SelectionError&) {
    // refused, with the reason
  }
  return 0;
}
