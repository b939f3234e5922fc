#pragma once
// What the main window's logic asks of the real window. The Win32 main window implements it;
// tests use a fake that records the requests.
#include <cstdint>
#include <string>

namespace tv {

// Message box flags and results use the Windows values.
namespace mb {
inline constexpr uint32_t kOk = 0x0;
inline constexpr uint32_t kYesNo = 0x4;
inline constexpr uint32_t kIconError = 0x10;
inline constexpr uint32_t kIconQuestion = 0x20;
inline constexpr uint32_t kIconWarning = 0x30;
inline constexpr uint32_t kIconInformation = 0x40;
inline constexpr uint32_t kSystemModal = 0x1000;
inline constexpr uint32_t kTaskModal = 0x2000;
inline constexpr uint32_t kSetForeground = 0x10000;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
}  // namespace mb

class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;

  virtual void StartDelayTimer() = 0;  // 500 ms, one shot
  virtual void StopDelayTimer() = 0;
  virtual void PostForwardCommand(uint32_t code) = 0;  // WM_FORWARDCMD to itself

  virtual void SetCaption(const std::u16string& caption) = 0;
  virtual void CommandStatesChanged() = 0;  // menus/ribbon show the new command states
  // The text of a status bar panel (0 row counts, 1 state, 2 playing time, 3 duration).
  virtual void SetStatusText(int /*panel*/, const std::u16string& /*text*/) {}

  virtual bool IsMainWindowVisible() = 0;
  virtual bool IsMainWindowMinimized() = 0;  // minimized or hidden in the tray
  virtual void MinimizeApplication() = 0;
  virtual void ShowMainWindow() = 0;  // shown if minimized or never shown
  virtual void BringToFrontAndFocusTree() = 0;
  virtual void CloseMainWindow() = 0;

  virtual int ShowMessage(const std::u16string& text, const std::u16string& caption,
                          uint32_t flags) = 0;
};

}  // namespace tv
