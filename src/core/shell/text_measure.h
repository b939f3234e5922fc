#pragma once
// Text measurement in the font a window draws with, at its resolution, in pixels. The Win32
// side measures with the real font; layouts in the core are tested with a fixed-width fake.
#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace tv {

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The size of a text on one line per paragraph (no wrapping).
  virtual Size Extent(const std::u16string& text) const = 0;
  // The size of a text wrapped at word breaks to at most `width` pixels per line.
  virtual Size WrappedExtent(const std::u16string& text, int32_t width) const = 0;
};

}  // namespace tv
