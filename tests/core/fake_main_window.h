/*
 * Records each request the core makes of its main window: most calls only bump a counter or store
 * their argument. The fields that answer queries, visible and minimized, change only when the test
 * sets them, so MinimizeApplication and ShowMainWindow just count. ShowMessage stores every
 * message and returns nextMessageResult, so a test picks the answer to a box before the code under
 * test asks.
 */
#pragma once
// A main window that records what the logic asked of it.
#include <map>
#include <string>
#include <vector>

#include "platform/main_window_port.h"

namespace tv::testing {

class FakeMainWindow : public MainWindowPort {
 public:
  // True from StartDelayTimer until StopDelayTimer; delayTimerStarts counts every start, restarts
  // while running included.
  bool delayTimerRunning = false;
  int delayTimerStarts = 0;
  std::vector<uint32_t> postedForwardCommands;
  std::u16string caption;
  int commandStateChanges = 0;
  bool visible = true;
  bool minimized = false;
  int minimizeRequests = 0;
  int showRequests = 0;
  int bringToFrontRequests = 0;
  int closeRequests = 0;
  struct Message {
    std::u16string text, caption;
    uint32_t flags;
  };
  std::vector<Message> messages;
  int nextMessageResult = 1;

  void StartDelayTimer() override {
    delayTimerRunning = true;
    ++delayTimerStarts;
  }
  void StopDelayTimer() override { delayTimerRunning = false; }
  void PostForwardCommand(uint32_t code) override { postedForwardCommands.push_back(code); }
  void SetCaption(const std::u16string& c) override { caption = c; }
  void CommandStatesChanged() override { ++commandStateChanges; }
  std::map<int, std::u16string> statusTexts;
  // Keeps only the latest text for each panel.
  void SetStatusText(int panel, const std::u16string& text) override { statusTexts[panel] = text; }
  bool IsMainWindowVisible() override { return visible; }
  bool IsMainWindowMinimized() override { return minimized; }
  void MinimizeApplication() override { ++minimizeRequests; }
  void ShowMainWindow() override { ++showRequests; }
  void BringToFrontAndFocusTree() override { ++bringToFrontRequests; }
  void CloseMainWindow() override { ++closeRequests; }
  int ShowMessage(const std::u16string& text, const std::u16string& cap, uint32_t flags) override {
    messages.push_back({text, cap, flags});
    return nextMessageResult;
  }
};

}  // namespace tv::testing
