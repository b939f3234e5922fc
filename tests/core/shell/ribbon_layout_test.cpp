/*
 * Tests the ribbon model's layout with a fixed-width text measure. At many widths, two DPIs and
 * two mode sets, every command must stay reachable. Groups must fold in a fixed order before the
 * chevron appears, wide bars must place groups side by side, every placeable command must sit
 * somewhere, and the exposed elements must carry names, states and descriptions. Bar bundles the
 * inputs; its constructor runs Refresh before any Layout, and Layout passes everything to
 * model.Layout for one width, mode set and tab.
 */
#include "shell/ribbon_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "i18n/default_texts.h"

namespace tv {
namespace {

// Every character 7 px wide, lines 15 px high.
class SevenPixelMeasure final : public TextMeasure {
 public:
  // Width is 7 per UTF-16 unit and height 15, so "Sleeps" measures 42 × 15.
  Size Extent(const std::u16string& text) const override {
    return {static_cast<int32_t>(text.size()) * 7, 15};
  }
  // Wrapping is ignored: wrapped text measures like one line.
  Size WrappedExtent(const std::u16string& text, int32_t) const override { return Extent(text); }
};

struct Bar {
  CommandList commands;
  DefaultTextSource texts;
  SevenPixelMeasure measure;
  RibbonModel model;
  // Initial values at 96 DPI; the constructor rescales the last three with ScaleForDpi for the
  // requested DPI.
  RibbonMetrics metrics{96, 15, 23, 17};

  // Refresh reads the commands and texts once; tests that change a command must call Refresh again
  // before laying out.
  explicit Bar(uint32_t dpi = 96) {
    metrics.dpi = dpi;
    metrics.fontHeight = ScaleForDpi(15, dpi);
    metrics.spinHeight = ScaleForDpi(23, dpi);
    metrics.scrollBarWidth = ScaleForDpi(17, dpi);
    model.Refresh(commands, texts);
  }
  // By default: not hidden, with the macro tree focused.
  void Layout(int32_t width, int tab, uint32_t modes = RibbonApplicationModes(false, true)) {
    model.Layout(texts, measure, metrics, width, modes, tab);
  }
  // Caption text numbers of the active tab's shown, folded groups, in group order.
  std::vector<int> Folded() const {
    std::vector<int> out;
    for (const auto& g : model.Groups())
      if (g.tab == model.ActiveTab() && g.shown && g.folded) out.push_back(g.captionText);
    return out;
  }
};

// Takes the name from a fresh default CommandList, not from the fixture's possibly edited one.
std::string Name(CmdId id) { return CommandList()[id].name; }

// The user reaches every command of a tab at any width: on its button, through its folded
// group's button or through the chevron, each lying wholly on the bar, where a click lands on
// what drops the command down.
TEST(RibbonLayout, EveryCommandIsReachableAtAnyWidth) {
  struct Mode {
    const char* name;
    uint32_t modes;
  } const modes[] = {{"normal, macro focused", RibbonApplicationModes(false, true)},
                     {"-hidden", RibbonApplicationModes(true, false)}};
  // 2 DPIs × 2 mode sets × every tab × 10 widths, down to 60 px.
  for (uint32_t dpi : {96u, 144u}) {
    Bar bar(dpi);
    for (const Mode& mode : modes) {
      for (int tab = 0; tab < kRibbonTabCount; ++tab) {
        for (int32_t width : {2400, 1100, 820, 560, 480, 380, 300, 200, 120, 60}) {
          bar.Layout(width, tab, mode.modes);
          const std::string where = std::to_string(dpi) + " dpi, " + mode.name + ", tab " +
                                    std::to_string(tab) + ", " + std::to_string(width) + " px";
          // The bar spans 0..width and the full band height; every element must lie wholly inside
          // it.
          const Rect barRect{0, 0, width, bar.model.Bands().height};
          std::set<CmdId> reached;
          for (const RibbonElement& e : bar.model.Elements(bar.texts)) {
            if (e.kind == RibbonElementKind::Tab || e.kind == RibbonElementKind::ApplicationButton)
              continue;
            if (e.kind == RibbonElementKind::Group) continue;  // only its caption
            EXPECT_TRUE(barRect.ContainsRect(e.rect))
                << where << ": " << std::string(e.text.begin(), e.text.end()) << " at "
                << e.rect.left << ".." << e.rect.right;
            // A click in its middle lands on it, or on the button that drops it down.
            const Point middle{(e.rect.left + e.rect.right) / 2, (e.rect.top + e.rect.bottom) / 2};
            // The hit is taken before the unbound check, but only compared for elements with a
            // command.
            const RibbonHit at = bar.model.HitTest(middle);
            if (e.command == CmdId::Count) continue;
            reached.insert(e.command);
            // e.hit.index is used as the element's index into Items, which gives its group.
            const auto& item = bar.model.Items()[static_cast<size_t>(e.hit.index)];
            const auto& group = bar.model.Groups()[static_cast<size_t>(item.group)];
            // Overflow is checked before folding: a group sent to the chevron is reached through
            // the chevron (index 0), a folded one through its group button, and otherwise the
            // element's own hit is expected.
            const RibbonHit expected =
                group.overflow  ? RibbonHit{RibbonHit::Kind::Chevron, 0}
                : group.folded ? RibbonHit{RibbonHit::Kind::FoldedGroup, item.group}
                               : e.hit;
            EXPECT_EQ(at, expected) << where << ": " << Name(e.command);
            // CommandRect must agree with the element's rectangle wherever it is placed.
            EXPECT_TRUE(bar.model.CommandRect(e.command) == e.rect) << where << Name(e.command);
          }
          // Every command of the tab's shown groups is among them.
          for (const auto& group : bar.model.Groups()) {
            // Only groups of this tab whose mode bit is in the current modes must have their
            // commands reached.
            if (group.tab != tab || !(mode.modes & RibbonMode(group.mode))) continue;
            for (size_t i = 0; i < bar.model.Items().size(); ++i) {
              const auto& item = bar.model.Items()[i];
              // Matches the item to the loop's group by address, since the loop holds a reference
              // into Groups.
              if (&bar.model.Groups()[static_cast<size_t>(item.group)] != &group) continue;
              if (item.command == CmdId::Count) continue;
              EXPECT_TRUE(reached.count(item.command)) << where << ": " << Name(item.command);
            }
          }
        }
      }
    }
  }
}

TEST(RibbonLayout, GroupsFoldInTheirOrderAndTheChevronComesLast) {
  Bar bar;
  bar.Layout(3000, kRibbonTabMain);
  EXPECT_TRUE(bar.Folded().empty());
  EXPECT_FALSE(bar.model.Chevron());
  // Narrowing pixel by pixel: groups fold one after another in this order, every one of them,
  // before the chevron appears.
  std::vector<int> order;
  int32_t chevronFrom = 0;
  // Narrows 2 px at a time from 2000 until the chevron first shows or 40 px is reached. Each group
  // is recorded the first time it folds, so the order is the order of first folding.
  for (int32_t width = 2000; width > 40 && !chevronFrom; width -= 2) {
    bar.Layout(width, kRibbonTabMain);
    for (int g : bar.Folded())
      if (std::find(order.begin(), order.end(), g) == order.end()) order.push_back(g);
    if (bar.model.Chevron()) chevronFrom = width;
  }
  EXPECT_EQ(order, (std::vector<int>{kGroupFile, kGroupFilter, kGroupPlay, kGroupRecord,
                                     kGroupExport, kGroupPlaybackProperties}));
  ASSERT_GT(chevronFrom, 0);
  // At the first width with a chevron, only the Export group overflows.
  bar.Layout(chevronFrom, kRibbonTabMain);
  // The groups at the right end go to the chevron; those before it keep their buttons.
  std::vector<int> over;
  for (size_t g : bar.model.OverflowGroups()) over.push_back(bar.model.Groups()[g].captionText);
  EXPECT_EQ(over, std::vector<int>{kGroupExport});
  // At 380 px the filter check boxes and Transfer are still reached.
  bar.Layout(380, kRibbonTabMain);
  for (CmdId id : {CmdId::ShowSleepsAct, CmdId::ShowFocusAct, CmdId::ExportAct}) {
    // CommandRect gives an optional; its right edge must stay within the 380 px bar.
    const auto r = bar.model.CommandRect(id);
    ASSERT_TRUE(r) << Name(id);
    EXPECT_LE(r->right, 380) << Name(id);
  }
}

TEST(RibbonLayout, WideBarLaysGroupsSideBySideWithTheirItemsInside) {
  Bar bar;
  for (int tab = 0; tab < kRibbonTabCount; ++tab) {
    bar.Layout(3000, tab);
    // Each shown group must start at or after the previous group's right edge, at contentTop, with
    // its items inside and above the caption band.
    int32_t right = 0;
    for (size_t g = 0; g < bar.model.Groups().size(); ++g) {
      const auto& group = bar.model.Groups()[g];
      if (group.tab != tab || !group.shown) continue;
      EXPECT_FALSE(group.folded);
      EXPECT_GE(group.rect.left, right) << group.captionText;
      right = group.rect.right;
      EXPECT_EQ(group.rect.top, bar.model.Bands().contentTop);
      for (size_t i : bar.model.GroupItems(g)) {
        const Rect& r = bar.model.Items()[i].rect;
        EXPECT_TRUE(group.rect.ContainsRect(r)) << group.captionText << " item " << i;
        EXPECT_LE(r.bottom, group.rect.bottom - bar.model.Bands().captionHeight);
      }
    }
  }
  // The tabs follow the application button on the top row.
  EXPECT_LT(bar.model.ApplicationButton().right, bar.model.Tabs()[0].rect.left);
  // The tabs sit on the top row, ending at or above contentTop.
  EXPECT_LE(bar.model.Tabs()[2].rect.bottom, bar.model.Bands().contentTop);
}

TEST(RibbonLayout, EveryBoundCommandIsOnATabOrInTheApplicationMenu) {
  // Collects every number placed in the application menu or in any group's items.
  std::set<int> placed(RibbonApplicationMenu().begin(), RibbonApplicationMenu().end());
  for (const RibbonGroupDef& group : RibbonArrangement())
    for (const RibbonItemDef& item : group.items) placed.insert(item.number);
  for (const RibbonCommand& c : RibbonCommands()) {
    const bool placeable = c.role == RibbonRole::Command || c.role == RibbonRole::FilterCheck ||
                           c.role == RibbonRole::Toggle || c.role == RibbonRole::EditCommand ||
                           c.role == RibbonRole::UpdateCommand ||
                           c.role == RibbonRole::SpeedSpinner ||
                           c.role == RibbonRole::RepeatSpinner || c.role == RibbonRole::PathGallery;
    // The recording command only carries the pictures of Append recording, its twin.
    if (!placeable || c.number == CmdRecording) continue;
    EXPECT_TRUE(placed.count(c.number)) << c.name;
  }
}

TEST(RibbonLayout, ElementsNameTheirCommandsStatesAndDescriptions) {
  // States are changed before Refresh so that the elements show them.
  Bar bar;
  bar.commands[CmdId::ShowSleepsAct].checked = true;
  bar.commands[CmdId::SaveAct].enabled = false;
  bar.commands[CmdId::CombineClickAct].visible = false;
  bar.model.Refresh(bar.commands, bar.texts);
  bar.Layout(3000, kRibbonTabMain);
  const auto elements = bar.model.Elements(bar.texts);
  auto find = [&](CmdId id) -> const RibbonElement* {
    for (const auto& e : elements)
      if (e.command == id) return &e;
    return nullptr;
  };
  const RibbonElement* sleeps = find(CmdId::ShowSleepsAct);
  ASSERT_TRUE(sleeps);
  EXPECT_EQ(sleeps->kind, RibbonElementKind::CheckBox);
  EXPECT_TRUE(sleeps->checked);
  EXPECT_EQ(sleeps->text, u"Sleeps");
  // parent is an index into the same elements vector; the check box's parent is its group
  // "Filter".
  EXPECT_EQ(elements[static_cast<size_t>(sleeps->parent)].text, u"Filter");
  ASSERT_TRUE(find(CmdId::SaveAct));
  EXPECT_FALSE(find(CmdId::SaveAct)->enabled);
  const RibbonElement* newButton = find(CmdId::NewAct);
  ASSERT_TRUE(newButton);
  EXPECT_EQ(newButton->text, u"New");
  EXPECT_EQ(newButton->description, u"Create a new document.");
  EXPECT_TRUE(find(CmdId::OpenAct)->description.size() > 0);
  EXPECT_TRUE(find(CmdId::RecordAct)->description.empty());
  EXPECT_FALSE(find(CmdId::EditDlgAct)) << "the edit tab is not the active one";
  // The active tab is the checked one; hidden commands are left out.
  EXPECT_EQ(elements[1 + kRibbonTabMain].kind, RibbonElementKind::Tab);
  EXPECT_TRUE(elements[1 + kRibbonTabMain].checked);
  EXPECT_FALSE(elements[1 + kRibbonTabEdit].checked);
  bar.Layout(3000, kRibbonTabEdit);
  bool combine = false;
  // CombineClickAct was made invisible, so no element on the edit tab may carry it.
  for (const auto& e : bar.model.Elements(bar.texts)) combine |= e.command == CmdId::CombineClickAct;
  EXPECT_FALSE(combine);
  // The descriptions are in the texts of both languages' table.
  for (int number : {CmdNew, CmdOpen, CmdSave, CmdSaveAs, CmdAppHelp})
    EXPECT_FALSE(DefaultText(RibbonDescriptionText(number)).empty()) << number;
}

}  // namespace
}  // namespace tv
