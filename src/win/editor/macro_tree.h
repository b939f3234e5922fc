#pragma once
// MacroTree: the macro tree as a virtual list view (LVS_OWNERDATA, report view). The list view
// holds no row data: every text, icon, colour and selection state comes from MacroTreeModel
// while a row is painted, so a million rows scroll like ten. The rows are painted here in full
// (custom draw), and the selection and the focused cell are the model's: clicks and keys go to
// the model's selection gestures. In-place editing puts an edit control over the cell.
//
// The tree lives in a host window of its own, so that the list view's notifications come here
// rather than to the main window.
#include <windows.h>

#include <commctrl.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/app.h"
#include "editor/macro_tree_model.h"
#include "win/common/handles.h"
#include "win/common/window.h"
#include "win/editor/row_drag.h"

namespace tv {

inline constexpr wchar_t kMacroTreeHostClass[] = L"TvMacroTree";

// Image size of the row icons at a window's DPI.
int TreeIconSize(UINT dpi);

class MacroTree final : public Window<MacroTree>, public RowView {
 public:
  MacroTree(App& app, MacroTreeModel& model, const TextSource& texts);
  ~MacroTree() override;

  // Creates the host and the list view as a child of `parent`. `commandOwner` receives the
  // WM_COMMAND of the context menus (the command list's ids from `commandIdBase` on).
  bool Create(HWND parent, HWND commandOwner, UINT commandIdBase, bool headerMenu);
  HWND List() const { return list_; }
  void Move(const RECT& r);
  void OnDpiChanged(UINT dpi);
  // Column titles and menus in the current language.
  void Translate();
  void ShowCommentColumn(bool show);
  bool IsCommentColumnShown() const { return commentShown_; }
  // Selected rows dragged and dropped (editor/editing_commands.h: MacroEditor::DropRows).
  std::function<void(std::optional<size_t> row, DropMode mode, bool copy)> onDrop;
  // The list gained or lost the keyboard focus.
  std::function<void()> onFocusChanged;
  // Runs `work` once the rows on screen have been painted (work that can wait for the tree).
  void AfterPaint(std::function<void()> work);
  // Whether the window is the in-place cell editor.
  bool IsEditor(HWND window) const { return window && window == edit_; }

  // RowView
  void RowsChanged(size_t rowCount, size_t firstChangedRow) override;
  void RowChanged(size_t row) override;
  void AllRowsChanged() override;
  void ScrollIntoView(size_t row, bool center) override;
  bool StartEditing(size_t row, int column) override;
  std::optional<size_t> RowUnderPointer() const override;

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT OnListMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW* cd);
  void PaintRow(HDC dc, size_t row, const RECT& rowRect);
  void OnGetDispInfo(NMLVDISPINFOW* info);
  void CreateColumns();
  void FitValueColumn();
  void ApplyMetrics();
  void LoadIcons();
  // The model column of a list column index, and the other way round (-1 when not shown).
  int ModelColumn(int listColumn) const;
  int ListColumn(int modelColumn) const;
  // Model columns in the order they stand on screen.
  std::vector<int> DisplayOrder() const;
  // The cell's rectangle in list client coordinates (empty when the column is not shown).
  RECT CellRect(size_t row, int modelColumn) const;
  struct Hit {
    size_t row;
    int column;
  };
  std::optional<Hit> HitTest(POINT clientPoint) const;
  // keys: the MK_ flags the button message carries (the key state when the button went down).
  void OnMouseDown(POINT pt, bool right, WPARAM keys);
  void OnKeyDown(WPARAM key);
  void ShowTreeMenu(POINT screen);
  void ShowColumnsMenu(POINT screen);
  void EndEditing(bool confirm);
  size_t PageRows() const;
  int Scale(int size96) const { return MulDiv(size96, static_cast<int>(dpi_), 96); }

  App& app_;
  MacroTreeModel& model_;
  const TextSource& texts_;
  HWND list_ = nullptr;
  HWND header_ = nullptr;
  HWND commandOwner_ = nullptr;
  UINT commandIdBase_ = 0;
  bool headerMenu_ = false;
  UINT dpi_ = 96;
  UniqueGdiObject font_;
  HIMAGELIST rowHeightImages_ = nullptr;
  std::array<HICON, kTreeIconCount> icons_{};
  int iconSize_ = 16;
  int rowHeight_ = 24;
  bool commentShown_ = false;
  std::array<int, kColumnCount> widths96_{300, 572, 300};
  std::array<int, kColumnCount> userWidths_{};  // widths the user gave, at the current DPI

  RowDrag drag_;

  // In-place editing.
  HWND edit_ = nullptr;
  TMacroAction* editAction_ = nullptr;
  int editColumn_ = kNoColumn;
  bool endingEdit_ = false;
  // A click on the focused cell opens the editor after 500 ms unless a double click follows.
  bool editTimerArmed_ = false;
  std::optional<Hit> editTimerCell_;
  std::vector<std::function<void()>> afterPaint_;
};

}  // namespace tv
