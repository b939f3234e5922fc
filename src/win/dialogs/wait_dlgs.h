#pragma once
// The dialogs of the actions that make playback wait: TWindowDlg (focus window) and TPixelDlg
// (wait for a pixel colour), with their shared timeout group.
#include "win/dialogs/macro_dlg.h"

namespace tv {

class TimeoutDlg : public TMacroDlg {
 public:
  using TMacroDlg::TMacroDlg;

 protected:
  bool WideFields() const override { return true; }
  // The timeout group's texts decide the height: the dialog ends below it.
  bool HeightFromContent() const override { return true; }
  // The group box "Timeout" with its description (UI text `descriptionTag`), the seconds box
  // between its labels, and the three choices.
  void CreateTimeoutGroup(int descriptionTag);
  // Lays the group out at `top` over the width; returns its bottom.
  int LayoutTimeoutGroup(int left, int top, int right);
  void LoadTimeoutGroup(const TimeoutFields& fields);
  TimeoutFields SaveTimeoutGroup() const;

 private:
  HWND group_ = nullptr, description_ = nullptr, waitLabel_ = nullptr, unitLabel_ = nullptr;
};

class TWindowDlg final : public TimeoutDlg {
 public:
  explicit TWindowDlg(const MacroDlgContext& context)
      : TimeoutDlg(ActionDialogKind::Window, context) {}

 protected:
  void UpdateUI() override {}
  void SaveMacroAction() override;
  void LoadMacroAction() override;
  void CreateFields() override;
  POINT LayoutFields(const RECT& area) override;
  SIZE DesignClientSize() const override { return {464, 486}; }
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  WindowFields fields_;  // keeps the executable name, which the dialog does not show
  HWND titleLabel_ = nullptr, classLabel_ = nullptr, xLabel_ = nullptr, yLabel_ = nullptr;
  HWND widthLabel_ = nullptr, heightLabel_ = nullptr, colorLabel_ = nullptr;
};

class TPixelDlg final : public TimeoutDlg {
 public:
  explicit TPixelDlg(const MacroDlgContext& context);
  ~TPixelDlg() override;

 protected:
  void UpdateUI() override;
  void SaveMacroAction() override;
  void LoadMacroAction() override;
  void CreateFields() override;
  POINT LayoutFields(const RECT& area) override;
  SIZE DesignClientSize() const override { return {472, 364}; }
  bool WideFields() const override { return false; }
  void FormShow() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void CaptureOn();
  void CaptureOff();
  void Pick(POINT pt);
  void TimerTick();
  void SetCurColor(uint32_t color);
  void ColorFromEdit();
  void HotkeyLinkClicked();

  HDC screen_ = nullptr;
  uint32_t fCurColor = 0;
  POINT LastPt{-100000, -100000};
  bool pointerInside_ = false;
  HWND group_ = nullptr, xLabel_ = nullptr, yLabel_ = nullptr, colorLabel_ = nullptr;
};

}  // namespace tv
