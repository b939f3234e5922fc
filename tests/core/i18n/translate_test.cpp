#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "fake_language_module.h"
#include "i18n/language.h"

namespace tv {
namespace {

using testing::FakeLanguageModule;
using testing::kLibraryPath;

// A component of a designed form: texts as designed, a tag, a kind.
struct FakeComponent : TranslatableComponent {
  ComponentKind kind = ComponentKind::Caption;
  int tag = 0;
  std::u16string text, hint;
  std::vector<std::u16string> items;
  // Identity of the owning menu; exclusions for menu items are matched against it.
  const void* menu = nullptr;
  bool control = true;
  // Counts TranslateSelf calls, for kinds that translate themselves.
  int selfTranslations = 0;
  // Makes Tag throw, so a control can fail partway through a walk.
  bool throws = false;
  // Nested target that AsFrame hands out for Frame components.
  std::unique_ptr<TranslationTarget> frame;

  FakeComponent(ComponentKind k, int t, std::u16string designed)
      : kind(k), tag(t), text(std::move(designed)) {}
  ComponentKind Kind() const override { return kind; }
  int Tag() const override {
    if (throws) throw std::runtime_error("broken control");
    return tag;
  }
  const void* Identity() const override { return this; }
  const void* MenuIdentity() const override { return menu; }
  bool IsControl() const override { return control; }
  std::u16string Text() const override { return text; }
  void SetText(const std::u16string& t) override { text = t; }
  std::u16string Hint() const override { return hint; }
  void SetHint(const std::u16string& h) override { hint = h; }
  int ItemCount() const override { return static_cast<int>(items.size()); }
  std::u16string Item(int i) const override { return items[static_cast<size_t>(i)]; }
  void SetItem(int i, const std::u16string& t) override { items[static_cast<size_t>(i)] = t; }
  void TranslateSelf() override { ++selfTranslations; }
  TranslationTarget* AsFrame() override { return frame.get(); }
};

// Stands for a form or, with form false, a frame; it visits components in stored order, which the
// failure test relies on.
struct FakeForm : TranslationTarget {
  bool form = true;
  int tag = 0;
  std::u16string caption;
  std::vector<FakeComponent*> components;
  bool IsForm() const override { return form; }
  const void* Identity() const override { return this; }
  int Tag() const override { return tag; }
  std::u16string Caption() const override { return caption; }
  void SetCaption(const std::u16string& c) override { caption = c; }
  void ForEachComponent(const std::function<void(TranslatableComponent&)>& visit) override {
    for (auto* c : components) visit(*c);
  }
};

struct TranslateFixture : ::testing::Test {
  FakeLanguageModule module;
  std::vector<std::u16string> boxes;
  std::unique_ptr<TFTLanguage> language;

  void SetUp() override {
    module.strings = {
        {0, u"English|0:9;Deutsch|1000:7;"},
        {1010, u"Dialog"},
        {1020, u"Beschriftung"},
        {1021, u"Knopf{HINT}77"},
        {1022, u"Knopf{HINT}sieben"},
        {1030, u"Links"},
        {1031, u"Rechts"},
        {1032, u"Mitte"},
        {1040, u"Empfindlichkeit"},
        {1050, u"Datei"},
        {1051, u"Öffnen"},
        {1077, u"Der Hinweis"},
    };
    language = std::make_unique<TFTLanguage>(
        module, [this](const std::u16string& t) { boxes.push_back(t); }, kLibraryPath);
    // Index 1 is German, so every lookup adds 1000.
    language->SetCurrentLanguage(1);
  }
};

TEST_F(TranslateFixture, CaptionsTakeTheirTagsAndUntaggedControlsKeepTheirDesign) {
  FakeForm form;
  form.tag = 10;
  form.caption = u"Dialog designed";
  FakeComponent label(ComponentKind::Caption, 20, u"Label");
  FakeComponent untagged(ComponentKind::Caption, 0, u"As designed");
  FakeComponent negative(ComponentKind::Caption, -20, u"Negative");
  FakeComponent missing(ComponentKind::Edit, 90, u"No text for me");
  form.components = {&label, &untagged, &negative, &missing};
  // Form tag 10 reads 1010 and label tag 20 reads 1020; tag 90 would read 1090, which is absent.
  language->Translate(&form);
  EXPECT_EQ(form.caption, u"Dialog");
  EXPECT_EQ(label.text, u"Beschriftung");
  EXPECT_EQ(untagged.text, u"As designed");
  EXPECT_EQ(negative.text, u"Negative");
  EXPECT_EQ(missing.text, u"No text for me");

  FakeForm untaggedForm;
  untaggedForm.caption = u"Form";
  language->Translate(&untaggedForm);
  EXPECT_EQ(untaggedForm.caption, u"Form") << "a form whose tag is 0 keeps its caption";
}

TEST_F(TranslateFixture, HintMarkerGivesCaptionAndHint) {
  FakeForm form;
  FakeComponent button(ComponentKind::Caption, 21, u"Button");
  FakeComponent broken(ComponentKind::Caption, 22, u"Button");
  broken.hint = u"designed hint";
  form.components = {&button, &broken};
  language->Translate(&form);
  // 1021 is "Knopf{HINT}77": the caption stops at the marker, and the hint is 1077, with the
  // German offset added to 77 too.
  EXPECT_EQ(button.text, u"Knopf");
  EXPECT_EQ(button.hint, u"Der Hinweis");
  EXPECT_EQ(broken.text, u"Knopf");
  EXPECT_EQ(broken.hint, u"designed hint") << "a marker without a number leaves the hint";
}

TEST_F(TranslateFixture, ListsTakeTagPlusIndex) {
  FakeForm form;
  FakeComponent combo(ComponentKind::ComboBox, 30, u"");
  combo.items = {u"Left", u"Right", u"Middle", u"X1"};
  FakeComponent pages(ComponentKind::PageControl, 30, u"");
  pages.items = {u"Left", u"Right"};
  FakeComponent tree(ComponentKind::TreeView, 30, u"");
  tree.items = {u"Root", u"Child", u"Second root"};
  FakeComponent columns(ComponentKind::ListColumns, 30, u"");
  columns.items = {u"A", u"B", u"C"};
  form.components = {&combo, &pages, &tree, &columns};
  language->Translate(&form);
  // Items read 1030, 1031 and 1032; the fourth would read 1033, which is absent, so "X1" stays.
  EXPECT_EQ(combo.items, (std::vector<std::u16string>{u"Links", u"Rechts", u"Mitte", u"X1"}));
  EXPECT_EQ(pages.items, (std::vector<std::u16string>{u"Links", u"Rechts"}));
  // Tree items are numbered in the order visited, roots and children alike.
  EXPECT_EQ(tree.items, (std::vector<std::u16string>{u"Links", u"Rechts", u"Mitte"}));
  EXPECT_EQ(columns.items, (std::vector<std::u16string>{u"Links", u"Rechts", u"Mitte"}));
}

TEST_F(TranslateFixture, HintKindsAndSelfTranslatingControls) {
  FakeForm form;
  FakeComponent bar(ComponentKind::TrackBar, 40, u"");
  bar.hint = u"Sensitivity";
  FakeComponent image(ComponentKind::Image, 40, u"");
  FakeComponent hotkey(ComponentKind::HotkeyEdit, 40, u"Ctrl-A");
  FakeComponent dialog(ComponentKind::FileDialog, 51, u"Open");
  dialog.control = false;
  form.components = {&bar, &image, &hotkey, &dialog};
  language->Translate(&form);
  // Track bars and images take only their hint from the tag.
  EXPECT_EQ(bar.hint, u"Empfindlichkeit");
  EXPECT_EQ(bar.text, u"") << "a track bar gets nothing else";
  EXPECT_EQ(image.hint, u"Empfindlichkeit");
  // A hotkey edit is asked once to translate itself, and its text is left alone.
  EXPECT_EQ(hotkey.selfTranslations, 1);
  EXPECT_EQ(hotkey.text, u"Ctrl-A");
  // A non-control component with tag 51 still gets its text from 1051.
  EXPECT_EQ(dialog.text, u"Öffnen");
}

TEST_F(TranslateFixture, ExclusionsAndMenus) {
  int excludedMenu = 0, otherMenu = 0;
  FakeForm form;
  FakeComponent excluded(ComponentKind::Caption, 20, u"Keep me");
  FakeComponent inExcludedMenu(ComponentKind::MenuItem, 50, u"&File");
  inExcludedMenu.menu = &excludedMenu;
  FakeComponent inOtherMenu(ComponentKind::MenuItem, 50, u"&File");
  inOtherMenu.menu = &otherMenu;
  form.components = {&excluded, &inExcludedMenu, &inOtherMenu};
  // Exclusions are by identity pointer: the component's own, or its menu's.
  language->AddExclusion(&excluded);
  language->AddExclusion(&excludedMenu);
  language->Translate(&form);
  EXPECT_EQ(excluded.text, u"Keep me");
  EXPECT_EQ(inExcludedMenu.text, u"&File") << "the exclusion is tested on the menu";
  EXPECT_EQ(inOtherMenu.text, u"Datei");

  // An excluded form keeps its caption even when its tag has a string.
  language->AddExclusion(&form);
  form.tag = 10;
  form.caption = u"Excluded form";
  language->Translate(&form);
  EXPECT_EQ(form.caption, u"Excluded form");
}

TEST_F(TranslateFixture, FramesAreTranslatedWhateverTheirTag) {
  FakeForm form;
  auto inner = std::make_unique<FakeForm>();
  inner->form = false;
  inner->tag = 10;
  inner->caption = u"Frame";
  FakeComponent label(ComponentKind::Caption, 20, u"Label");
  inner->components = {&label};
  FakeForm* innerView = inner.get();
  // The frame component's tag of 0 does not stop the walk into its nested target.
  FakeComponent frame(ComponentKind::Frame, 0, u"");
  frame.frame = std::move(inner);
  form.components = {&frame};
  language->Translate(&form);
  EXPECT_EQ(label.text, u"Beschriftung");
  EXPECT_EQ(innerView->caption, u"Frame") << "a frame has no caption of its own";
}

TEST_F(TranslateFixture, AFailureEndsTheWalkWithOneBox) {
  FakeForm form;
  FakeComponent first(ComponentKind::Caption, 20, u"Label");
  FakeComponent broken(ComponentKind::Caption, 20, u"Broken");
  broken.throws = true;
  FakeComponent after(ComponentKind::Caption, 20, u"After");
  form.components = {&first, &broken, &after};
  // The first label was translated before the throw, so changes made before a failure remain.
  language->Translate(&form);
  EXPECT_EQ(first.text, u"Beschriftung");
  EXPECT_EQ(after.text, u"After");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"Error reading from language DLL.");
}

TEST_F(TranslateFixture, NothingHappensWithoutLibraryOrLanguage) {
  FakeForm form;
  FakeComponent label(ComponentKind::Caption, 20, u"Label");
  form.components = {&label};
  // The failed load leaves no module, so Translate does nothing; the test expects a null target to
  // return normally.
  language->SetSource(u"C:\\missing.dll");
  language->Translate(&form);
  EXPECT_EQ(label.text, u"Label");
  language->Translate(nullptr);
}

}  // namespace
}  // namespace tv
