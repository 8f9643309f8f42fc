#pragma once

#include <exception>
#include <new>
#include <string_view>

#include "platform/errors.h"
#include "platform/message_sink.h"
#include "platform/text.h"

// What happens at the end of a handler (a window's handler of a user action, or a command of the
// command line) when a failure leaves it: the one policy of the whole program.
namespace trimdeck {

inline constexpr std::u16string_view kOutOfMemory = u"Out of memory";

// Runs `body`. A failure that leaves it (a platform error such as a failed read or write, an
// invalid argument, or anything else) is shown to `messages` as an error, with the line of the
// file it is about where it names one, and the caller goes on: what was done stays done. Answers
// whether the body ran to its end.
template <typename Body>
bool RunToEndOfHandler(MessageSink& messages, Body&& body) {
  try {
    body();
    return true;
  } catch (const std::bad_alloc&) {
    messages.Show(kOutOfMemory, MessageKind::Error);
  } catch (const std::exception& error) {
    messages.ShowAt(LineOf(error), FromBytes(error.what()), MessageKind::Error);
  }
  return false;
}

}  // namespace trimdeck
