#pragma once
// Drawing the command bar: the tab row, the groups with their captions, large and small
// buttons with their pictures, check boxes, the labels of the spinners and the list, folded
// groups and the chevron, exactly where the bar's layout put them.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/text_source.h"
#include "shell/ribbon_layout.h"

namespace tv {

// What the pointer and the keyboard are doing to the bar.
struct RibbonPaintState {
  RibbonHit hot;       // under the pointer
  RibbonHit pressed;   // held down
  RibbonHit keyFocus;  // where the keyboard is, drawn while the bar has the focus
  bool hasFocus = false;
  bool appMenuOpen = false;
};

class RibbonPainter {
 public:
  RibbonPainter() = default;
  ~RibbonPainter();
  RibbonPainter(const RibbonPainter&) = delete;
  RibbonPainter& operator=(const RibbonPainter&) = delete;

  // Pictures of every item of the model, large and small, at this resolution.
  void LoadIcons(const RibbonModel& model, UINT dpi);
  void Paint(HDC dc, const RECT& client, const RibbonModel& model, const RibbonPaintState& state,
             const TextSource& texts, HFONT font, int fontHeight) const;

 private:
  // Every icon of one size in one bitmap: item i's row holds its normal picture on the left
  // and its faded copy for a disabled button on the right.
  struct IconSheet {
    HBITMAP bitmap = nullptr;
    int size = 0;
    std::vector<bool> has;  // per item
  };
  void FreeIcons();
  void PaintItem(HDC dc, const RibbonModel& model, size_t index, const RibbonPaintState& state,
                 int fontHeight) const;
  void PaintFoldedGroup(HDC dc, const RibbonModel& model, size_t group,
                        const RibbonPaintState& state, const TextSource& texts,
                        int fontHeight) const;
  void PaintChevron(HDC dc, const RibbonModel& model, const RibbonPaintState& state) const;
  void DrawIcon(HDC dc, size_t index, bool large, int x, int y, bool enabled) const;
  int S(int length96) const { return ScaleForDpi(length96, dpi_); }

  UINT dpi_ = 96;
  IconSheet smallIcons_, largeIcons_;
};

}  // namespace tv
