#pragma once

#include <string_view>

#include "cli/command_output.h"
#include "platform/byte_stream.h"

namespace trimdeck::cli {

// Standard output (or what stands for it, Output()) as a sink for what a command writes as it
// goes. Its failures show where every command checks its output, at its end.
class StandardOutput : public ByteSink {
 public:
  void Write(std::string_view bytes) override { Output().Out(bytes); }
};

}  // namespace trimdeck::cli
