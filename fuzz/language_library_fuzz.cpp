// The language library is outside input: its language list and texts go through the list
// parser, the text conventions, the hint references, the form walk and the placeholder filler.
// Input: UTF-16 code units; segments separated by a 0 unit, each "id, text...", the first
// segment being string 0 (the language list) without an id.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "i18n/fake_language_module.h"
#include "i18n/format.h"
#include "i18n/language.h"
#include "i18n/text_conventions.h"
#include "i18n/translation_target.h"

namespace {

// Keeps text, hint and three items in its own members, so whatever the translation writes through
// the setters is what the next getter returns; Identity is the object's own address, which stays
// fixed because the vector holding the components is never resized.
struct Component : tv::TranslatableComponent {
  tv::ComponentKind kind;
  int tag;
  std::u16string text = u"designed", hint;
  std::vector<std::u16string> items{u"a", u"b", u"c"};
  Component(tv::ComponentKind k, int t) : kind(k), tag(t) {}
  tv::ComponentKind Kind() const override { return kind; }
  int Tag() const override { return tag; }
  const void* Identity() const override { return this; }
  std::u16string Text() const override { return text; }
  void SetText(const std::u16string& t) override { text = t; }
  std::u16string Hint() const override { return hint; }
  void SetHint(const std::u16string& h) override { hint = h; }
  int ItemCount() const override { return static_cast<int>(items.size()); }
  std::u16string Item(int i) const override { return items[static_cast<size_t>(i)]; }
  void SetItem(int i, const std::u16string& t) override { items[static_cast<size_t>(i)] = t; }
};

// Borrows the component vector through `components`, which must be set before Translate walks the
// form; the form owns none of them.
struct Form : tv::TranslationTarget {
  std::vector<Component>* components;
  std::u16string caption = u"Form";
  bool IsForm() const override { return true; }
  const void* Identity() const override { return this; }
  int Tag() const override { return 1; }
  std::u16string Caption() const override { return caption; }
  void SetCaption(const std::u16string& c) override { caption = c; }
  void ForEachComponent(const std::function<void(tv::TranslatableComponent&)>& visit) override {
    // Each component is passed by reference, so translated texts land in the loop's vector itself.
    for (auto& c : *components) visit(c);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two bytes make one unit, low byte first (0x41 0x00 gives u'A'); an odd last byte is dropped.
  std::vector<char16_t> units(size / 2);
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

  tv::testing::FakeLanguageModule module;
  bool first = true;
  size_t start = 0;
  // Running up to i == size takes the last segment even without a closing 0: units L,0,5,h,i give
  // string 0 = "L" and string 5 = "hi".
  for (size_t i = 0; i <= units.size(); ++i) {
    if (i < units.size() && units[i] != 0) continue;
    std::u16string segment(units.begin() + static_cast<ptrdiff_t>(start),
                           units.begin() + static_cast<ptrdiff_t>(i));
    // The first segment is string 0 even when empty; a later empty segment (two 0 units in a row)
    // has no id and is skipped.
    if (first) {
      module.strings[0] = segment;
      first = false;
    } else if (!segment.empty()) {
      // The first unit is the id and the rest its text; a repeated id overwrites the earlier text.
      module.strings[segment[0]] = segment.substr(1);
    }
    start = i + 1;
  }

  // Counts the messages the library would show; the count is only gathered, never checked.
  int boxes = 0;
  tv::TFTLanguage language(
      module, [&](const std::u16string&) { ++boxes; }, tv::testing::kLibraryPath);
  // At most 8 languages and string ids 0 to 11 keep the work per input bounded whatever the
  // language list claims.
  for (int lang = 0; lang < language.LanguageCount() && lang < 8; ++lang) {
    language.SetCurrentLanguage(lang);
    (void)language.CurLanguageIDStr();
    for (int n = 0; n < 12; ++n) {
      // Every id goes through translation, formatting with the arguments n, "x" and -1, the
      // caption with fallback "old", the hint and the cleaning; results are discarded, since only
      // a crash or bad read fails the run.
      std::u16string text = language.TranslateStr(n);
      (void)tv::FormatUiText(text, {n, u"x", -1});
      (void)language.GetCaption(n, u"old");
      (void)language.GetHint(n);
      (void)language.CleanText(n);
    }
    // Built anew for each language, so every language translates the designed texts rather than
    // the previous language's output.
    std::vector<Component> components{{tv::ComponentKind::Caption, 2},
                                      {tv::ComponentKind::ComboBox, 3},
                                      {tv::ComponentKind::TrackBar, 4},
                                      {tv::ComponentKind::MenuItem, 5}};
    Form form;
    form.components = &components;
    language.Translate(&form);
  }
  return 0;
}
