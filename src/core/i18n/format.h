#pragma once
// Fills the placeholders of a UI text: "%s" and "%d" take the arguments in order, "%n:s" and
// "%n:d" take argument n (0-based; later plain placeholders go on after it), "%%" is a percent
// sign. A placeholder without an argument becomes empty; anything else stays as written.
// Unlike printf, a text from the language library cannot make this read past its arguments.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tv {

class FormatArg {
 public:
  template <typename T>
  requires std::is_integral_v<T> FormatArg(T value) : value_(static_cast<int64_t>(value)) {}
  FormatArg(std::u16string_view text) : value_(std::u16string(text)) {}
  FormatArg(const std::u16string& text) : value_(text) {}
  FormatArg(const char16_t* text) : value_(std::u16string(text)) {}
  std::u16string Text() const;

 private:
  std::variant<int64_t, std::u16string> value_;
};

std::u16string FormatUiText(std::u16string_view format, std::initializer_list<FormatArg> args);

}  // namespace tv
