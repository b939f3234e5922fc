/*
 * Loads a language library through LanguageModule, reads its language list from string 0, and
 * serves the current language's texts by adding that language's offset to each text number.
 * Translate walks a form and the components and frames it owns, and sets their captions, texts,
 * items and hints from those texts. The module is read only through ReadRaw. An exception during a
 * lookup or a walk is reported through the error box, and the call then returns an empty or
 * unchanged result.
 */
#include "i18n/language.h"

#include <cstdio>

#include "i18n/default_texts.h"
#include "i18n/text_conventions.h"
#include "util/text.h"

namespace tv {

TFTLanguage::TFTLanguage(LanguageModule& module, ErrorBox errorBox, const std::u16string& fileName)
    : module_(module), errorBox_(std::move(errorBox)) {
  SetSource(fileName);
}

TFTLanguage::~TFTLanguage() { module_.Unload(); }

void TFTLanguage::ReportError(std::u16string_view text) {
  if (errorBox_) errorBox_(std::u16string(text));
}

void TFTLanguage::ClearLanguages() {
  fLangStrs.clear();
  fLangNums.clear();
  fLangIds.clear();
}

void TFTLanguage::SetSource(const std::u16string& path) {
  // Unloading first means that a failed Load leaves no module from the previous source loaded.
  module_.Unload();
  fSource = path;
  if (!module_.Load(path)) {
    // Without a module every lookup is empty; a list read from an earlier module would only
    // name languages that can no longer be read.
    fLangStr.clear();
    ClearLanguages();
    fCurLang = -1;
    ReportError(kSourceDllNotFound);
    return;
  }
  ReadLanguageList();
}

void TFTLanguage::ReadLanguageList() {
  try {
    fLangStr = ReadRaw(0);
    ClearLanguages();
    for (const auto& entry : ParseLanguageList(fLangStr)) {
      // An entry with an invalid offset is still kept in all three lists, and each such entry
      // reports the error once.
      if (!entry.offsetValid) ReportError(kErrorReadingLanguages);
      fLangStrs.push_back(entry.name);
      fLangNums.push_back(entry.number);
      fLangIds.push_back(entry.offset);
    }
  } catch (...) {
    ReportError(fSource.empty() ? kLanguageDataNotFound : kErrorReadingLanguageDll);
  }
  // A list text that parses to no entries still sets 0 here, but HasLanguage stays false because
  // LanguageCount is 0.
  fCurLang = fLangStr.empty() ? -1 : 0;
}

std::u16string TFTLanguage::ReadRaw(int64_t id) {
  // The id arrives as int64_t so that offset plus index cannot overflow before this check. For
  // example, offset 65000 plus 600 is refused rather than wrapped into a 16-bit id.
  if (!module_.IsLoaded() || id < 0 || id > 0xFFFF) return {};
  std::u16string text = module_.ReadString(static_cast<uint16_t>(id));
  if (text.size() > kMaxUiTextLength) text.resize(kMaxUiTextLength);
  return text;
}

std::u16string TFTLanguage::TranslateStr(int id) {
  if (!module_.IsLoaded() || id < 0 || !HasLanguage()) return {};
  try {
    return ProcessText(ReadRaw(int64_t{Offset()} + id));
  } catch (...) {
    ReportError(kErrorReadingLanguageDll);
    return {};
  }
}

std::u16string TFTLanguage::CaptionOf(int64_t index, const std::u16string& oldCaption) {
  if (index < 0 || !HasLanguage()) return {};
  // Offset() indexes fLangIds by fCurLang, so it is read only after HasLanguage. With no current
  // language the result is empty rather than oldCaption.
  std::u16string caption = ProcessText(CaptionPart(ReadRaw(Offset() + index)));
  return caption.empty() ? oldCaption : caption;
}

std::u16string TFTLanguage::GetCaption(int index, const std::u16string& oldCaption) {
  try {
    return CaptionOf(index, oldCaption);
  } catch (...) {
    ReportError(kErrorReadingLanguageDll);
    return oldCaption;
  }
}

std::u16string TFTLanguage::GetHint(int index) {
  if (index < 0 || !HasLanguage()) return {};
  try {
    HintReference ref = FindHintReference(ReadRaw(int64_t{Offset()} + index));
    // A marker without a text number names no hint (text 0 is the language list).
    if (!ref.hasMarker || !ref.number || *ref.number < 0) return {};
    return ProcessText(ReadRaw(int64_t{Offset()} + *ref.number));
  } catch (...) {
    ReportError(kErrorReadingLanguageDll);
    return {};
  }
}

std::u16string TFTLanguage::CleanText(int index) {
  // The empty oldCaption means a missing text stays empty instead of falling back.
  return RemoveAccelerators(GetCaption(index, {}));
}

void TFTLanguage::TranslateAction(int tag, std::u16string& caption, std::u16string& hint) {
  // Tests tag <= 0 rather than IsValidTag, so NoTransTag does not stop it.
  if (tag <= 0 || !HasLanguage()) return;
  try {
    std::u16string raw = ReadRaw(int64_t{Offset()} + tag);
    std::u16string newCaption = ProcessText(CaptionPart(raw));
    HintReference ref = FindHintReference(raw);
    // The hint changes only when the text carries a marker with a non-negative number; otherwise
    // the caller's hint is kept.
    if (ref.hasMarker && ref.number && *ref.number >= 0)
      hint = ProcessText(ReadRaw(int64_t{Offset()} + *ref.number));
    // A language that lacks the text shows the designed English rather than an empty command.
    if (newCaption.empty()) newCaption = DefaultText(tag);
    if (!newCaption.empty()) caption = std::move(newCaption);
  } catch (...) {
    ReportError(kErrorReadingLanguageDll);
  }
}

bool TFTLanguage::IsExcluded(const void* component) const {
  if (!component) return false;
  for (const void* excluded : fExclusions)
    if (excluded == component) return true;
  return false;
}

void TFTLanguage::Translate(TranslationTarget* target) {
  // These checks let TranslateWalk, HintStep and TranslateComponent call Offset without checking
  // again.
  if (!module_.IsLoaded() || !target || !HasLanguage()) return;
  try {
    TranslateWalk(*target);
  } catch (...) {
    ReportError(kErrorReadingLanguageDll);
  }
}

void TFTLanguage::TranslateWalk(TranslationTarget& target) {
  if (target.IsForm() && IsValidTag(target.Tag()) && !IsExcluded(target.Identity()))
    target.SetCaption(CaptionOf(target.Tag(), target.Caption()));
  target.ForEachComponent([this](TranslatableComponent& c) { TranslateComponent(c); });
}

std::u16string TFTLanguage::HintStep(int tag, bool& assigned, TranslatableComponent& component) {
  // `assigned` reports whether a hint was set on a control, and TranslateComponent uses it to
  // choose the track bar's fallback.
  assigned = false;
  HintReference ref = FindHintReference(ReadRaw(int64_t{Offset()} + tag));
  if (!ref.hasMarker) return {};
  std::u16string hint;
  if (ref.number && *ref.number >= 0) hint = ProcessText(ReadRaw(int64_t{Offset()} + *ref.number));
  if (component.IsControl() && !hint.empty()) {
    component.SetHint(hint);
    assigned = true;
  }
  return hint;
}

void TFTLanguage::TranslateComponent(TranslatableComponent& component) {
  // A frame's components are translated before the frame's own tag is checked, so an excluded or
  // untagged frame still has its contents translated.
  if (TranslationTarget* frame = component.AsFrame()) TranslateWalk(*frame);
  const int tag = component.Tag();
  if (!IsValidTag(tag) || IsExcluded(component.Identity())) return;
  bool hintAssigned = false;
  HintStep(tag, hintAssigned, component);
  auto items = [&] {
    // Item i takes text tag + i: a combo box with tag 50 and three items reads texts 50, 51 and 52
    // of the current language.
    for (int i = 0; i < component.ItemCount(); ++i)
      component.SetItem(i, CaptionOf(int64_t{tag} + i, component.Item(i)));
  };
  switch (component.Kind()) {
    case ComponentKind::TrackBar:
      if (!hintAssigned) component.SetHint(CaptionOf(tag, component.Hint()));
      return;
    case ComponentKind::HotkeyEdit: component.TranslateSelf(); return;
    case ComponentKind::MenuItem:
      // A menu item can also be excluded through its menu identity, besides the component identity
      // checked above.
      if (IsExcluded(component.MenuIdentity())) return;
      component.SetText(CaptionOf(tag, component.Text()));
      return;
    case ComponentKind::Edit:
    case ComponentKind::Caption:
    case ComponentKind::FileDialog: component.SetText(CaptionOf(tag, component.Text())); return;
    case ComponentKind::PageControl:
    case ComponentKind::ComboBox:
    case ComponentKind::TreeView:
    case ComponentKind::ListColumns: items(); return;
    case ComponentKind::Image: component.SetHint(CaptionOf(tag, component.Hint())); return;
    case ComponentKind::Frame:
    case ComponentKind::Other: return;
  }
}

std::u16string TFTLanguage::LanguageById(int id) const {
  if (id < 0 || id >= LanguageCount()) return {};
  return fLangStrs[static_cast<size_t>(id)];
}

int TFTLanguage::IndexOfLangID(int langId) const {
  for (size_t i = 0; i < fLangNums.size(); ++i)
    if (fLangNums[i] == langId) return static_cast<int>(i);
  return -1;
}

void TFTLanguage::SetCurrentLanguage(int index) {
  if (index < 0 || index >= LanguageCount()) return;
  fCurLang = index;
}

std::u16string TFTLanguage::CurLanguageName() const {
  return HasLanguage() ? fLangStrs[static_cast<size_t>(fCurLang)] : std::u16string();
}

int TFTLanguage::CurLanguageID() const {
  return HasLanguage() ? fLangNums[static_cast<size_t>(fCurLang)] : 9;
}

std::u16string TFTLanguage::CurLanguageIDStr() const {
  char buffer[16];
  // "%02X" pads to two hex digits (7 gives "07"), and the buffer fits the eight digits of any
  // unsigned value.
  std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(CurLanguageID()));
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

int PrimaryLanguageFromLocaleText(std::u16string_view languageId) {
  // Text longer than eight digits could overflow the 32-bit value, so it is refused. Only the low
  // byte is kept: "040C" gives 0x40C & 0xFF = 12.
  if (languageId.empty() || languageId.size() > 8) return -1;
  uint32_t value = 0;
  for (char16_t c : languageId) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return -1;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<int>(value & 0xFF);
}

void SelectLanguageByNumber(TFTLanguage& language, int primaryLanguage) {
  int index = language.IndexOfLangID(primaryLanguage);
  // A number that is not listed selects language 0. With an empty list, SetCurrentLanguage ignores
  // 0, so the current language stays as it was.
  language.SetCurrentLanguage(index >= 0 ? index : 0);
}

}  // namespace tv
