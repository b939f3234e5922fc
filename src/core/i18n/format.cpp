/*
 * Formats in one pass over the text: ordinary characters are copied, and each recognised
 * placeholder is replaced with the text of the argument it selects.
 */
#include "i18n/format.h"

#include <string>
#include <vector>

namespace tv {

std::u16string FormatArg::Text() const {
  if (const auto* text = std::get_if<std::u16string>(&value_)) return *text;
  // Widening each char to char16_t is exact because to_string gives only ASCII digits and a minus
  // sign.
  std::string digits = std::to_string(std::get<int64_t>(value_));
  return std::u16string(digits.begin(), digits.end());
}

std::u16string FormatUiText(std::u16string_view format, std::initializer_list<FormatArg> args) {
  std::vector<const FormatArg*> list;
  for (const auto& a : args) list.push_back(&a);
  std::u16string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size();) {
    char16_t c = format[i];
    if (c != u'%' || i + 1 >= format.size()) {
      out += c;
      ++i;
      continue;
    }
    if (format[i + 1] == u'%') {
      out += u'%';
      i += 2;
      continue;
    }
    // Optional argument index: digits followed by ':'.
    size_t j = i + 1;
    size_t index = next;
    size_t k = j;
    size_t value = 0;
    // At most four digits are read, so an explicit index is at most 9999. Traced: "%1:s %s" with
    // ("a", "b", "c") gives "b c". In "%12s" no colon follows the digits, so the '%' is copied and
    // "12s" follows as plain text.
    while (k < format.size() && format[k] >= u'0' && format[k] <= u'9' && k - j < 4)
      value = value * 10 + (format[k++] - u'0');
    if (k > j && k < format.size() && format[k] == u':') {
      index = value;
      j = k + 1;
    }
    if (j < format.size() && (format[j] == u's' || format[j] == u'd')) {
      if (index < list.size()) out += list[index]->Text();
      next = index + 1;
      i = j + 1;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace tv
