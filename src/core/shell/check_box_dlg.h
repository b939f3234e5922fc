#pragma once
// The message box with a check box ("Do not ask again"): what is asked, what comes back, and
// where every control goes. The Win32 dialog measures its texts and places the controls
// exactly where LayoutCheckBoxDlg says, so the sizing and wrapping rules are tested here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/text_source.h"
#include "shell/text_measure.h"

namespace tv {

// The button kinds. Kind k has UI text k as its caption.
enum TDlgButton : int {
  dbNone = 0,
  dbYes = 1,
  dbNo = 2,
  dbOK = 3,
  dbCancel = 4,
  dbAll = 5,
  dbHelp = 6,
};
inline constexpr int kLastDlgButton = dbHelp;

// Modal results (the values a dialog returns).
namespace mr {
inline constexpr int kNone = 0;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
inline constexpr int kAll = 12;
}  // namespace mr

// Yes 6, No 7, OK 1, Cancel 2, All 12, Help 0 (Help does not close the box).
int ModalResultOf(TDlgButton kind);
// No and Cancel answer Esc.
bool IsCancelButton(TDlgButton kind);
// The caption of a button kind in the current language.
std::u16string ButtonCaption(TDlgButton kind, const TextSource& texts);

struct CheckBoxDlgRequest {
  std::u16string caption;
  std::u16string message;
  std::u16string checkText;  // empty: no check box
  bool checked = false;
  TDlgButton defaultButton = dbNone;  // dbNone: no default button
  std::vector<TDlgButton> buttons;    // left to right
  // One kind may carry its own text instead of its caption; that button stands at the left edge.
  struct Custom {
    TDlgButton kind = dbNone;
    std::u16string text;
  };
  std::optional<Custom> custom;
  // The button whose enabled state follows the check box (enabled while it is ticked).
  TDlgButton fChkBtn = dbNone;
};

struct CheckBoxDlgResult {
  int modalResult = mr::kCancel;  // closing the box without a button counts as Cancel
  bool checked = false;
  friend bool operator==(const CheckBoxDlgResult&, const CheckBoxDlgResult&) = default;
};

struct CheckBoxDlgMetrics {
  uint32_t dpi = 96;
  int32_t checkBoxHeight = 17;   // a check box's own height at this resolution
  int32_t checkGlyphWidth = 17;  // the box and the gap before its text
};

struct CheckBoxDlgLayout {
  Size client;
  Rect message;
  bool wrapped = false;  // the message is wrapped at 500 (scaled)
  std::optional<Rect> checkBox;
  // One rectangle per requested button, in request order.
  std::vector<Rect> buttons;
};

// Where everything goes (sizes at 96 dpi, scaled):
//  - the message starts at (12, 12); a message wider than 500 is wrapped at 500;
//  - the client is 500 + 27 wide for a wrapped message, otherwise the largest of the buttons'
//    total width (each with 6 spacing) + 27, the check-box text + twice its left margin + 17,
//    the message + 27 and 350 (never narrower than what the buttons and the check box need);
//  - the check box sits 24 below the message, as wide as the client minus 27;
//  - buttons are 75 x 25 (wider when a caption needs it; the custom button 12 + 7 per
//    character), right-aligned with 8 right margin and 6 between them, 12 below the check box
//    (or the message); the custom button stands 8 from the left edge;
//  - the client ends 8 below the buttons.
CheckBoxDlgLayout LayoutCheckBoxDlg(const CheckBoxDlgRequest& request, const TextSource& texts,
                                    const TextMeasure& measure, const CheckBoxDlgMetrics& metrics);

// The caption a button shows: the custom text for the custom kind, else UI text k.
std::u16string ButtonText(const CheckBoxDlgRequest& request, TDlgButton kind,
                          const TextSource& texts);

// Asking the user through the check-box message box; the main window shows the real one, tests
// answer with a fake.
class CheckBoxDlgPort {
 public:
  virtual ~CheckBoxDlgPort() = default;
  virtual CheckBoxDlgResult ShowCheckBoxDlg(const CheckBoxDlgRequest& request) = 0;
};

}  // namespace tv
