#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/byte_stream.h"

namespace trimdeck::cli {

// Writes to `out` the unified diff (three lines of context) from the text that `open` gives to the
// text that `rewrite` writes to its sink as it reads that source; nothing when the two are equal.
// Lines are compared position by position: a Save changes lines in place and never moves one.
// Lines end at LF; a CR stays part of its line, so a change of line ends shows. The text is opened
// and rewritten twice, once to find the changed lines and once to print them, so that neither text
// stands in memory: a diff of a file at the limits holds only where its changes are.
void WriteUnifiedDiff(const std::function<std::unique_ptr<ByteSource>()>& open,
                      const std::function<void(ByteSource&, ByteSink&)>& rewrite,
                      std::string_view name, ByteSink& out);

}  // namespace trimdeck::cli
