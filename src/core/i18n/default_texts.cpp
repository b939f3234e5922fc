/*
 * Keeps the designed English texts in a constant table sorted by number and looks them up by
 * binary search. DefaultText runs the raw lookup through ProcessText, and DesignedTextNumbers
 * lists the table's numbers once.
 */
#include "i18n/default_texts.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "i18n/text_conventions.h"
#include "util/text.h"

namespace tv {

namespace {

struct DesignedText {
  int number;
  const char* text;  // UTF-8
};

// Each TV_TEXT(number, name, text) line of texts_en.inc becomes one {number, text} entry, and the
// name is dropped.
#define TV_TEXT(n, name, s) {n, s},
constexpr DesignedText kTexts[] = {
#include "texts_en.inc"
};
#undef TV_TEXT

const DesignedText* Find(int number) {
  auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), number,
                             [](const DesignedText& t, int n) { return t.number < n; });
  return it != std::end(kTexts) && it->number == number ? it : nullptr;
}

}  // namespace

// Find depends on lower_bound, which needs this order, so an unsorted table fails to compile
// instead of missing numbers it holds.
static_assert(std::is_sorted(std::begin(kTexts), std::end(kTexts),
                             [](const DesignedText& a, const DesignedText& b) {
                               return a.number < b.number;
                             }),
              "texts_en.inc must list its numbers in ascending order");

std::u16string DesignedTextRaw(int number) {
  const DesignedText* t = Find(number);
  return t ? Utf8ToUtf16(t->text) : std::u16string();
}

std::u16string DefaultText(int number) { return ProcessText(DesignedTextRaw(number)); }

const std::vector<int>& DesignedTextNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> v;
    for (const auto& t : kTexts) v.push_back(t.number);
    return v;
  }();
  return numbers;
}

}  // namespace tv
