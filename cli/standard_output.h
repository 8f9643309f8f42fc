#pragma once

#include <iostream>
#include <string_view>

#include "platform/byte_stream.h"

namespace trimdeck::cli {

// Standard output as a sink for what a command writes as it goes. Its failures show where every
// command checks its output, at its end.
class StandardOutput : public ByteSink {
 public:
  void Write(std::string_view bytes) override {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

}  // namespace trimdeck::cli
