#pragma once
// The seam between the macro tree's row model and the control that shows the rows. The Win32
// virtual list view implements it; tests use a fake that records the requests.
//
// Rows are numbered 0..RowCount()-1 in document order. The view holds no row data of its own:
// it asks the model for every text, icon, colour and selection state while it paints.
#include <cstddef>
#include <optional>

namespace tv {

class RowView {
 public:
  virtual ~RowView() = default;
  // The view now has `rowCount` rows; every row from `firstChangedRow` on may show something
  // else (rows were inserted, removed or refolded there).
  virtual void RowsChanged(size_t rowCount, size_t firstChangedRow) = 0;
  // One row shows new contents (texts, icon, colour or selection state).
  virtual void RowChanged(size_t row) = 0;
  // Every visible row must be painted again (selection cleared, colours changed).
  virtual void AllRowsChanged() = 0;
  // Scrolls so that the row is visible; `center` puts it into the middle of the view.
  virtual void ScrollIntoView(size_t row, bool center) = 0;
  // Opens the in-place editor over a cell; false when it could not be opened.
  virtual bool StartEditing(size_t row, int column) = 0;
  // The row under the mouse pointer when the pointer is over the view's rows (and the view is
  // the window under the pointer).
  virtual std::optional<size_t> RowUnderPointer() const = 0;
};

}  // namespace tv
