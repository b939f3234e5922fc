#pragma once

namespace tv {

// Where a drop of rows landed relative to the row under the pointer: below every row (or
// where there is none), in the upper part of a row, or on or below a row.
enum class DropMode { Nowhere, Above, OnOrBelow };

}  // namespace tv
