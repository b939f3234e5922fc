#pragma once
// Dragging rows of the macro tree's list view with the mouse: a press on a selected row arms
// the drag, moving past the system's drag distance starts it, a mark shows where the rows will
// land, the list scrolls when the pointer nears its top or bottom edge, and the release drops
// them there (a copy with Ctrl held). Esc or a lost capture cancels.
#include <windows.h>

#include <functional>
#include <optional>

#include "editor/drop_mode.h"

namespace tv {

class RowDrag {
 public:
  struct Callbacks {
    // A press on a selected row that left a selection of several rows alone, released without
    // dragging: now the plain click (this row alone).
    std::function<void(size_t row, int column)> click;
    std::function<void()> started;
    std::function<void(std::optional<size_t> row, DropMode mode, bool copy)> drop;
  };

  RowDrag() = default;
  ~RowDrag();
  RowDrag(const RowDrag&) = delete;
  RowDrag& operator=(const RowDrag&) = delete;

  void Attach(HWND list, Callbacks callbacks);
  // A left press at `pt` (list client coordinates) on a selected row. `deferred`: the press
  // did not change the selection; without a drag the release makes it a plain click.
  void Arm(POINT pt, size_t row, int column, bool deferred);
  // Messages of the list: true when the drag took the message (`result` is its answer).
  bool OnListMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool Dragging() const { return dragging_; }

  // Where a drop at this list client point would land.
  struct Target {
    std::optional<size_t> row;
    DropMode mode = DropMode::Nowhere;
  };
  Target TargetAt(POINT pt) const;

 private:
  void Start();
  void Update(POINT pt);
  void End(bool drop, POINT pt, bool copy);
  void ShowMark(const Target& target);
  void ShowCursor(bool copy);
  void HideMark();
  int RowHeight() const;
  int HeaderBottom() const;

  HWND list_ = nullptr;
  Callbacks callbacks_;
  bool armed_ = false;
  bool dragging_ = false;
  bool deferred_ = false;
  bool ending_ = false;
  POINT start_{};
  POINT last_{};
  size_t row_ = 0;
  int column_ = -1;
  HWND mark_ = nullptr;
  HCURSOR copyCursor_ = nullptr;
  int scroll_ = 0;  // -1 up, 1 down while the pointer is near an edge
};

}  // namespace tv
