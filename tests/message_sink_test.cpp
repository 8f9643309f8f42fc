#include "platform/message_sink.h"

#include <gtest/gtest.h>

namespace trimdeck {
namespace {

TEST(OncePerTextMessageSinkTest, EachTextOnceInTheOrderOfItsFirstReportUntilReset) {
  RecordingMessageSink shown;
  OncePerTextMessageSink once(shown);
  once.Show(u"Data error");
  once.Show(u"Too many board data");
  once.Show(u"Data error");
  once.Show(u"Saved", MessageKind::Information);
  once.Show(u"Too many board data");
  EXPECT_EQ(shown.messages, (std::vector<Message>{{u"Data error", MessageKind::Warning},
                                                  {u"Too many board data", MessageKind::Warning},
                                                  {u"Saved", MessageKind::Information}}));
  once.Reset();
  once.Show(u"Data error");
  EXPECT_EQ(shown.messages.size(), 4u);
}

}  // namespace
}  // namespace trimdeck
