#include "shell/shorten_text.h"

namespace tv {

namespace {
constexpr char16_t kEllipsis = u'\u2026';
}

std::u16string ShortenText(std::u16string_view text, int maxLength, int headLength,
                           std::u16string_view separators, int tailLength) {
  const int length = static_cast<int>(text.size());
  if (length <= maxLength) return std::u16string(text);
  const int room = maxLength - 1;  // characters beside the "…"
  if (headLength < 0 || tailLength < 0 || headLength + tailLength > room) throw ShortenTextError();
  if (tailLength == 0) return std::u16string(text.substr(0, static_cast<size_t>(room))) + kEllipsis;
  if (headLength == 0)
    return kEllipsis + std::u16string(text.substr(static_cast<size_t>(length - room)));

  // The tail: from the right-most usable separator (1-based position g), else the last
  // tailLength + 1 characters.
  int g = 0;
  for (char16_t sep : separators) {
    const size_t found = text.find_last_of(sep);
    const int p = found == std::u16string_view::npos ? 0 : static_cast<int>(found) + 1;
    if (p > g && length - p >= tailLength && length - p + headLength <= room) g = p;
  }
  std::u16string tail;
  int t = 0;  // characters of the tail after its first one
  if (g > 0) {
    tail = std::u16string(text.substr(static_cast<size_t>(g - 1)));
    t = length - g;
  } else {
    tail = std::u16string(text.substr(static_cast<size_t>(length - tailLength - 1)));
    t = tailLength;
  }

  // The head grows while there is room and ends after the last separator it met.
  int h = headLength;
  int lastSeparator = 0;
  while (t + h + 1 < room) {
    ++h;
    if (separators.find(text[static_cast<size_t>(h - 1)]) != std::u16string_view::npos)
      lastSeparator = h;
  }
  const int headEnd = lastSeparator > 0 ? lastSeparator : h;
  return std::u16string(text.substr(0, static_cast<size_t>(headEnd))) + kEllipsis + tail;
}

}  // namespace tv
