/*
 * Replaces words in the typed texts of a macro. ReplaceAll builds a new string by copying each
 * stretch between matches and then the replacement. ReplaceInDocument runs it over every
 * characters and text action, repaints rows only when a changed action has one, and marks the
 * document modified once at the end.
 */
#include "editor/find_replace.h"

namespace tv {

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view find,
                          std::u16string_view replace) {
  if (find.empty()) return std::u16string(text);
  std::u16string out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(find); at != std::u16string_view::npos; at = text.find(find, from)) {
    out.append(text.substr(from, at - from));
    out.append(replace);
    // The next search starts past the whole match, so matches never overlap: in "aaa" with find
    // "aa", only the first two letters are replaced.
    from = at + find.size();
  }
  out.append(text.substr(from));
  return out;
}

size_t ReplaceInDocument(MacroTreeModel& tree, std::u16string_view find,
                         std::u16string_view replace) {
  if (find.empty()) return 0;
  size_t changed = 0;
  bool rowChanged = false;
  for (const auto& a : tree.Document().MacroList()) {
    if (a->ActionType() != atChars && a->ActionType() != atText) continue;
    if (a->fText.find(find) == std::u16string::npos) continue;
    std::u16string replaced = ReplaceAll(a->fText, find, replace);
    if (replaced == a->fText) continue;  // "a" by "a" changes nothing
    a->fText = std::move(replaced);
    ++changed;
    rowChanged = rowChanged || MacroTreeModel::HasRow(*a);
  }
  // Typed texts have no rows with the filters there are; should one, it is painted again.
  if (rowChanged) tree.AdoptSequenceChanges();
  if (changed > 0) tree.Document().SetModified(true);
  return changed;
}

}  // namespace tv
