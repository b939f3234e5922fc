/*
 * Builds a MacroTreeModel over a live App and its document, with recording fakes for the main
 * window, the row view and the UI texts. Tests drive the model and then read back what it asked of
 * the view. Members are initialised in declaration order, and the in-class initialisers rely on
 * that: the window exists before App takes it, and the App and texts exist before the tree is
 * built from them. The view is attached only once construction is done.
 */
#pragma once
// A macro tree model over a real document and App, with a row view and texts that record.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "editor/macro_tree_model.h"
#include "fake_main_window.h"
#include "i18n/text_numbers.h"
#include "util/text.h"

namespace tv::testing {

// UI text n reads "T<n>"; the row counts read as in English.
class TreeTexts final : public TextSource {
 public:
  // Number 5, for instance, gives u"T5"; only the two status numbers give format strings, each
  // with %d slots for the counts.
  std::u16string Text(int number) const override {
    if (number == txt::StatusActionsSelected) return u"%d actions, %d selected";
    if (number == txt::StatusActions) return u"%d actions";
    return u"T" + ToU16(std::to_string(number));
  }
};

class FakeRowView final : public RowView {
 public:
  size_t rowCount = 0;
  int rowsChangedCalls = 0;
  std::optional<size_t> lastFirstChanged;
  std::vector<size_t> repainted;
  int allRepaints = 0;
  std::vector<std::pair<size_t, bool>> scrolls;
  std::vector<std::pair<size_t, int>> editorsOpened;
  std::optional<size_t> pointerRow;

  // Keeps the latest count and first changed row and counts the calls, so a test can check both
  // the new size and where the change began.
  void RowsChanged(size_t count, size_t first) override {
    rowCount = count;
    ++rowsChangedCalls;
    lastFirstChanged = first;
  }
  void RowChanged(size_t row) override { repainted.push_back(row); }
  void AllRowsChanged() override { ++allRepaints; }
  void ScrollIntoView(size_t row, bool center) override { scrolls.emplace_back(row, center); }
  // Always reports that editing started, and records the row and column asked for.
  bool StartEditing(size_t row, int column) override {
    editorsOpened.emplace_back(row, column);
    return true;
  }
  std::optional<size_t> RowUnderPointer() const override { return pointerRow; }
};

struct TreeFixture {
  FakeMainWindow window;
  App app{window};
  TreeTexts texts;
  MacroTreeModel tree{app, app.Document, texts};
  FakeRowView view;
  MacroDocument& doc = app.Document;

  TreeFixture() { tree.SetView(&view); }

  static std::unique_ptr<TMacroAction> Action(TActionType kind, int32_t p1 = 0, int32_t p2 = 0,
                                              int32_t p3 = 0, int32_t p4 = 0) {
    auto a = std::make_unique<TMacroAction>(kind);
    a->fParam1 = p1;
    a->fParam2 = p2;
    a->fParam3 = p3;
    a->fParam4 = p4;
    return a;
  }
  static std::unique_ptr<TMacroAction> Move(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Action(atMouseMove, x1, y1, x2, y2);
  }
  static std::unique_ptr<TMacroAction> Click(int32_t x, int32_t y, int32_t button = kButtonLeft) {
    // The button goes into fParam1 and the point into fParam3 and fParam4, leaving fParam2 at
    // zero.
    return Action(atClick, button, 0, x, y);
  }
  static std::unique_ptr<TMacroAction> Focus(int32_t colour) {
    auto a = Action(atFocusWindow);
    a->fParam5 = colour;
    a->fText = u"app.exe|Title|Class";
    return a;
  }
  static std::unique_ptr<TMacroAction> Sleep(int32_t ms) {
    // The same milliseconds go into both fParam1 and fDelay.
    auto a = Action(atSleep, ms);
    a->fDelay = ms;
    return a;
  }
  // Loads a list as opening a file does.
  void Load(std::vector<std::unique_ptr<TMacroAction>> actions) {
    doc.ReplaceActions(std::move(actions));
    // Cleared after the replacement so the loaded list starts unmodified, whatever ReplaceActions
    // did to the flag.
    doc.SetModified(false);
  }
  std::vector<std::u16string> Values() const {
    std::vector<std::u16string> out;
    for (size_t r = 0; r < tree.RowCount(); ++r) out.push_back(tree.CellText(r, kColValue));
    return out;
  }
};

}  // namespace tv::testing
