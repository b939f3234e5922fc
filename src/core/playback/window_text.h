#pragma once
// The text of a focus-window action: executable file name, window title and window class,
// joined by "|".
#include <optional>
#include <string>
#include <string_view>

namespace tv {

struct WindowText {
  std::u16string exe;
  std::u16string title;
  std::u16string className;

  // The three parts, or nullopt when the text has fewer than three. The executable is the part
  // before the first "|" and the class the part after the last one; whatever lies between is
  // the title, so a title that itself contains "|" stays whole.
  static std::optional<WindowText> Parse(std::u16string_view text);
  std::u16string Join() const { return exe + u'|' + title + u'|' + className; }

  // How messages name the window: the title, else the class, else the executable.
  const std::u16string& DisplayName() const {
    return !title.empty() ? title : !className.empty() ? className : exe;
  }
};

inline std::optional<WindowText> WindowText::Parse(std::u16string_view text) {
  const size_t first = text.find(u'|');
  const size_t last = text.rfind(u'|');
  if (first == std::u16string_view::npos || first == last) return std::nullopt;
  return WindowText{std::u16string(text.substr(0, first)),
                    std::u16string(text.substr(first + 1, last - first - 1)),
                    std::u16string(text.substr(last + 1))};
}

}  // namespace tv
