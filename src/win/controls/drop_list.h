#pragma once
// TDropList (window class "TvDropList"): a drop-down list that looks and answers like a
// ComboBox of style CBS_DROPDOWNLIST, but makes its list window only when the list is first
// opened. Under Wine every ComboBox makes its list as a top-level window at once and moves it
// with every font and size change, each a round trip through the X server while a dialog opens.
// It answers the CB_ messages the program and other processes send, sends the parent the CBN_
// notices a ComboBox sends, and reports its height as a ComboBox does: it is as high as its font
// asks, and the height it is placed with is its open list's (CB_GETDROPPEDCONTROLRECT).
// With the style CBS_DROPDOWN it also shows a text set by WM_SETTEXT while no row is chosen
// (nothing can be typed into it).
#include <windows.h>

#include <functional>
#include <string>

#include "controls/drop_list_model.h"

namespace tv {

inline constexpr wchar_t kDropListClass[] = L"TvDropList";

class TDropList {
 public:
  static bool Register();
  // style: WS_ and CBS_DROPDOWNLIST / CBS_DROPDOWN; WS_CHILD is added.
  static HWND Create(HWND parent, int id, DWORD style, HFONT font);
  // The object behind a drop list window; null for other windows.
  static TDropList* From(HWND hwnd);
  // A ComboBox or a drop list: a window that answers the CB_ messages.
  static bool IsComboLike(HWND hwnd);

  HWND Hwnd() const { return hwnd_; }
  bool Dropped() const { return dropped_; }
  // Sees every message the control receives before the control does (its owner's keys): true
  // when it answered the message, with the result set.
  std::function<bool(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)> Filter;

 private:
  TDropList() = default;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK RowsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleRows(UINT msg, WPARAM wParam, LPARAM lParam);
  bool HandleComboMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

  UINT Dpi() const;
  void Measure();
  void FitHeight();
  int ClosedHeight() const { return fieldHeight_ + ClosedFrame(); }
  int ClosedFrame() const;
  int ButtonWidth() const;
  void Notify(WORD code) const;
  void Choose(int row, bool notify);
  void MoveByKey(DropListKey key);
  void Open();
  void Close(bool accept);
  void Toggle() { dropped_ ? Close(true) : Open(); }
  void PaintField(HDC dc);
  void PaintRows(HDC dc);
  std::wstring ShownText() const;
  // The row under a point of the open list's client area, or DropListModel::kNone.
  int RowAt(POINT client) const;
  void SetHot(int row);
  void ScrollTo(int top);
  void UpdateScrollBar();

  HWND hwnd_ = nullptr;
  HWND rows_ = nullptr;  // the open list, made when first opened
  HFONT font_ = nullptr;
  DropListModel model_;
  std::wstring text_;  // shown while no row is chosen (CBS_DROPDOWN)
  int fieldHeight_ = 16;
  int rowHeight_ = 16;
  int droppedHeight_ = 0;  // the height the control was placed with
  int minVisible_ = 30;
  bool dropped_ = false;
  bool scrolling_ = false;  // the open list's scroll bar has the mouse
  int hot_ = DropListModel::kNone;
  int top_ = 0;
  int visibleRows_ = 1;
  int chosenWhenOpened_ = DropListModel::kNone;
  int wheelRest_ = 0;
  DWORD lastCharTime_ = 0;
};

}  // namespace tv
