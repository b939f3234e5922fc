#pragma once
// The system's hotkey registration for tests: logs "+code" and "-code"; combinations another
// program holds are refused.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "hotkeys/global_hotkeys.h"

namespace tv::testing {

struct FakeRegistrar final : HotkeyRegistrar {
  std::vector<std::string> calls;
  std::set<uint16_t> heldElsewhere;  // combinations another program holds
  bool RegisterHotkeyCode(uint16_t code) override {
    calls.push_back("+" + std::to_string(code));
    return !heldElsewhere.count(code);
  }
  void UnregisterHotkeyCode(uint16_t code) override { calls.push_back("-" + std::to_string(code)); }
};

}  // namespace tv::testing
