/*
 * Declares the input action dialogs. Each is a TMacroDlg subclass that supplies its fields through
 * CreateFields and LayoutFields and moves values between those fields and the action in
 * LoadMacroAction and SaveMacroAction. The mouse button and mouse move dialogs share
 * PointerCaptureDlg, which owns their message routing and switches capture on and off as the
 * pointer crosses the dialog. The wheel, sleep and characters dialogs derive from TMacroDlg
 * directly and handle their own messages, if any.
 */
#pragma once
// The input action dialogs (TMouseBtnDlg, TMouseMoveDlg, TMouseWheelDlg, TKeyDlg, TSleepDlg,
// TCharsDlg) on the TMacroDlg base.
#include "win/dialogs/macro_dlg.h"

namespace tv {

// The mouse button and mouse move dialogs capture while the pointer is outside them and can
// be used by hand while it is inside.
class PointerCaptureDlg : public TMacroDlg {
 public:
  using TMacroDlg::TMacroDlg;

 protected:
  // Reads where the pointer is first, starts capture if it is outside, and starts the watch timer;
  // it is called from FormShow.
  void StartPointerWatch();
  // Each of these two turns recording on or off together with the cursor swap, and then notifies
  // the subclass through CapturedOn or CapturedOff.
  void CaptureOn();
  void CaptureOff();
  // Hooks for the subclass, called only after recording really turned on, or after it was turned
  // off.
  virtual void CapturedOn() {}
  virtual void CapturedOff() {}
  // Receives every message the pointer watch does not take; returns true when the message was
  // handled.
  virtual bool CaptureMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) = 0;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) final;

 private:
  void CheckPointer();
  // The side the pointer was last seen on; CheckPointer acts only when this differs.
  bool pointerInside_ = true;
};

class TMouseBtnDlg final : public PointerCaptureDlg {
 public:
  explicit TMouseBtnDlg(const MacroDlgContext& context)
      : PointerCaptureDlg(ActionDialogKind::MouseBtn, context) {}

 protected:
  void UpdateUI() override {}
  void SaveMacroAction() override;
  void LoadMacroAction() override;
  void CreateFields() override;
  POINT LayoutFields(const RECT& area) override;
  SIZE DesignClientSize() const override { return {341, 231}; }
  void FormShow() override;
  void CapturedOn() override;
  bool CaptureMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  // Click state shared between CapturedOn and the button hook messages.
  ClickCapture capture_;
  HWND btnLabel_ = nullptr, actLabel_ = nullptr, xLabel_ = nullptr, yLabel_ = nullptr;
};

class TMouseMoveDlg final : public PointerCaptureDlg {
 public:
  explicit TMouseMoveDlg(const MacroDlgContext& context)
      : PointerCaptureDlg(ActionDialogKind::MouseMove, context) {}

 protected:
  void UpdateUI() override;
  void SaveMacroAction() override;
  void LoadMacroAction() override;
  void CreateFields() override;
  POINT LayoutFields(const RECT& area) override;
  SIZE DesignClientSize() const override { return {341, 256}; }
  void FormShow() override;
  void CapturedOn() override;
  void CapturedOff() override;
  bool CaptureMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  // Tracks whether the start or the end point is awaited and which fields follow the pointer.
  MoveCapture capture_;
  HWND startXLabel_ = nullptr, startYLabel_ = nullptr, endXLabel_ = nullptr, endYLabel_ = nullptr;
  HWND durationLabel_ = nullptr, msLabel_ = nullptr;
};

class TMouseWheelDlg final : public TMacroDlg {
 public:
  explicit TMouseWheelDlg(const MacroDlgContext& context)
      : TMacroDlg(ActionDialogKind::MouseWheel, context) {}

 protected:
  void UpdateUI() override {}
  void SaveMacroAction() override;
  void LoadMacroAction() override;
  void CreateFields() override;
  POINT LayoutFields(const RECT& area) override;
  SIZE DesignClientSize() const override { return {341, 197}; }
  void FormShow() override;
  HWND InitialFocus() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  HWND wheelLabel_ = nullptr, valueLabel_ = nullptr;
};

class TSleepDlg final : public TMacroDlg {
 public:
  explicit TSleepDlg(const MacroDlgContext& context)
      : TMacroDlg(ActionDialogKind::Sleep, context) {}

 protected:
  void UpdateUI() override {}
  void SaveMacroAction() override;
  void LoadMacroAction() override;
  void CreateFields() override;
  POINT LayoutFields(const RECT& area) override;
  SIZE DesignClientSize() const override { return {341, 141}; }
  HWND InitialFocus() override;

 private:
  HWND valueLabel_ = nullptr, msLabel_ = nullptr;
};

class TCharsDlg final : public TMacroDlg {
 public:
  explicit TCharsDlg(const MacroDlgContext& context)
      : TMacroDlg(ActionDialogKind::Chars, context) {}

 protected:
  void UpdateUI() override;
  void SaveMacroAction() override;
  void LoadMacroAction() override;
  void CreateFields() override;
  POINT LayoutFields(const RECT& area) override;
  SIZE DesignClientSize() const override { return {340, 171}; }
  // The only sizeable dialog here; its LayoutFields lets the edit take the extra height.
  bool Sizeable() const override { return true; }
  void FormShow() override;
  HWND InitialFocus() override;
  // OK is refused while the text is not acceptable.
  bool CanAccept() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
};

}  // namespace tv
