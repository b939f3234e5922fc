/*
 * Walks the pattern once with a single iterator into the arguments, so placeholders take them
 * strictly left to right and arguments left over are ignored.
 */
#include "util/format_text.h"

namespace tv {

std::u16string FormatText(std::u16string_view pattern,
                          std::initializer_list<std::u16string_view> args) {
  std::u16string out;
  out.reserve(pattern.size());
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    char16_t c = pattern[i];
    if (c != u'%' || i + 1 >= pattern.size()) {
      out += c;
      continue;
    }
    char16_t spec = pattern[i + 1];
    if (spec == u'%') {
      out += u'%';
      ++i;
    } else if (spec == u's' || spec == u'd') {
      if (next != args.end()) out += *next++;
      ++i;
    } else {
      // Only the "%" is copied here; for "%x" the next pass then copies the "x".
      out += c;
    }
  }
  return out;
}

}  // namespace tv
