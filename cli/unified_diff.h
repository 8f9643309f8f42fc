#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/byte_stream.h"

namespace trimdeck::cli {

// Writes to `out` the unified diff (three lines of context) from the text that `openBefore` reads
// to the text that `writeAfter` writes to the sink it is given; nothing when the two are equal.
// Lines are compared position by position: a Save changes lines in place and never moves one.
// Lines end at LF; a CR stays part of its line, so a change of line ends shows. Each text is made
// twice, once to find the changed lines and once to print them, so that neither stands in memory:
// a diff of a file at the limits holds only where its changes are.
void WriteUnifiedDiff(const std::function<std::unique_ptr<ByteSource>()>& openBefore,
                      const std::function<void(ByteSink&)>& writeAfter, std::string_view name,
                      ByteSink& out);

}  // namespace trimdeck::cli
