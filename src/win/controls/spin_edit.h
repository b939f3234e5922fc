#pragma once
// TStdSpinEdit: a whole-number box with up and down arrows (window class "TvStdSpinEdit").
// Arrows, Up/Down keys and the wheel step by 1, by 10 with Ctrl, 100 with Shift and 1000 with
// both; Page Up and Page Down jump to the ends of the range; only digits and a leading minus can
// be typed; Ctrl+A selects the text; leaving the box puts its number back into the range. It
// tells its parent of every
// change with WM_COMMAND (its id, EN_CHANGE). Create it by class name like any control; the
// object lives as long as its window.
#include <windows.h>

#include <functional>

#include "win/common/control_class.h"
#include "controls/spin_edit_model.h"

namespace tv {

inline constexpr wchar_t kSpinEditClass[] = L"TvStdSpinEdit";

class TStdSpinEdit {
 public:
  // Registers the window class (done by Create as well).
  static bool Register();
  static HWND Create(HWND parent, int id, DWORD style = WS_VISIBLE);
  // The object behind a spin edit window; null for other windows.
  static TStdSpinEdit* From(HWND hwnd);

  HWND Hwnd() const { return hwnd_; }
  HWND Edit() const { return edit_; }
  HWND UpDown() const { return upDown_; }

  int32_t Position() const { return model_.Position(); }
  void SetPosition(int64_t value);
  int32_t Min() const { return model_.Min(); }
  int32_t Max() const { return model_.Max(); }
  int32_t DefaultValue() const { return model_.DefaultValue(); }
  void SetMin(int32_t value);
  void SetMax(int32_t value);
  void SetDefaultValue(int32_t value) { model_.SetDefaultValue(value); }
  void SetIncrement(int32_t value) { model_.Increment = value; }
  SpinEditModel& Model() { return model_; }

  // The height the control keeps for its font (the text box's height).
  int PreferredHeight() const;
  // The value was used while the box is still being typed in: a number outside the range
  // shows as the bound that was used, the caret staying at the end.
  void ShowUsedValue();

  std::function<void()> OnChange;
  // The pointer came onto the control (the box or the arrows) and left it again.
  std::function<void()> OnMouseEnter;
  std::function<void()> OnMouseLeave;

 private:
  TStdSpinEdit() = default;
  friend struct ControlClass<TStdSpinEdit>;
  static LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR data);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  bool ChildMessage(HWND child, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void CreateChildren();
  void Layout();
  HGDIOBJ EditFont() const;
  // Fills the rows between the text box's frame and its centred client area.
  void PaintEditMargins();
  // Shows the model's text in the box (the change then fires through EN_CHANGE).
  void ShowText();
  void Step(bool up, bool shift, bool ctrl);
  void Changed();
  void TrackMouse(HWND child);
  void CheckMouseLeft();

  HWND hwnd_ = nullptr;
  HWND edit_ = nullptr;
  HWND upDown_ = nullptr;
  HFONT font_ = nullptr;
  SpinEditModel model_;
  bool settingText_ = false;
  bool mouseInside_ = false;
};

}  // namespace tv
