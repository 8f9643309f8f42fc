#pragma once

#include <memory>
#include <string_view>

#include "platform/file_system.h"

namespace trimdeck::test {

// A rewrite that hands its buffers to the real one, which empties, commits, puts back and stamps;
// a test derives from it to fail or to act at a write (WriteThrough) or before the commit.
class WrappedRewrite : public RewriteTarget {
 public:
  explicit WrappedRewrite(std::unique_ptr<RewriteTarget> real) : m_real(std::move(real)) {}
  bool Empty() override { return m_real->Empty(); }
  void Commit() override {
    Flush();
    BeforeCommit();
    m_real->Commit();
  }
  void PutBack(ByteSource& previous) override { m_real->PutBack(previous); }
  FileStamp Stamp() override { return m_real->Stamp(); }

 protected:
  // A whole buffer, or what is left at the commit: it reaches the real file.
  void WriteThrough(const char* bytes, std::size_t count) override {
    m_real->Write(std::string_view(bytes, count));
  }
  virtual void BeforeCommit() {}

 private:
  std::unique_ptr<RewriteTarget> m_real;
};

}  // namespace trimdeck::test
