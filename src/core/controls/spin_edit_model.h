#pragma once
// What TStdSpinEdit decides: a whole number that lives only as decimal text in a text box, kept
// inside [Min, Max] with a default for anything that is not a number, and stepped by larger
// amounts while Ctrl, Shift or both are held. The Win32 control shows the text and passes the
// user's keys, characters, arrows and wheel turns here.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

class SpinEditModel {
 public:
  // The text box's content.
  const std::u16string& Text() const { return text_; }

  // The text as a whole number (DefaultValue when it is not one), clamped to [Min, Max].
  int32_t Position() const;
  // The value clamped to [Min, Max], written as decimal text.
  void SetPosition(int64_t value);

  int32_t Min() const { return fMin; }
  int32_t Max() const { return fMax; }
  int32_t DefaultValue() const { return fDef; }
  // Ignored above Max; raises the position and the default when they are below.
  void SetMin(int32_t value);
  // Ignored below Min; lowers the position and the default when they are above.
  void SetMax(int32_t value);
  // Ignored outside [Min, Max].
  void SetDefaultValue(int32_t value);

  int32_t Increment = 1;
  int32_t SpeedIncrement = 10;         // Ctrl
  int32_t ExtraSpeedIncrement = 100;   // Shift
  int32_t SuperSpeedIncrement = 1000;  // Ctrl and Shift

  // The step the modifier keys choose.
  int32_t StepFor(bool shift, bool ctrl) const;
  // Position ± step (clamped).
  void StepUp(int32_t step) { SetPosition(static_cast<int64_t>(Position()) + step); }
  void StepDown(int32_t step) { SetPosition(static_cast<int64_t>(Position()) - step); }

  // Whether a typed character goes into the box: digits, Backspace, and "-" only with the caret
  // at the start of the text.
  static bool AcceptsChar(char16_t c, size_t caret);
  // The box's text changed (typed, pasted). An empty text becomes the default at once: the
  // returned text is what the box must show then. Otherwise nothing to change.
  std::optional<std::u16string> TextChanged(std::u16string_view text);
  // Leaving the box: a number below Min becomes Min, above Max becomes Max, anything that is
  // not a whole number the default. Returns the text to show.
  const std::u16string& Leave();
  // The value was taken as it stands (the box is still being typed in): a whole number outside
  // [Min, Max] is shown as the bound that was used. True when the text changed. Anything that
  // is no number yet ("-") stays until the box is left.
  bool ShowUsedValue();
  // Puts a text into the box as the control would show it (an empty one becomes the default).
  void SetText(std::u16string_view text);

 private:
  int32_t Clamp(int64_t value) const;
  // The text as a number: saturated beyond 64 bits, nothing when it is not one.
  static std::optional<int64_t> Parse(std::u16string_view text);

  std::u16string text_ = u"0";
  int32_t fMin = 0;
  int32_t fMax = std::numeric_limits<int32_t>::max();
  int32_t fDef = 0;
};

}  // namespace tv
