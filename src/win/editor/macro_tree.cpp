/*
 * Shows the rows of a MacroTreeModel in a virtual report list view and paints every row itself.
 * After SetView(this), the model drives the view through RowsChanged, RowChanged, AllRowsChanged
 * and ScrollIntoView. The view passes clicks, keys, menu choices and edited text back to the
 * model. Each list column carries its model column as its subitem, so ModelColumn and ListColumn
 * translate between the two even when the comment column is hidden or the header is reordered. A
 * host window owns the list: the list's messages arrive through a subclass, the host's through
 * HandleMessage. In-place editing uses an edit control laid over a cell, started by a timer after
 * a second click on the focused cell.
 */
#include "win/editor/macro_tree.h"

#include <algorithm>

#include "i18n/text_numbers.h"
#include "win/common/dpi.h"
#include "win/common/windowsx_crackers.h"
#include "win/common/wstr.h"

namespace tv {

namespace {

constexpr UINT_PTR kListSubclassId = 1;
constexpr UINT_PTR kEditSubclassId = 2;
constexpr UINT_PTR kEditTimerId = 10;
constexpr UINT_PTR kAfterPaintTimerId = 11;
// Delay between a click on the already focused cell and the start of editing; a double click in
// between cancels it.
constexpr UINT kEditDelayMs = 500;

constexpr COLORREF kSelectionColour = RGB(145, 194, 234);
constexpr COLORREF kGridColour = RGB(243, 243, 243);
constexpr COLORREF kFocusedCellColour = RGB(38, 110, 172);

// Design widths at 96 dpi and the minimums of the Action and Value columns.
constexpr int kMinWidth96[kColumnCount] = {120, 70, 40};

constexpr UINT kMenuIdComments = 1;

}  // namespace

// Icon edge by DPI band: up to 96 gives 16, 120 gives 20, 144 gives 24, 192 gives 32, 240 gives
// 40, anything higher gives 48; for example 168 dpi falls in the 32 band.
int TreeIconSize(UINT dpi) {
  if (dpi <= 96) return 16;
  if (dpi <= 120) return 20;
  if (dpi <= 144) return 24;
  if (dpi <= 192) return 32;
  if (dpi <= 240) return 40;
  return 48;
}

MacroTree::MacroTree(App& app, MacroTreeModel& model, const TextSource& texts)
    : app_(app), model_(model), texts_(texts) {}

MacroTree::~MacroTree() {
  // The model stops calling into this view before anything is torn down.
  model_.SetView(nullptr);
  // The windows go now, while this object can still answer their last messages.
  if (edit_) {
    RemoveWindowSubclass(edit_, &MacroTree::EditProc, kEditSubclassId);
    DestroyWindow(edit_);
    edit_ = nullptr;
    // The edit is destroyed directly here rather than through EndEditing, so the model is told
    // that editing has ended.
    model_.SetEditing(false);
  }
  if (list_) RemoveWindowSubclass(list_, &MacroTree::ListProc, kListSubclassId);
  if (hwnd()) DestroyWindow(hwnd());
  for (HICON& icon : icons_)
    if (icon) DestroyIcon(icon);
  if (rowHeightImages_) ImageList_Destroy(rowHeightImages_);
}

bool MacroTree::Create(HWND parent, HWND commandOwner, UINT commandIdBase, bool headerMenu) {
  commandOwner_ = commandOwner;
  commandIdBase_ = commandIdBase;
  headerMenu_ = headerMenu;
  // Any failing step returns false at once; later steps are not run.
  if (!RegisterClass(kMacroTreeHostClass, 0, nullptr, nullptr)) return false;
  HWND host = CreateWindowFor(kMacroTreeHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                              0, 0, 100, 100, parent, nullptr);
  if (!host) return false;
  // The DPI comes from the host before any metrics or column widths are scaled.
  dpi_ = DpiForWindow(host);
  // LVS_OWNERDATA: the list keeps only a row count, asks for text through LVN_GETDISPINFO, and its
  // rows are painted in OnCustomDraw.
  list_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT |
                              LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                          0, 0, 100, 100, host, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!list_) return false;
  ListView_SetExtendedListViewStyle(
      list_, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER);
  header_ = ListView_GetHeader(list_);
  SetWindowSubclass(list_, &MacroTree::ListProc, kListSubclassId,
                    reinterpret_cast<DWORD_PTR>(this));
  RowDrag::Callbacks drag;
  // Drag callbacks: a press released without a drag clicks the row, a started drag cancels a
  // pending edit, and a drop goes to onDrop when one is set.
  drag.click = [this](size_t row, int column) { model_.ClickRow(row, column, false, false); };
  drag.started = [this] {
    KillTimer(hwnd(), kEditTimerId);
    editTimerArmed_ = false;
  };
  drag.drop = [this](std::optional<size_t> row, DropMode mode, bool copy) {
    if (onDrop) onDrop(row, mode, copy);
  };
  drag_.Attach(list_, std::move(drag));
  // Metrics come before the columns, and SetView comes last, once the list, font and columns
  // exist.
  ApplyMetrics();
  CreateColumns();
  model_.SetView(this);
  return true;
}

void MacroTree::Move(const RECT& r) {
  SetWindowPos(hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void MacroTree::LoadIcons() {
  for (HICON& icon : icons_) {
    if (icon) DestroyIcon(icon);
    icon = nullptr;
  }
  iconSize_ = TreeIconSize(dpi_);
  for (int i = 0; i < kTreeIconCount; ++i) {
    // Icons load from resources named TREE_ICON_0, TREE_ICON_1 and so on; a failed load leaves a
    // null entry, which PaintRow skips.
    std::wstring name = L"TREE_ICON_" + std::to_wstring(i);
    icons_[static_cast<size_t>(i)] =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_ICON,
                                      iconSize_, iconSize_, LR_DEFAULTCOLOR));
  }
}

void MacroTree::ApplyMetrics() {
  font_.reset(CreateMessageFont(dpi_));
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  LoadIcons();
  // Rows as high as the icon or the text needs, with air around both.
  HDC dc = GetDC(list_);
  HGDIOBJ old = SelectObject(dc, font_.get());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(list_, dc);
  // For example, a 16-pixel icon with a margin of 8 and text 16 high with a margin of 10 give rows
  // of max(24, 26) = 26.
  rowHeight_ = std::max(iconSize_ + Scale(8), static_cast<int>(tm.tmHeight) + Scale(10));
  // The list view takes its row height from its small image list.
  if (rowHeightImages_) ImageList_Destroy(rowHeightImages_);
  // A 1-pixel-wide list whose only purpose is its height.
  rowHeightImages_ = ImageList_Create(1, rowHeight_, ILC_COLOR32, 1, 1);
  ListView_SetImageList(list_, rowHeightImages_, LVSIL_SMALL);
}

void MacroTree::CreateColumns() {
  for (int model = 0; model < kColumnCount; ++model) {
    // The comment column is not created while hidden.
    if (model == kColComment && !commentShown_) continue;
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
    col.fmt = LVCFMT_LEFT;
    std::wstring title = W(texts_.Text(txt::ColumnAction + model));
    col.pszText = title.data();
    // A width the user dragged wins; zero means use the scaled design width.
    col.cx = userWidths_[static_cast<size_t>(model)] ? userWidths_[static_cast<size_t>(model)]
                                                     : Scale(widths96_[static_cast<size_t>(model)]);
    col.iSubItem = model;
    // The comment column goes after the existing columns; the others go in at their model index.
    int at = model == kColComment ? Header_GetItemCount(header_) : model;
    ListView_InsertColumn(list_, at, &col);
  }
  FitValueColumn();
}

void MacroTree::Translate() {
  for (int model = 0; model < kColumnCount; ++model) {
    int listColumn = ListColumn(model);
    // Only columns present in the list get a new title.
    if (listColumn < 0) continue;
    std::wstring title = W(texts_.Text(txt::ColumnAction + model));
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = title.data();
    ListView_SetColumn(list_, listColumn, &col);
  }
}

int MacroTree::ModelColumn(int listColumn) const {
  LVCOLUMNW col{};
  col.mask = LVCF_SUBITEM;
  // Gives kNoColumn for a negative index or a column the list does not have.
  if (listColumn < 0 || !ListView_GetColumn(list_, listColumn, &col)) return kNoColumn;
  return col.iSubItem;
}

// A linear search over the header items; -1 when the model column is not shown, as with a hidden
// comment column.
int MacroTree::ListColumn(int modelColumn) const {
  int count = Header_GetItemCount(header_);
  for (int i = 0; i < count; ++i)
    if (ModelColumn(i) == modelColumn) return i;
  return -1;
}

std::vector<int> MacroTree::DisplayOrder() const {
  int count = Header_GetItemCount(header_);
  std::vector<int> order(static_cast<size_t>(count));
  if (count > 0) ListView_GetColumnOrderArray(list_, count, order.data());
  // List indices in display order become model columns, left to right as they appear.
  for (int& c : order) c = ModelColumn(c);
  return order;
}

void MacroTree::FitValueColumn() {
  if (!list_) return;
  RECT client{};
  GetClientRect(list_, &client);
  int others = 0;
  for (int model : {kColAction, kColComment}) {
    int listColumn = ListColumn(model);
    if (listColumn >= 0) others += ListView_GetColumnWidth(list_, listColumn);
  }
  int valueColumn = ListColumn(kColValue);
  if (valueColumn < 0) return;
  // Value takes what Action and Comment leave of the client width, but never less than its
  // minimum; for example a client of 500 with 150 and 100 gives 250, while a client of 250 gives
  // Scale(40).
  int width = std::max(Scale(kMinWidth96[kColValue]), static_cast<int>(client.right) - others);
  // The width is set only when it differs, sparing a header change and a repaint.
  if (ListView_GetColumnWidth(list_, valueColumn) != width)
    ListView_SetColumnWidth(list_, valueColumn, width);
}

void MacroTree::ShowCommentColumn(bool show) {
  if (show == commentShown_) return;
  // An open edit is committed before the columns shift.
  EndEditing(true);
  commentShown_ = show;
  if (show) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    std::wstring title = W(texts_.Text(txt::ColumnComment));
    col.pszText = title.data();
    col.cx = userWidths_[kColComment] ? userWidths_[kColComment] : Scale(widths96_[kColComment]);
    col.iSubItem = kColComment;
    ListView_InsertColumn(list_, Header_GetItemCount(header_), &col);
  } else {
    int listColumn = ListColumn(kColComment);
    if (listColumn >= 0) {
      // The width is saved so that showing the column again restores it.
      userWidths_[kColComment] = ListView_GetColumnWidth(list_, listColumn);
      ListView_DeleteColumn(list_, listColumn);
    }
    // Focus on the removed column moves to Value.
    if (model_.FocusedColumn() == kColComment) model_.SetFocusedColumn(kColValue);
  }
  FitValueColumn();
  InvalidateRect(list_, nullptr, TRUE);
}

void MacroTree::OnDpiChanged(UINT dpi) {
  if (dpi == dpi_ || !list_) return;
  EndEditing(true);
  UINT old = dpi_;
  dpi_ = dpi;
  for (int model = 0; model < kColumnCount; ++model) {
    int listColumn = ListColumn(model);
    // Every column but Value is scaled by new over old DPI, for example 150 at 96 to 144 becomes
    // 225; Value is refitted afterwards.
    if (listColumn >= 0 && model != kColValue) {
      int w = MulDiv(ListView_GetColumnWidth(list_, listColumn), static_cast<int>(dpi),
                     static_cast<int>(old));
      ListView_SetColumnWidth(list_, listColumn, w);
    }
    int& user = userWidths_[static_cast<size_t>(model)];
    // Saved widths are scaled too, so a hidden comment column reappears at the right size.
    if (user) user = MulDiv(user, static_cast<int>(dpi), static_cast<int>(old));
  }
  ApplyMetrics();
  FitValueColumn();
  InvalidateRect(list_, nullptr, TRUE);
}

void MacroTree::AfterPaint(std::function<void()> work) {
  afterPaint_.push_back(std::move(work));
  // Timer messages come after painting; without a window the work runs now.
  if (!hwnd() || !SetTimer(hwnd(), kAfterPaintTimerId, 1, nullptr)) {
    // The queue is moved out before the work runs, so work that queues more starts a fresh list.
    auto works = std::move(afterPaint_);
    afterPaint_.clear();
    for (auto& w : works) w();
  }
}

// --- RowView -----------------------------------------------------------------------------------

void MacroTree::RowsChanged(size_t rowCount, size_t firstChangedRow) {
  if (!list_) return;
  // An edit whose action has lost its row ends without saving.
  if (edit_ && editAction_ && !MacroTreeModel::HasRow(*editAction_)) EndEditing(false);
  // The count changes without a full repaint or scrolling; the repaint below is limited to the
  // changed part.
  ListView_SetItemCountEx(list_, static_cast<int>(rowCount),
                          LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  // Everything from the first changed row down shows something else now.
  int top = ListView_GetTopIndex(list_);
  RECT client{};
  GetClientRect(list_, &client);
  RECT from = client;
  // When the first changed row is at or above the top visible row, the whole client area repaints;
  // otherwise only from that row's top down.
  if (static_cast<int>(firstChangedRow) > top) {
    RECT item{};
    if (ListView_GetItemRect(list_, static_cast<int>(firstChangedRow), &item, LVIR_BOUNDS))
      from.top = std::max(from.top, item.top);
  }
  InvalidateRect(list_, &from, TRUE);
  if (edit_ && editAction_) {
    // The edited row may have moved.
    if (auto row = model_.RowOf(*editAction_)) {
      RECT cell = CellRect(*row, editColumn_);
      SetWindowPos(edit_, nullptr, cell.left, cell.top, cell.right - cell.left,
                   cell.bottom - cell.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void MacroTree::RowChanged(size_t row) {
  if (!list_) return;
  RECT item{};
  if (ListView_GetItemRect(list_, static_cast<int>(row), &item, LVIR_BOUNDS)) {
    RECT client{};
    GetClientRect(list_, &client);
    // Widened to the client width, because PaintRow also fills the space right of the last column.
    // No erase is needed, since PaintRow paints the whole background.
    item.left = client.left;
    item.right = client.right;
    InvalidateRect(list_, &item, FALSE);
  }
}

void MacroTree::AllRowsChanged() {
  if (list_) InvalidateRect(list_, nullptr, FALSE);
}

void MacroTree::ScrollIntoView(size_t row, bool center) {
  if (!list_) return;
  int r = static_cast<int>(row);
  if (center) {
    int perPage = ListView_GetCountPerPage(list_);
    int top = ListView_GetTopIndex(list_);
    // Centring aims for the row half a page below the top; for example 20 rows per page, row 50
    // and top 0 give a wanted top of 40, a scroll of 40 × rowHeight_ pixels.
    int wantedTop = std::max(0, r - perPage / 2);
    if (r < top || r >= top + perPage || true) {
      int delta = (wantedTop - top) * rowHeight_;
      if (delta != 0) ListView_Scroll(list_, 0, delta);
    }
  }
  ListView_EnsureVisible(list_, r, FALSE);
}

std::optional<size_t> MacroTree::RowUnderPointer() const {
  if (!list_) return std::nullopt;
  POINT pt{};
  if (!GetCursorPos(&pt)) return std::nullopt;
  // Only when the pointer is directly over the list, not over its header or an edit box.
  if (WindowFromPoint(pt) != list_) return std::nullopt;
  ScreenToClient(list_, &pt);
  auto hit = HitTest(pt);
  if (!hit) return std::nullopt;
  return hit->row;
}

// --- geometry ------------------------------------------------------------------------------------

RECT MacroTree::CellRect(size_t row, int modelColumn) const {
  RECT rowRect{};
  int listColumn = ListColumn(modelColumn);
  // An empty RECT when the column is hidden or the row has no rectangle; callers test right >
  // left.
  if (listColumn < 0 || !ListView_GetItemRect(list_, static_cast<int>(row), &rowRect, LVIR_BOUNDS))
    return RECT{};
  RECT headerItem{};
  Header_GetItemRect(header_, listColumn, &headerItem);
  // Row bounds start where the first column starts (negative when scrolled sideways).
  RECT cell{rowRect.left + headerItem.left, rowRect.top, rowRect.left + headerItem.right,
            rowRect.bottom};
  return cell;
}

std::optional<MacroTree::Hit> MacroTree::HitTest(POINT pt) const {
  LVHITTESTINFO info{};
  info.pt = pt;
  int item = ListView_SubItemHitTest(list_, &info);
  // Rows past the model's count are rejected.
  if (item < 0 || static_cast<size_t>(item) >= model_.RowCount()) return std::nullopt;
  // The column from the header's geometry (the hit test's subitem follows display order
  // differently across versions).
  RECT rowRect{};
  ListView_GetItemRect(list_, item, &rowRect, LVIR_BOUNDS);
  int x = pt.x - rowRect.left;
  int column = kNoColumn;
  int count = Header_GetItemCount(header_);
  for (int i = 0; i < count; ++i) {
    RECT h{};
    Header_GetItemRect(header_, i, &h);
    // x is relative to the row start, the same frame as the header items; a point past the last
    // column gives kNoColumn.
    if (x >= h.left && x < h.right) column = ModelColumn(i);
  }
  return Hit{static_cast<size_t>(item), column};
}

size_t MacroTree::PageRows() const {
  // At least 1, so paging always moves.
  return static_cast<size_t>(std::max(1, ListView_GetCountPerPage(list_)));
}

// --- painting
// --------------------------------------------------------------------------------------

LRESULT MacroTree::OnCustomDraw(NMLVCUSTOMDRAW* cd) {
  switch (cd->nmcd.dwDrawStage) {
    // Asks for a notification for each item.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      RECT rowRect{};
      size_t row = static_cast<size_t>(cd->nmcd.dwItemSpec);
      if (row < model_.RowCount() &&
          ListView_GetItemRect(list_, static_cast<int>(row), &rowRect, LVIR_BOUNDS)) {
        PaintRow(cd->nmcd.hdc, row, rowRect);
      }
      // Default drawing is skipped for every item, even one without a rectangle.
      return CDRF_SKIPDEFAULT;
    }
    default: return CDRF_DODEFAULT;
  }
}

void MacroTree::PaintRow(HDC dc, size_t row, const RECT& rowRect) {
  RECT client{};
  GetClientRect(list_, &client);
  const bool selected = model_.IsRowSelected(row);
  COLORREF background = GetSysColor(COLOR_WINDOW);
  // The selection colour takes precedence over a row colour from the model.
  if (selected) {
    background = kSelectionColour;
  } else if (auto colour = model_.RowColour(row)) {
    background = static_cast<COLORREF>(*colour);
  }
  // The fill reaches the client's right edge, so the space past the last column takes the row
  // colour too.
  RECT fill{rowRect.left, rowRect.top, std::max(rowRect.right, client.right), rowRect.bottom};
  SetBkColor(dc, background);
  // ETO_OPAQUE with no text only fills the rectangle with the background colour.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr);

  HGDIOBJ oldFont = SelectObject(dc, font_.get());
  SetBkMode(dc, TRANSPARENT);
  // Black text on the light selection colour; otherwise the system window text colour.
  SetTextColor(dc, selected ? RGB(0, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
  const int margin = Scale(6);
  int count = Header_GetItemCount(header_);
  for (int i = 0; i < count; ++i) {
    int model = ModelColumn(i);
    RECT h{};
    Header_GetItemRect(header_, i, &h);
    RECT cell{rowRect.left + h.left, rowRect.top, rowRect.left + h.right, rowRect.bottom};
    // Columns scrolled fully out of view are skipped.
    if (cell.right < client.left || cell.left > client.right) continue;
    RECT text = cell;
    text.left += margin;
    text.right -= margin;
    if (model == kColAction) {
      int icon = model_.RowIcon(row);
      if (icon >= 0 && icons_[static_cast<size_t>(icon)]) {
        int y = cell.top + (cell.bottom - cell.top - iconSize_) / 2;
        DrawIconEx(dc, text.left, y, icons_[static_cast<size_t>(icon)], iconSize_, iconSize_, 0,
                   nullptr, DI_NORMAL);
      }
      // The Action text always starts past the icon's space, with or without an icon.
      text.left += iconSize_ + margin;
    }
    std::wstring s = W(model_.CellText(row, model));
    if (text.right > text.left && !s.empty()) {
      DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
  }
  // Grid: a line under the row and one at the right edge of every column.
  HPEN pen = CreatePen(PS_SOLID, 1, kGridColour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, fill.left, rowRect.bottom - 1, nullptr);
  LineTo(dc, fill.right, rowRect.bottom - 1);
  for (int i = 0; i < count; ++i) {
    RECT h{};
    Header_GetItemRect(header_, i, &h);
    int x = rowRect.left + h.right - 1;
    MoveToEx(dc, x, rowRect.top, nullptr);
    LineTo(dc, x, rowRect.bottom);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  // The focused cell: a frame around it.
  if (model_.FocusedRow() == row && model_.FocusedColumn() != kNoColumn) {
    RECT cell = CellRect(row, model_.FocusedColumn());
    if (cell.right > cell.left) {
      // The frame is blue while the list has the keyboard focus, gray otherwise.
      const bool hasFocus = GetFocus() == list_;
      HPEN framePen = CreatePen(PS_SOLID, std::max(1, Scale(1)),
                                hasFocus ? kFocusedCellColour : RGB(160, 160, 160));
      HGDIOBJ prevPen = SelectObject(dc, framePen);
      HGDIOBJ prevBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
      SelectObject(dc, prevBrush);
      SelectObject(dc, prevPen);
      DeleteObject(framePen);
    }
  }
  SelectObject(dc, oldFont);
}

void MacroTree::OnGetDispInfo(NMLVDISPINFOW* info) {
  LVITEMW& item = info->item;
  if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= model_.RowCount()) return;
  if (item.mask & LVIF_TEXT && item.pszText && item.cchTextMax > 0) {
    std::wstring s = W(model_.CellText(static_cast<size_t>(item.iItem), item.iSubItem));
    // The model's text is cut to the buffer size by lstrcpynW.
    lstrcpynW(item.pszText, s.c_str(), item.cchTextMax);
  }
  // -1 asks the list for no image.
  if (item.mask & LVIF_IMAGE) item.iImage = -1;
}

// --- input
// ------------------------------------------------------------------------------------------

void MacroTree::OnMouseDown(POINT pt, bool right, WPARAM keys) {
  // The list takes focus first, so the focus frame is drawn in its focused colour.
  SetFocus(list_);
  auto hit = HitTest(pt);
  if (!hit) return;
  // From the message, not GetKeyState: a key pressed while another window had the keyboard is not
  // in this thread's key state, but it was held when the button went down.
  const bool ctrl = (keys & MK_CONTROL) != 0;
  const bool shift = (keys & MK_SHIFT) != 0;
  if (right) {
    // A right press goes only to the model; the menu opens on button up.
    model_.RightClickRow(hit->row, hit->column);
    return;
  }
  if (!ctrl && !shift && model_.IsRowSelected(hit->row) && model_.SelectedCount() > 1) {
    // The selection stays for a drag; released without one, it becomes this row alone.
    drag_.Arm(pt, hit->row, hit->column, true);
    model_.Click();
    return;
  }
  // Taken before ClickRow moves the focus: true only for a plain click on the cell that was
  // already focused.
  const bool onFocusedCell = !ctrl && !shift && model_.FocusedRow() == hit->row &&
                             model_.FocusedColumn() == hit->column && hit->column != kNoColumn;
  model_.ClickRow(hit->row, hit->column, ctrl, shift);
  // Arms the edit timer; a double click in time cancels it.
  if (onFocusedCell && model_.CanEdit(hit->row, hit->column)) {
    editTimerArmed_ = true;
    editTimerCell_ = hit;
    SetTimer(hwnd(), kEditTimerId, kEditDelayMs, nullptr);
  }
  // A drag is armed only if the row is selected after the click, for example not after a
  // Ctrl-click that deselected it.
  if (model_.IsRowSelected(hit->row)) drag_.Arm(pt, hit->row, hit->column, false);
  model_.Click();
}

void MacroTree::OnKeyDown(WPARAM key) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  const size_t rows = model_.RowCount();
  // The model sees the key first; anything it handles goes no further.
  if (model_.KeyDown(static_cast<uint16_t>(key), ctrl, shift, alt)) return;
  if (rows == 0) return;
  size_t current = model_.FocusedRow().value_or(0);
  std::optional<size_t> target;
  switch (key) {
    case VK_UP: target = current > 0 ? current - 1 : 0; break;
    // Down with no focused row goes to row 0; otherwise one row down, stopping at the last.
    case VK_DOWN: target = std::min(rows - 1, model_.FocusedRow() ? current + 1 : 0); break;
    // For example, row 30 with 20 rows per page goes to 10, and row 5 goes to 0.
    case VK_PRIOR: target = current > PageRows() ? current - PageRows() : 0; break;
    case VK_NEXT: target = std::min(rows - 1, current + PageRows()); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = rows - 1; break;
    case VK_SPACE:
      // Ctrl+Space toggles the focused row's selection without moving focus.
      if (ctrl && model_.FocusedRow())
        model_.SetRowSelected(current, !model_.IsRowSelected(current));
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      auto order = DisplayOrder();
      auto at = std::find(order.begin(), order.end(), model_.FocusedColumn());
      // When focus is on no shown column, it goes to the leftmost shown column.
      if (at == order.end()) {
        model_.SetFocusedColumn(order.empty() ? kNoColumn : order.front());
      } else if (key == VK_LEFT && at != order.begin()) {
        model_.SetFocusedColumn(*(at - 1));
      } else if (key == VK_RIGHT && at + 1 != order.end()) {
        model_.SetFocusedColumn(*(at + 1));
      }
      return;
    }
    default: return;
  }
  if (target) model_.MoveFocusTo(*target, ctrl, shift);
}

void MacroTree::ShowTreeMenu(POINT screen) {
  HMENU menu = CreatePopupMenu();
  HMENU insert = CreatePopupMenu();
  // Hidden commands are left out and disabled ones grayed; each item's id is commandIdBase_ plus
  // the command id.
  auto add = [this](HMENU m, CmdId id) {
    const Command& c = app_.Commands[id];
    if (!c.visible) return;
    std::wstring text = W(c.caption);
    AppendMenuW(m, MF_STRING | ((c.enabled) ? 0 : MF_GRAYED),
                commandIdBase_ + static_cast<UINT>(id), text.c_str());
  };
  add(insert, CmdId::InsertClickAct);
  add(insert, CmdId::InsertWheelAct);
  add(insert, CmdId::InsertMoveAct);
  AppendMenuW(insert, MF_SEPARATOR, 0, nullptr);
  add(insert, CmdId::InsertSleepAct);
  std::wstring insertText = W(texts_.Text(txt::CmdInsert));
  // The Insert submenu falls back to the InsertAct command caption when the text source has none.
  if (insertText.empty()) insertText = W(app_.Commands[CmdId::InsertAct].caption);
  // Insert is grayed while recording or playing.
  const bool canInsert = !app_.IsRecording() && !app_.IsPlaying();
  AppendMenuW(menu, MF_POPUP | (canInsert ? 0 : MF_GRAYED), reinterpret_cast<UINT_PTR>(insert),
              insertText.c_str());
  add(menu, CmdId::DelAct);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(menu, CmdId::CombineClickAct);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(menu, CmdId::EditDlgAct);
  add(menu, CmdId::EditSelDlgAct);
  // Without TPM_RETURNCMD, the choice goes to commandOwner_ as a WM_COMMAND.
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, commandOwner_, nullptr);
  // DestroyMenu also destroys the Insert submenu attached to it.
  DestroyMenu(menu);
}

void MacroTree::ShowColumnsMenu(POINT screen) {
  HMENU menu = CreatePopupMenu();
  std::wstring text = W(texts_.Text(txt::ColumnComment));
  if (text.empty()) text = L"Comments";
  AppendMenuW(menu, MF_STRING | (model_.ShowComments() ? MF_CHECKED : 0), kMenuIdComments,
              text.c_str());
  // With TPM_RETURNCMD the chosen id comes back directly; a dismissed menu gives 0.
  UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x,
                                                 screen.y, 0, hwnd(), nullptr));
  DestroyMenu(menu);
  // CommentsItemClick
  if (chosen == kMenuIdComments) model_.SetShowComments(!model_.ShowComments());
}

// --- in-place editing
// ----------------------------------------------------------------------------------

bool MacroTree::StartEditing(size_t row, int column) {
  // Refused while an edit is open, for a row past the end, or for a cell the model does not allow
  // to be edited.
  if (edit_ || row >= model_.RowCount() || !model_.CanEdit(row, column)) return false;
  ListView_EnsureVisible(list_, static_cast<int>(row), FALSE);
  RECT cell = CellRect(row, column);
  // Also refused when the cell has no rectangle, as with a hidden column.
  if (cell.right <= cell.left) return false;
  std::wstring text = W(model_.CellText(row, column));
  // A child of the list, placed in list client coordinates as CellRect gives them.
  edit_ = CreateWindowExW(0, L"EDIT", text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL,
                          cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top,
                          list_, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!edit_) return false;
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
               MAKELPARAM(Scale(4), Scale(4)));
  SetWindowSubclass(edit_, &MacroTree::EditProc, kEditSubclassId,
                    reinterpret_cast<DWORD_PTR>(this));
  // The action is remembered rather than the row, because rows can shift while editing;
  // RowsChanged moves the box.
  editAction_ = &model_.RowAction(row);
  editColumn_ = column;
  model_.SetEditing(true);
  ShowWindow(edit_, SW_SHOW);
  SetFocus(edit_);
  // The whole text starts selected.
  SendMessageW(edit_, EM_SETSEL, 0, -1);
  return true;
}

void MacroTree::EndEditing(bool confirm) {
  // Guards against re-entry: destroying the edit or moving focus sends it WM_KILLFOCUS, which
  // calls here again.
  if (!edit_ || endingEdit_) return;
  endingEdit_ = true;
  HWND edit = edit_;
  TMacroAction* action = editAction_;
  int column = editColumn_;
  // The members are cleared before the model is called, so the view no longer counts as editing
  // when the model reacts.
  edit_ = nullptr;
  editAction_ = nullptr;
  editColumn_ = kNoColumn;
  if (confirm && action) {
    int length = GetWindowTextLengthW(edit);
    // The buffer has room for the terminator and is trimmed to the length afterwards.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(edit, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    // The text is applied only if the action still has a row.
    if (auto row = model_.RowOf(*action)) {
      model_.NewText(*row, column, U(text));
      // Editing is marked over before Edited, so the model acts on the edit as finished.
      model_.SetEditing(false);
      model_.Edited();
    }
  }
  model_.SetEditing(false);
  const bool hadFocus = GetFocus() == edit;
  DestroyWindow(edit);
  // Focus returns to the list only if the edit had it, so a click elsewhere keeps its focus.
  if (hadFocus) SetFocus(list_);
  endingEdit_ = false;
}

LRESULT CALLBACK MacroTree::EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) {
  auto* self = reinterpret_cast<MacroTree*>(data);
  switch (msg) {
    // Asks for all keys, so Enter and Escape reach the edit even inside a dialog.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DefSubclassProc(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        self->EndEditing(true);
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        self->EndEditing(false);  // MacroTreeEditCancelled: nothing changes
        return 0;
      }
      break;
    case WM_CHAR:
      // The characters that follow Enter and Escape are dropped and never reach the edit.
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
      break;
    case WM_KILLFOCUS: {
      LRESULT r = DefSubclassProc(hwnd, msg, wParam, lParam);
      // Losing focus commits the edit, but only if this box is still the current one; EndEditing
      // has already cleared edit_ when it moved the focus itself.
      if (self->edit_ == hwnd) self->EndEditing(true);
      return r;
    }
    case WM_NCDESTROY: RemoveWindowSubclass(hwnd, &MacroTree::EditProc, kEditSubclassId); break;
    default: break;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// --- messages
// ----------------------------------------------------------------------------------------------

LRESULT CALLBACK MacroTree::ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) {
  auto* self = reinterpret_cast<MacroTree*>(data);
  bool handled = false;
  LRESULT result = 0;
  // No exception leaves the window procedure; after one, the message goes to the default
  // procedure.
  try {
    result = self->OnListMessage(msg, wParam, lParam, handled);
  } catch (...) {
    handled = false;
  }
  // The subclass is removed on the list's last message.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &MacroTree::ListProc, kListSubclassId);
  return handled ? result : DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT MacroTree::OnListMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  LRESULT dragResult = 0;
  // The drag helper gets the first chance at every message.
  if (drag_.OnListMessage(msg, wParam, lParam, dragResult)) {
    handled = true;
    return dragResult;
  }
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      handled = true;
      // An open edit is committed before the click is handled.
      if (edit_) EndEditing(true);
      OnMouseDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, msg == WM_RBUTTONDOWN, wParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      handled = true;
      // A double click cancels a pending edit, then clicks and double-clicks the row in the model.
      KillTimer(hwnd(), kEditTimerId);
      editTimerArmed_ = false;
      {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        auto hit = HitTest(pt);
        if (hit) model_.ClickRow(hit->row, hit->column, false, false);
        if (hit) model_.DoubleClick();
      }
      return 0;
    case WM_RBUTTONUP: {
      handled = true;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(list_, &pt);
      ShowTreeMenu(pt);
      return 0;
    }
    case WM_CONTEXTMENU: {
      handled = true;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (reinterpret_cast<HWND>(wParam) == header_) {
        if (headerMenu_) ShowColumnsMenu(pt);
        return 0;
      }
      if (pt.x == -1 && pt.y == -1) {
        // From the keyboard: at the focused row.
        RECT cell{};
        if (auto row = model_.FocusedRow()) cell = CellRect(*row, kColAction);
        // With no focused row the cell stays empty, so the menu opens near the list's top-left
        // corner.
        pt = POINT{cell.left + Scale(8), cell.bottom};
        ClientToScreen(list_, &pt);
      }
      ShowTreeMenu(pt);
      return 0;
    }
    case WM_KEYDOWN:
      handled = true;
      OnKeyDown(wParam);
      return 0;
    case WM_CHAR:
      // No type-ahead search: letters are commands here.
      handled = true;
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Not marked handled, so the list still sees focus changes; the focused row repaints because
      // its frame colour depends on focus.
      if (auto row = model_.FocusedRow()) RowChanged(*row);
      if (onFocusChanged) onFocusChanged();
      return 0;
    case WM_SIZE:
      // Also when a scroll bar comes or goes: after the list has taken its new size.
      PostMessageW(hwnd(), WM_APP, 0, 0);
      return 0;
    // Only arrows and characters are taken, so Tab still moves between controls.
    case WM_GETDLGCODE: handled = true; return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // Scrolling commits an open edit; the list still scrolls, since the message is not marked
      // handled.
      if (edit_) EndEditing(true);
      return 0;
    default: return 0;
  }
}

LRESULT MacroTree::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      if (list_) {
        // The list fills the host.
        MoveWindow(list_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        FitValueColumn();
      }
      return 0;
    case WM_SETFOCUS:
      if (list_) SetFocus(list_);
      return 0;
    // Posted from the list's WM_SIZE, so the refit happens after the list has its new size.
    case WM_APP: FitValueColumn(); return 0;
    case WM_TIMER:
      if (wParam == kAfterPaintTimerId) {
        // A one-shot timer: it is killed before the queued work runs.
        KillTimer(hwnd(), kAfterPaintTimerId);
        auto works = std::move(afterPaint_);
        afterPaint_.clear();
        for (auto& w : works) w();
        return 0;
      }
      if (wParam == kEditTimerId) {
        KillTimer(hwnd(), kEditTimerId);
        // Editing starts only if focus is still on the armed cell and nothing is being edited.
        if (editTimerArmed_ && editTimerCell_ && model_.FocusedRow() == editTimerCell_->row &&
            model_.FocusedColumn() == editTimerCell_->column && !model_.IsEditing()) {
          StartEditing(editTimerCell_->row, editTimerCell_->column);
        }
        editTimerArmed_ = false;
        return 0;
      }
      break;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->hwndFrom == list_) {
        switch (hdr->code) {
          case NM_CUSTOMDRAW: return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
          case LVN_GETDISPINFOW: OnGetDispInfo(reinterpret_cast<NMLVDISPINFOW*>(lParam)); return 0;
          // -1 means no match, so the list's own search by typing finds nothing.
          case LVN_ODFINDITEMW: return -1;
          default: break;
        }
      } else if (hdr->hwndFrom == header_) {
        switch (hdr->code) {
          case HDN_ITEMCHANGINGW:
          case HDN_ITEMCHANGINGA: {
            auto* nm = reinterpret_cast<NMHEADERW*>(lParam);
            if (nm->pitem && (nm->pitem->mask & HDI_WIDTH)) {
              int model = ModelColumn(nm->iItem);
              // Clamps a drag to the column's minimum; a column with no model number uses the
              // first entry.
              int minimum = Scale(kMinWidth96[model < 0 ? 0 : model]);
              if (nm->pitem->cxy < minimum) nm->pitem->cxy = minimum;
            }
            return FALSE;
          }
          case HDN_ITEMCHANGEDW:
          case HDN_ITEMCHANGEDA: {
            auto* nm = reinterpret_cast<NMHEADERW*>(lParam);
            int model = ModelColumn(nm->iItem);
            // A width dragged by the user is kept for every column but Value, and Value is then
            // refitted.
            if (model >= 0 && model != kColValue && nm->pitem && (nm->pitem->mask & HDI_WIDTH))
              userWidths_[static_cast<size_t>(model)] = nm->pitem->cxy;
            if (model != kColValue) FitValueColumn();
            if (edit_) EndEditing(true);
            InvalidateRect(list_, nullptr, FALSE);
            return 0;
          }
          case HDN_ENDDRAG:
            if (edit_) EndEditing(true);
            PostMessageW(list_, WM_NULL, 0, 0);
            InvalidateRect(list_, nullptr, FALSE);
            return FALSE;
          default: break;
        }
      }
      break;
    }
    case WM_CONTEXTMENU:
      // From the header (passed up by the list view).
      if (reinterpret_cast<HWND>(wParam) == header_ && headerMenu_) {
        ShowColumnsMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      }
      break;
    default: break;
  }
  return DefaultProc(msg, wParam, lParam);
}

}  // namespace tv
