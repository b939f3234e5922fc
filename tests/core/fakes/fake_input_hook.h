#pragma once
// The input hook for tests: notes how often it went on and off and what it held back, in a log
// of its own or in the log of the host it stands beside (so that tests see the order of both).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input_hook.h"

namespace tv::testing {

class FakeInputHook final : public InputHook {
 public:
  FakeInputHook() : log_(&ownLog_) {}
  explicit FakeInputHook(std::vector<std::string>& log) : log_(&log) {}
  FakeInputHook(const FakeInputHook&) = delete;
  FakeInputHook& operator=(const FakeInputHook&) = delete;

  bool works = true;  // false: HookOn fails, as when the hook library refuses
  bool on = false;
  int ons = 0;
  int offs = 0;
  uint32_t lost = 0;  // reported while on

  bool HookOn() override {
    ++ons;
    log_->push_back("hook on");
    on = works;
    return on;
  }
  void HookOff() override {
    ++offs;
    log_->push_back("hook off");
    on = false;
  }
  void DoBlockKeys(bool b) override { log_->push_back(b ? "block keys" : "unblock keys"); }
  void DoBlockMouseKeys(bool b) override { log_->push_back(b ? "block mouse" : "unblock mouse"); }
  uint32_t LostHookMessages() override { return on ? lost : 0; }

 private:
  std::vector<std::string> ownLog_;
  std::vector<std::string>* log_;
};

}  // namespace tv::testing
