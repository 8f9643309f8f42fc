#pragma once

#include <string>
#include <vector>

#include "dialog/login_run.h"

namespace trimdeck::test {

// The run at login without the user's desktop: on or off as the test sets it, every change kept,
// and a Set that fails when `failure` says why. Offered already unless the test says otherwise,
// so that no other test meets the question.
class RecordingLoginRun : public LoginRun {
 public:
  bool IsOn() override { return on; }
  std::string Set(bool value) override {
    changes.push_back(value);
    if (failure.empty()) on = value;
    return failure;
  }
  bool WasOffered() override { return offered; }
  void SetOffered() override { offered = true; }
  bool on = false;
  bool offered = true;
  std::string failure;
  std::vector<bool> changes;
};

}  // namespace trimdeck::test
