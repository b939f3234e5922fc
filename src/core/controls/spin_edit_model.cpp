/*
 * Keeps the spin edit's number as the text itself. Parse reads the text as a signed decimal, and
 * Clamp bounds a value to [fMin, fMax]. Numbers the model writes itself go through SetPosition, so
 * they are always in range. Text typed in through TextChanged or SetText is kept as it stands
 * until Leave or ShowUsedValue rewrites it.
 */
#include "controls/spin_edit_model.h"

#include "util/text.h"

namespace tv {

std::optional<int64_t> SpinEditModel::Parse(std::u16string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  // An empty text or a lone sign is not a number.
  if (i >= text.size()) return std::nullopt;
  int64_t value = 0;
  // Once the value reaches 2^40, later digits are skipped, so it stays below 2^44 and cannot
  // overflow. Any such value lies outside int32, so Clamp gives the same bound as for the exact
  // number.
  constexpr int64_t kLimit = int64_t{1} << 40;  // far beyond 32 bits: clamps the same way
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    if (value < kLimit) value = value * 10 + (c - u'0');
  }
  return negative ? -value : value;
}

int32_t SpinEditModel::Clamp(int64_t value) const {
  if (value < fMin) return fMin;
  if (value > fMax) return fMax;
  return static_cast<int32_t>(value);
}

int32_t SpinEditModel::Position() const {
  auto value = Parse(text_);
  // Text that is no number falls back to fDef, which SetMin, SetMax and SetDefaultValue keep
  // inside [fMin, fMax].
  return Clamp(value ? *value : fDef);
}

void SpinEditModel::SetPosition(int64_t value) { text_ = ToU16(std::to_string(Clamp(value))); }

void SpinEditModel::SetMin(int32_t value) {
  // Refusing here keeps fMin <= fMax, which Clamp depends on.
  if (value > fMax) return;
  fMin = value;
  auto shown = Parse(text_);
  // Only a number below the new minimum is rewritten; text that does not parse is left for Leave.
  if (shown && *shown < fMin) SetPosition(fMin);
  if (fDef < fMin) fDef = fMin;
}

void SpinEditModel::SetMax(int32_t value) {
  if (value < fMin) return;
  fMax = value;
  auto shown = Parse(text_);
  if (shown && *shown > fMax) SetPosition(fMax);
  if (fDef > fMax) fDef = fMax;
}

void SpinEditModel::SetDefaultValue(int32_t value) {
  if (value < fMin || value > fMax) return;
  fDef = value;
}

int32_t SpinEditModel::StepFor(bool shift, bool ctrl) const {
  if (shift && ctrl) return SuperSpeedIncrement;
  if (shift) return ExtraSpeedIncrement;
  if (ctrl) return SpeedIncrement;
  return Increment;
}

bool SpinEditModel::AcceptsChar(char16_t c, size_t caret) {
  if (c >= u'0' && c <= u'9') return true;
  if (c == u'\b') return true;
  return c == u'-' && caret == 0;
}

std::optional<std::u16string> SpinEditModel::TextChanged(std::u16string_view text) {
  if (text.empty()) {
    SetPosition(fDef);
    return text_;
  }
  text_ = std::u16string(text);
  return std::nullopt;
}

const std::u16string& SpinEditModel::Leave() {
  auto value = Parse(text_);
  SetPosition(value ? *value : fDef);
  return text_;
}

bool SpinEditModel::ShowUsedValue() {
  const auto value = Parse(text_);
  // With fMax 100 and text "250", Clamp gives 100, which is not 250, so the text becomes "100" and
  // the call returns true.
  if (!value || Clamp(*value) == *value) return false;
  SetPosition(*value);
  return true;
}

void SpinEditModel::SetText(std::u16string_view text) {
  if (text.empty()) {
    SetPosition(fDef);
  } else {
    text_ = std::u16string(text);
  }
}

}  // namespace tv
