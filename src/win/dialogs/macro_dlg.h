#pragma once
// TMacroDlg: the base of the action dialogs. It holds the action being edited (not owned),
// switches capture through the hook library (the dialog then receives the hook's messages),
// and builds what every action dialog shows: the picture at the top left, the tip beside it,
// the dialog's own fields, and OK, Cancel and Help at the bottom right, laid out in code for
// the resolution of the monitor the dialog is on.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "dialogs/action_fields.h"
#include "platform/text_source.h"
#include "win/common/handles.h"
#include "win/dialogs/dialog_support.h"

namespace tv {

class HookLibrary;
class TStdSpinEdit;

// What every action dialog gets from the program.
struct MacroDlgContext {
  const TextSource* texts = nullptr;
  DialogMemory* memory = nullptr;
  // Capture goes through this library; none leaves capture off (the dialog works by hand).
  const HookLibrary* hook = nullptr;
  // The pixel dialog's settings link is sent there (WM_OPENSETTINGSHINT).
  HWND mainWindow = nullptr;
  // The start/stop recording hotkey as text; empty when none is set.
  std::function<std::u16string()> recHotkeyText;
};

// Control ids (tests and the screenshots find the controls by them).
enum MacroDlgId : int {
  kIdPicture = 100,
  kIdTip,
  kIdHelp,
  kIdBtnCombo = 110,  // mouse button
  kIdActCombo,        // mouse button, key
  kIdWheelCombo,
  kIdColorCombo,
  kIdX = 120,  // mouse button, window, pixel
  kIdY,
  kIdWidth,
  kIdHeight,
  kIdStartX,
  kIdStartY,
  kIdEndX,
  kIdEndY,
  kIdDuration,  // mouse move
  kIdValue,     // wheel, sleep
  kIdTimeout,
  kIdTitle = 140,
  kIdClass,
  kIdChars,
  kIdColorEdit,
  kIdKey,
  kIdMaximize = 150,
  kIdContinue,
  kIdRestart,
  kIdStop,
  kIdHint = 160,
  kIdColorBox,
};

// A window of this thread (the program's own) lies under the screen point.
bool OwnWindowAt(POINT pt);

class TMacroDlg {
 public:
  static constexpr int kMeasuring = 1 << 20;

  TMacroDlg(ActionDialogKind kind, MacroDlgContext context);
  virtual ~TMacroDlg();
  TMacroDlg(const TMacroDlg&) = delete;
  TMacroDlg& operator=(const TMacroDlg&) = delete;

  TMacroAction* GetMacroAction() const { return fAction; }
  void SetMacroAction(TMacroAction* action) { fAction = action; }
  ActionDialogKind Kind() const { return kind_; }

  // Shows the dialog modally; `caption` replaces its own. True on OK, when the action holds
  // the saved values.
  bool ShowModal(HWND owner, const std::u16string* caption);

  // Capture: on sets the hook to this dialog (silently stays off when that fails); off
  // removes it.
  void SetRecording(bool on);
  bool Recording() const { return fRecording; }

 protected:
  virtual void UpdateUI() = 0;
  virtual void SaveMacroAction() = 0;
  virtual void LoadMacroAction() = 0;
  virtual void CreateFields() = 0;
  // Places the fields inside `area` and returns the right and bottom edges they need. While the
  // dialog measures, the area's bottom is kMeasuring: fields that fill the height take their
  // smallest then.
  virtual POINT LayoutFields(const RECT& area) = 0;
  // The client size at 96 dpi; the dialog grows beyond it when its texts need room.
  virtual SIZE DesignClientSize() const = 0;
  // The dialog is as high as its fields need rather than its designed height.
  virtual bool HeightFromContent() const { return false; }
  // Fields under the picture over the whole width rather than beside it under the tip.
  virtual bool WideFields() const { return false; }
  virtual bool Sizeable() const { return false; }
  // Shown: load by default; dialogs that capture switch it on here.
  virtual void FormShow() { LoadMacroAction(); }
  // The control that has the focus when the dialog appears; none = the first one.
  virtual HWND InitialFocus() { return nullptr; }
  // OK may close the dialog.
  virtual bool CanAccept() { return true; }
  // Messages of the dialog's own (hook messages, timers, commands of its fields); true when
  // handled, with the dialog procedure's result.
  virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result);
  // The resolution changed: fonts were made anew.
  virtual void FontsChanged() {}

  // Lays the dialog out again (its texts changed) and sizes it to fit.
  void Relayout() { Layout(true); }

  const TextSource& Texts() const { return *ctx_.texts; }
  int S(int size96) const;
  HFONT Font() const { return static_cast<HFONT>(font_.get()); }
  // Measures in Font(); kept while the font lives (a layout measures many times).
  const FontMeasure& Measure() const;
  HFONT BoldFont() const { return static_cast<HFONT>(boldFont_.get()); }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

  // Controls, tagged with their UI text for translation.
  HWND AddLabel(int tag);
  HWND AddPlainLabel(const std::wstring& text);
  HWND AddCombo(int id, int firstTag, int count);
  TStdSpinEdit* AddNumber(int id, const NumberRange& range);
  HWND AddEdit(int id, DWORD style = ES_AUTOHSCROLL);
  HWND AddCheck(int id, int tag);
  HWND AddRadio(int id, int tag, bool firstOfGroup);
  HWND AddGroup(int tag);

  // Layout helpers in physical pixels at the dialog's resolution.
  int EditHeight() const;
  int ComboHeight() const;
  int LineHeight() const;
  int TextWidth(HWND control) const;
  // Wide enough for the items (UI texts firstTag..) and the drop-down arrow; at least 130.
  int ComboWidth(int firstTag, int count) const;
  int WidestText(std::initializer_list<HWND> controls) const;
  // A label and its field on one row at `top`, both centred on the field's height; the unit
  // label (if any) after the field. Returns the bottom of the row.
  int PlaceRow(int left, int top, int labelWidth, HWND label, HWND field, int fieldWidth,
               int fieldHeight, HWND unit = nullptr);
  // Places a child, except while the dialog only measures its fields: each move costs the
  // window system's time (a combo box moves its list window too), and the fields are placed
  // for good once the dialog's size is known.
  void PlaceChild(HWND child, const Rect& r) const {
    if (!measuring_) tv::PlaceChild(child, r);
  }

  int ComboIndex(int id) const;
  void SetComboIndex(int id, int index);
  bool ComboDropped() const;
  int32_t Number(int id) const;
  void SetNumber(int id, int64_t value);
  std::u16string TextOf(int id) const;
  void SetTextOf(int id, const std::u16string& text);

  // The pointer is over the dialog or one of its dropped lists.
  bool PointerInside() const;
  void StayOnTop(bool on);

  MacroDlgContext ctx_;
  TMacroAction* fAction = nullptr;
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  UINT dpi_ = 96;

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
  void Init();
  void Layout(bool resize);
  void Place(int clientWidth, int clientHeight);
  int ButtonWidth() const;
  int ButtonHeight() const;
  // Where the fields go in a client area of this width (bottom: above the buttons).
  RECT FieldArea(int clientWidth, int clientHeight) const;
  void Close(int result);

  ActionDialogKind kind_;
  bool fRecording = false;
  int HookID = 0;
  const std::u16string* caption_ = nullptr;
  HWND picture_ = nullptr, tip_ = nullptr, ok_ = nullptr, cancel_ = nullptr, help_ = nullptr;
  UniqueGdiObject font_;
  UniqueGdiObject boldFont_;
  mutable std::unique_ptr<FontMeasure> measure_;  // holds font_ selected: goes first
  bool closing_ = false;
  bool measuring_ = false;
  // The smallest client area a sizeable dialog keeps: its designed width, and the height its
  // fields need at their smallest.
  SIZE minClient_{};
};

// The dialog for the kind.
std::unique_ptr<TMacroDlg> CreateActionDialog(ActionDialogKind kind,
                                              const MacroDlgContext& context);

// Draws the dialog's 64×64 picture (scaled) into the rectangle.
void DrawDialogPicture(HDC dc, const RECT& r, ActionDialogKind kind);

}  // namespace tv
