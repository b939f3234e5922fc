#pragma once
// The program's designed English texts, by UI text number. They are what every window shows
// when no language library can be read, and the English block of the library is built from the
// same table (src/tvlang/texts_en.inc).
#include <string>
#include <vector>

#include "platform/text_source.h"

namespace tv {

// Designed text `number`, processed ("#13" is a line break); empty when there is none.
std::u16string DefaultText(int number);
// The same text as written in the table, unprocessed.
std::u16string DesignedTextRaw(int number);
// Every number that has a designed text, ascending.
const std::vector<int>& DesignedTextNumbers();

class DefaultTextSource final : public TextSource {
 public:
  std::u16string Text(int number) const override { return DefaultText(number); }
};

}  // namespace tv
