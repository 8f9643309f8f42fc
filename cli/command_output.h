#pragma once

#include <string>
#include <string_view>

namespace trimdeck::cli {

// Where the lines of a command go: standard output and standard error, or, for a run at login,
// which writes nothing to a terminal, text kept for its log.
class CommandOutput {
 public:
  virtual ~CommandOutput() = default;
  virtual void Out(std::string_view bytes) = 0;
  virtual void Err(std::string_view bytes) = 0;
};

// The output of the commands now: standard output and standard error unless a CapturedOutput
// stands.
[[nodiscard]] CommandOutput& Output();

// Keeps what the commands print while it stands, in place of standard output and error.
class CapturedOutput : public CommandOutput {
 public:
  CapturedOutput();
  ~CapturedOutput() override;
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  void Out(std::string_view bytes) override { out += bytes; }
  void Err(std::string_view bytes) override { err += bytes; }

  std::string out, err;

 private:
  CommandOutput* m_previous;
};

}  // namespace trimdeck::cli
