#include "cli/command_output.h"

#include <cstdio>
#include <iostream>

namespace trimdeck::cli {
namespace {

class StandardStreams : public CommandOutput {
 public:
  void Out(std::string_view bytes) override {
    // What went to std::cout before stays before this.
    std::cout.flush();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
  void Err(std::string_view bytes) override { std::fwrite(bytes.data(), 1, bytes.size(), stderr); }
};

StandardStreams g_standardStreams;
CommandOutput* g_output = &g_standardStreams;

}  // namespace

CommandOutput& Output() {
  return *g_output;
}

CapturedOutput::CapturedOutput() : m_previous(g_output) {
  g_output = this;
}

CapturedOutput::~CapturedOutput() {
  g_output = m_previous;
}

}  // namespace trimdeck::cli
