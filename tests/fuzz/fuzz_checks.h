#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/message_sink.h"

namespace trimdeck::fuzz {

// Stops the run at a broken invariant, saying which.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Counts reports; a fuzz input can make a load report thousands of times.
class CountingSink : public MessageSink {
 public:
  using MessageSink::Show;
  void Show(std::u16string_view, MessageKind) override { ++count; }
  std::size_t count = 0;
};

}  // namespace trimdeck::fuzz
