#pragma once
// The program's designed English texts, by UI text number. They are what every window shows
// when no language library is available.
#include <string>

#include "platform/text_source.h"

namespace tv {

// Empty when the number has no designed text.
std::u16string DefaultText(int number);

class DefaultTextSource final : public TextSource {
 public:
  std::u16string Text(int number) const override { return DefaultText(number); }
};

}  // namespace tv
