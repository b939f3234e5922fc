#pragma once
// Find and replace in the texts that are typed (characters and text actions).
#include <cstddef>
#include <string>
#include <string_view>

#include "editor/macro_tree_model.h"

namespace tv {

// Every occurrence of `find` replaced by `replace`, searching from left to right without
// overlaps, letter case significant. An empty `find` changes nothing.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view find,
                          std::u16string_view replace);

// Replaces in every characters and text action of the document, shown or not; returns how many
// texts changed. Marks the document modified when one did.
size_t ReplaceInDocument(MacroTreeModel& tree, std::u16string_view find,
                         std::u16string_view replace);

}  // namespace tv
