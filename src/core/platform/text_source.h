#pragma once
// UI text n in the current language.
#include <string>

namespace tv {

class TextSource {
 public:
  virtual ~TextSource() = default;
  virtual std::u16string Text(int number) const = 0;
};

}  // namespace tv
