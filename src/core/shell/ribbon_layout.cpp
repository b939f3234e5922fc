/*
 * Builds the bar's geometry model from a fixed arrangement of groups on three tabs. Each item is
 * bound either to a bar command from the command table or directly to a main-window command.
 * Refresh pulls captions, visibility, enabled and checked states from the CommandList. Layout then
 * places the application button, the tabs and the active tab's groups, folding groups in fold
 * order until the row fits and adding a chevron if it still does not. HitTest, RectOf,
 * CommandRect, RouteOf, NavigationOrder and Elements only read the rectangles and flags the last
 * Layout stored, so Refresh must run before Layout and Layout before these queries.
 */
#include "shell/ribbon_layout.h"

#include <algorithm>

#include "i18n/text_numbers.h"

namespace tv {

namespace {

using K = RibbonItemKind;
// Items with a bar command number use kNone as their direct command; Refresh then resolves the
// command through the table.
constexpr CmdId kNone = CmdId::Count;

// Indexed by tab number, in the order the tabs are drawn.
constexpr int kTabCaptionTexts[kRibbonTabCount] = {txt::TabRecordAndPlay, txt::TabEdit,
                                                   txt::TabHelp};

// Fold order: the File group first (the application menu has the same commands), the spinners
// of the playback properties last, as they need their room most.
const std::vector<RibbonGroupDef> kArrangement = {
    {kRibbonTabMain,
     kGroupFile,
     0,
     1,
     {{K::Large, CmdNew, kNone, "NEW"},
      {K::Small, CmdOpen, kNone, "OPEN"},
      {K::Small, CmdSave, kNone, "SAVE"},
      {K::Small, CmdSaveAs, kNone, "SAVEAS"},
      {K::Small, CmdImport, kNone, "IMPORT"}}},
    {kRibbonTabMain,
     kGroupRecord,
     0,
     4,
     {{K::Large, CmdRecord, kNone, "RECORD"},
      {K::Small, CmdRecAppend, kNone, "RECAPPEND"},
      {K::Small, CmdRecInsert, kNone, "RECINSERT"}}},
    {kRibbonTabMain,
     kGroupPlay,
     0,
     3,
     {{K::Large, CmdPlay, kNone, "PLAY"},
      {K::Small, CmdPlayPos, kNone, "PLAYFROM"},
      {K::Small, CmdPlaySel, kNone, "PLAYSEL"},
      {K::Small, CmdPlayToPos, kNone, "PLAYTO"},
      {K::Small, CmdPause, kNone, "PAUSE"},
      {K::Small, CmdStop, kNone, "STOP"}}},
    {kRibbonTabMain,
     kGroupPlaybackProperties,
     0,
     6,
     {{K::Spinner, IDR_CMD_SPEED, kNone, nullptr},
      {K::Gallery, IDR_CMD_PATHS, kNone, nullptr},
      {K::Spinner, IDR_CMD_REPEAT, kNone, nullptr}}},
    {kRibbonTabMain,
     kGroupFilter,
     0,
     2,
     {{K::Check, CmdMouseMoves, kNone, "FILTER"},
      {K::Check, CmdMouseClicks, kNone, nullptr},
      {K::Check, CmdKeys, kNone, nullptr},
      {K::Check, CmdSleeps, kNone, nullptr},
      {K::Check, CmdFocus, kNone, nullptr}}},
    {kRibbonTabMain, kGroupExport, 0, 5, {{K::Large, CmdExport, kNone, "TRANSFER"}}},
    {kRibbonTabEdit,
     kGroupEdit,
     6,
     3,
     {{K::Large, CmdDelete, kNone, "DELETE"},
      {K::Large, CmdEdit, kNone, "EDIT"},
      {K::Small, CmdInsert, kNone, "INSERT"},
      {K::Small, CmdOptimize, kNone, "OPTIMIZE"},
      {K::Small, 0, CmdId::FindRepAct, "FIND"},
      {K::Small, 0, CmdId::CombineClickAct, "COMBINECLICK"},
      {K::Small, 0, CmdId::CombinePressAct, "COMBINEPRESS"}}},
    {kRibbonTabEdit,
     kGroupAddAction,
     6,
     2,
     {{K::Small, CmdInsertClick, kNone, "CLICK"},
      {K::Small, CmdInsertWheel, kNone, "WHEEL"},
      {K::Small, CmdInsertMove, kNone, "MOVE"},
      {K::Small, CmdInsertSleep, kNone, "SLEEP"},
      {K::Small, CmdInsertFocus, kNone, "FOCUS"},
      {K::Small, CmdInsertPixel, kNone, "PIXEL"},
      {K::Small, CmdInsertKey, kNone, "KEY"},
      {K::Small, CmdInsertText, kNone, "TEXT"}}},
    {kRibbonTabEdit,
     kGroupClipboard,
     5,
     1,
     {{K::Large, 0, CmdId::EditPasteAct, "PASTE"},
      {K::Small, 0, CmdId::EditCutAct, "CUT"},
      {K::Small, 0, CmdId::EditCopyAct, "COPY"},
      {K::Small, 0, CmdId::EditSelectAllAct, "SELECTALL"}}},
    {kRibbonTabHelp,
     kGroupHelp,
     6,
     5,
     {{K::Large, CmdAppHelp, kNone, "HELP"},
      {K::Small, CmdWizard, kNone, "WIZARD"},
      {K::Small, CmdAbout, kNone, "ABOUT"},
      {K::Small, CmdUpdate, kNone, "UPDATE"}}},
    {kRibbonTabHelp,
     kGroupSettings,
     6,
     4,
     {{K::Large, CmdSettings, kNone, "SETTINGS"}, {K::Small, CmdPin, kNone, "PIN"}}},
    {kRibbonTabHelp, kGroupFeedback, 6, 6, {{K::Large, CmdFeedback, kNone, "FEEDBACK"}}},
    {kRibbonTabHelp,
     kGroupSocial,
     7,
     2,
     {{K::Small, CmdFacebook, kNone, "FACEBOOK"}, {K::Small, CmdTwitter, kNone, "TWITTER"}}},
    {kRibbonTabHelp, kGroupWantMore, 7, 6, {{K::Large, CmdWantMore, kNone, "WANTMORE"}}},
};

// The application menu's row of bar command numbers. The zeros match no row of the command table,
// whose numbers start at 2, and sit between runs of related commands.
const std::vector<int> kAppMenu = {CmdNew,    CmdOpen,   CmdSave, CmdSaveAs, 0,       CmdImport,
                                   CmdExport, 0,         CmdRecent, 0,       CmdSettings, CmdUpdate,
                                   CmdHelp,   CmdAbout,  0,       CmdExit};

// Empty text is given width 0 without asking the measurer, which matters for labels that are
// absent.
int32_t Width(const TextMeasure& measure, const std::u16string& text) {
  return text.empty() ? 0 : measure.Extent(text).width;
}

// Moves a rectangle horizontally only; the groups are centred by this shift.
Rect Offset(Rect r, int32_t dx) {
  r.left += dx;
  r.right += dx;
  return r;
}

}  // namespace

// Out-of-range tab numbers give 0, meaning no text.
int RibbonTabCaptionText(int tab) {
  return tab >= 0 && tab < kRibbonTabCount ? kTabCaptionTexts[tab] : 0;
}

const std::vector<RibbonGroupDef>& RibbonArrangement() { return kArrangement; }

const std::vector<int>& RibbonApplicationMenu() { return kAppMenu; }

// As an example, if scaling leaves values unchanged with fontHeight 15 and spinHeight 22:
// rowHeight = max(24, 23, 23) = 24; contentHeight = max(72, 8+32+30+2 = 72) = 72; captionHeight
// 20; tabHeight 26; contentTop 29; height 29+72+20+1 = 122.
RibbonBands RibbonBandsFor(const RibbonMetrics& m) {
  auto s = [&](int32_t v) { return ScaleForDpi(v, m.dpi); };
  RibbonBands b;
  b.largeIcon = s(32);
  b.smallIcon = s(16);
  b.rowHeight = std::max({s(24), m.fontHeight + s(8), m.spinHeight + 1});
  // The content band holds either three small rows or a large icon with two caption lines,
  // whichever is taller.
  b.contentHeight = std::max(3 * b.rowHeight, s(8) + b.largeIcon + 2 * m.fontHeight + s(2));
  b.captionHeight = m.fontHeight + s(5);
  b.tabHeight = m.fontHeight + s(11);
  b.contentTop = b.tabHeight + s(3);
  b.height = b.contentTop + b.contentHeight + b.captionHeight + 1;
  return b;
}

RibbonModel::RibbonModel() {
  for (int t = 0; t < kRibbonTabCount; ++t) tabs_.push_back(Tab{kTabCaptionTexts[t], {}});
  // Each group definition gives its tab, caption text, mode bit, fold order and items. A group is
  // shown only while its mode bit is set: Clipboard (mode 5) only while the tree has focus, Social
  // and Want more (mode 7) only when not started hidden. A lower fold order folds first.
  for (const RibbonGroupDef& def : kArrangement) {
    Group group;
    group.captionText = def.captionText;
    group.mode = def.mode;
    group.tab = def.tab;
    group.foldOrder = def.foldOrder;
    const int index = static_cast<int>(groups_.size());
    groups_.push_back(group);
    for (const RibbonItemDef& d : def.items) {
      Item item;
      item.kind = d.kind;
      item.number = d.number;
      item.direct = d.direct;
      item.icon = d.icon;
      // Items take their group's mode; LayoutGroups tests only the group's mode.
      item.mode = def.mode;
      item.group = index;
      // Items with number 0 have no table row and are bound directly, so they never have a
      // description.
      item.descriptionText = d.number ? RibbonDescriptionText(d.number) : 0;
      items_.push_back(item);
    }
  }
}

// Returns true only when a change can alter the layout, meaning a change of bound command, caption
// or visibility. Enabled and checked changes are applied but do not ask for a new Layout.
bool RibbonModel::Refresh(const CommandList& commands, const TextSource& texts) {
  bool moved = false;
  for (Item& item : items_) {
    // Number 0 marks a directly bound item; anything else is looked up in the table. A number
    // missing from the table would also fall back to the direct command.
    const RibbonCommand* rc = item.number != 0 ? FindRibbonCommand(item.number) : nullptr;
    const CmdId command = rc ? BoundCommand(*rc, commands) : item.direct;
    std::u16string caption;
    if (item.kind == K::Spinner || item.kind == K::Gallery) {
      // Spinner and gallery captions are fixed UI texts from the table row, not the caption of a
      // command.
      caption = rc ? texts.Text(rc->captionText) : u"";
    } else if (command != CmdId::Count) {
      caption = RibbonCaptionText(commands[command].caption);
    }
    bool visible = true, enabled = true, checked = false;
    if (command != CmdId::Count) {
      const Command& c = commands[command];
      // Hidden commands are also reported disabled, so a hidden item is never both hidden and
      // enabled.
      enabled = c.enabled && c.visible;
      visible = c.visible;
      checked = c.checked;
    }
    if (command != item.command || caption != item.caption || visible != item.visible)
      moved = true;
    item.command = command;
    item.caption = std::move(caption);
    item.enabled = enabled;
    item.visible = visible;
    item.checked = checked;
    // captions[0] is always the current caption; the alternatives follow, so LayoutGroup can size
    // for the widest and the button does not move when the state changes.
    item.captions.assign(1, item.caption);
    if (item.kind == K::Large || item.kind == K::Small || item.kind == K::Check) {
      const std::vector<int> captionTexts =
          rc ? RibbonCaptionTexts(*rc, commands) : std::vector<int>{commands[item.direct].tag};
      for (int text : captionTexts) item.captions.push_back(RibbonCaptionText(texts.Text(text)));
    }
  }
  return moved;
}

// Returns the width of the widest line. splitAt receives the index of the chosen blank, or -1 when
// one line is narrowest. For example, "Edit action" splits at 4 when max(width("Edit"),
// width("action")) is less than the whole phrase. Only a strictly narrower split replaces the
// current best.
int32_t RibbonModel::LargeWidth(const TextMeasure& measure, const std::u16string& caption,
                                int* splitAt) const {
  // One or two lines under the picture, broken at the blank that makes them narrowest.
  int32_t widest = Width(measure, caption);
  if (splitAt) *splitAt = -1;
  for (size_t p = caption.find(u' '); p != std::u16string::npos; p = caption.find(u' ', p + 1)) {
    const int32_t w =
        std::max(Width(measure, caption.substr(0, p)), Width(measure, caption.substr(p + 1)));
    if (w < widest) {
      widest = w;
      if (splitAt) *splitAt = static_cast<int>(p);
    }
  }
  return widest;
}

void RibbonModel::Layout(const TextSource& texts, const TextMeasure& measure,
                         const RibbonMetrics& metrics, int32_t width, uint32_t modes,
                         int activeTab) {
  metrics_ = metrics;
  bands_ = RibbonBandsFor(metrics);
  modes_ = modes;
  // Out-of-range tab numbers are clamped, so later lookups by activeTab_ stay within tabs_.
  activeTab_ = std::clamp(activeTab, 0, kRibbonTabCount - 1);
  // The application button and the tabs.
  int32_t x = 0;
  appButton_ = Rect{x, 0,
                    x + Width(measure, RibbonCaptionText(texts.Text(kRibbonAppCaptionText))) +
                        2 * S(14),
                    bands_.tabHeight};
  x = appButton_.right + S(4);
  for (Tab& tab : tabs_) {
    const int32_t w = Width(measure, texts.Text(tab.captionText)) + 2 * S(12);
    tab.rect = Rect{x, S(3), x + w, bands_.tabHeight + 1};
    x += w + S(1);
  }
  // Groups of the active tab; the others only learn whether they are shown. Groups that do not
  // fit fold into one button each, in their order, until the rest fits.
  chevron_.reset();
  // Fold and overflow flags are recomputed from nothing, so a wider window can unfold groups
  // again.
  for (Group& group : groups_) group.folded = group.overflow = false;
  int32_t right = 0;
  // LayoutGroup advances x only for the active tab's groups, so right is the width of the active
  // tab's row.
  LayoutGroups(texts, measure, right);
  // One group is folded per pass and the row is laid out again. The loop ends when the row fits or
  // no unfolded, shown group remains on the active tab.
  while (right > width) {
    Group* fold = nullptr;
    for (Group& group : groups_) {
      if (group.tab != activeTab_ || !group.shown || group.folded) continue;
      // The group with the lowest fold order is folded first; on equal order the earlier group in
      // the arrangement wins, because the comparison is strict.
      if (!fold || group.foldOrder < fold->foldOrder) fold = &group;
    }
    if (!fold) break;
    fold->folded = true;
    LayoutGroups(texts, measure, right);
  }
  if (right > width) {
    // Not even the folded buttons fit: the chevron takes the right end and drops down the
    // groups that would reach under it.
    const int32_t top = bands_.contentTop;
    const int32_t w = S(18);
    // The left edge is clamped to 0, so a very narrow bar still gets a chevron inside its area.
    const int32_t left = std::max<int32_t>(width - S(3) - w, 0);
    chevron_ = Rect{left, top, left + w, top + bands_.contentHeight};
    bool over = false;
    for (Group& group : groups_) {
      if (group.tab != activeTab_ || !group.shown) continue;
      // Once one group reaches under the chevron, every later group is marked overflow too, even a
      // narrow one that would fit.
      over = over || group.rect.right > left;
      group.overflow = over;
    }
  }
}

void RibbonModel::LayoutGroups(const TextSource& texts, const TextMeasure& measure,
                               int32_t& right) {
  // Every item and group starts unshown, so groups whose mode bit is clear, or with no visible
  // items, vanish from every query.
  for (Item& item : items_) item.shown = false;
  int32_t gx = S(3);
  for (size_t g = 0; g < groups_.size(); ++g) {
    groups_[g].shown = false;
    if (!(modes_ & RibbonMode(groups_[g].mode))) continue;
    LayoutGroup(g, texts, measure, gx);
  }
  // gx starts at the left margin, so right is at least S(3) even when no group is laid out.
  right = gx;
}

void RibbonModel::LayoutGroup(size_t g, const TextSource& texts, const TextMeasure& measure,
                              int32_t& x) {
  Group& group = groups_[g];
  const int32_t top = bands_.contentTop;
  const int32_t gap = S(2);
  const std::vector<size_t> members = GroupItems(g);
  // A group whose items are all invisible is not shown and takes no room.
  if (members.empty()) return;
  group.shown = true;
  for (size_t i : members) items_[i].shown = true;
  // Groups on other tabs are marked shown but keep their old rectangles and do not advance x.
  if (group.tab != activeTab_) return;
  if (group.folded) {
    // One button with the group's caption that drops down its commands.
    for (size_t i : members) items_[i].rect = Rect{};
    // The button is at least as wide as a large icon plus padding, or as wide as the caption plus
    // padding if that is wider.
    const int32_t w = std::max(bands_.largeIcon + S(18),
                               Width(measure, texts.Text(group.captionText)) + S(14));
    group.button = Rect{x + S(3), top, x + S(3) + w, top + bands_.contentHeight};
    group.rect = Rect{x, top, group.button.right + S(3),
                      top + bands_.contentHeight + bands_.captionHeight};
    x = group.rect.right + S(3);
    return;
  }
  const int32_t left = x;
  int32_t cx = x + S(3);
  size_t i = 0;
  while (i < members.size()) {
    Item& first = items_[members[i]];
    if (first.kind == K::Large) {
      // The split is computed for the current caption only; the alternatives count only towards
      // the width.
      int32_t widest = LargeWidth(measure, first.caption, &first.splitAt);
      for (const std::u16string& other : first.captions)
        widest = std::max(widest, LargeWidth(measure, other, nullptr));
      const int32_t w = std::max(bands_.largeIcon + S(14), widest + S(12));
      first.rect = Rect{cx, top, cx + w, top + bands_.contentHeight};
      cx += w + gap;
      ++i;
      continue;
    }
    // A column of up to three rows of small items.
    std::vector<size_t> column;
    // Consecutive non-large items stack up to three per column, and a large item ends the column
    // early. For example, five small items make columns of three and two.
    while (i < members.size() && column.size() < 3 && items_[members[i]].kind != K::Large) {
      column.push_back(members[i]);
      ++i;
    }
    int32_t labelWidth = 0;
    // Spinners and the gallery in one column share the widest label, so their fields line up. That
    // width is later stored in splitAt.
    for (size_t m : column) {
      const Item& it = items_[m];
      if (it.kind == K::Spinner || it.kind == K::Gallery)
        labelWidth = std::max(labelWidth, Width(measure, it.caption));
    }
    int32_t columnWidth = 0;
    for (size_t m : column) {
      const Item& it = items_[m];
      int32_t text = 0;
      for (const std::u16string& caption : it.captions)
        text = std::max(text, Width(measure, caption));
      int32_t w = 0;
      switch (it.kind) {
        case K::Small: w = S(4) + bands_.smallIcon + S(5) + text + S(7); break;
        case K::Check: w = S(4) + S(13) + S(6) + text + S(7); break;
        case K::Spinner: w = S(4) + labelWidth + S(6) + S(72); break;
        case K::Gallery: {
          int32_t widest = 0;
          // The gallery is sized for its longest path text, so choosing a different path never
          // changes its width.
          for (int t : kRibbonPathTexts) widest = std::max(widest, Width(measure, texts.Text(t)));
          w = S(4) + labelWidth + S(6) + widest + metrics_.scrollBarWidth + S(14);
          break;
        }
        // Large items never reach a column; this case keeps the switch exhaustive.
        case K::Large: break;
      }
      columnWidth = std::max(columnWidth, w);
    }
    // Rows spread over the height so that two rows sit like three would.
    int32_t rowTop = top + (bands_.contentHeight - 3 * bands_.rowHeight) / 2;
    for (size_t m : column) {
      Item& it = items_[m];
      it.rect = Rect{cx, rowTop, cx + columnWidth, rowTop + bands_.rowHeight};
      // For column items splitAt holds the shared label width, not a blank position as it does for
      // large items.
      it.splitAt = labelWidth;
      rowTop += bands_.rowHeight;
    }
    cx += columnWidth + gap;
  }
  // Removes the gap after the last control and adds the group's right padding.
  cx += S(3) - gap;
  const int32_t captionWidth = Width(measure, texts.Text(group.captionText)) + 2 * S(8);
  if (cx - left < captionWidth) {
    // Centre the controls under a caption that is wider than they are.
    const int32_t shift = (captionWidth - (cx - left)) / 2;
    for (size_t m : members) items_[m].rect = Offset(items_[m].rect, shift);
    cx = left + captionWidth;
  }
  group.rect = Rect{left, top, cx, top + bands_.contentHeight + bands_.captionHeight};
  x = cx + S(1) + S(2);
}

std::vector<size_t> RibbonModel::GroupItems(size_t group) const {
  std::vector<size_t> members;
  for (size_t i = 0; i < items_.size(); ++i) {
    // Only visible items count, so hiding a command through the command list removes it from
    // layout, menus and navigation.
    if (items_[i].group == static_cast<int>(group) && items_[i].visible) members.push_back(i);
  }
  return members;
}

bool RibbonModel::GroupHasControls(size_t group) const {
  for (size_t i : GroupItems(group)) {
    if (items_[i].kind == K::Spinner || items_[i].kind == K::Gallery) return true;
  }
  return false;
}

// Groups with a spinner or gallery drop down no menu entries; their controls cannot be listed as
// commands.
std::vector<size_t> RibbonModel::MenuEntries(size_t group) const {
  if (GroupHasControls(group)) return {};
  return GroupItems(group);
}

// Uses the first shown item bound to the command on the active tab. An item in an unfolded group
// answers Button, even when that group sits under the chevron. A folded group answers FoldedGroup,
// or Chevron when it overflows, and entry is the item's index in the group's menu.
std::optional<RibbonRoute> RibbonModel::RouteOf(CmdId command) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.command != command || !item.shown) continue;
    const size_t g = static_cast<size_t>(item.group);
    const Group& group = groups_[g];
    if (group.tab != activeTab_) continue;
    if (!group.folded) return RibbonRoute{RibbonRoute::Via::Button, 0, 0};
    RibbonRoute route;
    route.via = group.overflow ? RibbonRoute::Via::Chevron : RibbonRoute::Via::FoldedGroup;
    const std::vector<size_t> entries = MenuEntries(g);
    route.entry = static_cast<int>(std::find(entries.begin(), entries.end(), i) - entries.begin());
    if (group.overflow) {
      const std::vector<size_t> over = OverflowGroups();
      // The submenu is the group's position among the overflow groups, in arrangement order as
      // OverflowGroups builds them.
      route.submenu =
          static_cast<int>(std::find(over.begin(), over.end(), g) - over.begin());
    }
    return route;
  }
  return std::nullopt;
}

// via sits in bits 0–7, submenu in bits 8–15 and entry in bits 16–23, each clamped to 0..255. For
// example, via 1, submenu 2 and entry 3 give 0x030201 = 197121.
int32_t EncodeRibbonRoute(const RibbonRoute& route) {
  return static_cast<int32_t>(route.via) | (std::clamp(route.submenu, 0, 255) << 8) |
         (std::clamp(route.entry, 0, 255) << 16);
}

// Reverses EncodeRibbonRoute byte by byte; a value that was clamped comes back as 255 or 0, not as
// the original.
RibbonRoute DecodeRibbonRoute(int32_t answer) {
  RibbonRoute route;
  route.via = static_cast<RibbonRoute::Via>(answer & 0xFF);
  route.submenu = (answer >> 8) & 0xFF;
  route.entry = (answer >> 16) & 0xFF;
  return route;
}

std::vector<size_t> RibbonModel::OverflowGroups() const {
  std::vector<size_t> over;
  for (size_t g = 0; g < groups_.size(); ++g) {
    const Group& group = groups_[g];
    if (group.tab == activeTab_ && group.shown && group.overflow) over.push_back(g);
  }
  return over;
}

bool RibbonModel::ItemOnBar(size_t i) const {
  // Out-of-range indices answer false rather than indexing items_.
  if (i >= items_.size()) return false;
  const Item& item = items_[i];
  const Group& group = groups_[static_cast<size_t>(item.group)];
  // True only for items drawn in their own place on the active tab; folded and overflowing items
  // are reached through another element.
  return item.shown && group.tab == activeTab_ && !group.folded && !group.overflow;
}

bool RibbonModel::FoldedOnBar(size_t g) const {
  if (g >= groups_.size()) return false;
  const Group& group = groups_[g];
  return group.shown && group.folded && !group.overflow && group.tab == activeTab_;
}

// Checked in a fixed order: application button, tabs, chevron, folded buttons, then items. The
// first rectangle that contains the point wins.
RibbonHit RibbonModel::HitTest(Point p) const {
  using HK = RibbonHit::Kind;
  if (appButton_.Contains(p)) return {HK::ApplicationButton, 0};
  for (size_t t = 0; t < tabs_.size(); ++t) {
    if (tabs_[t].rect.Contains(p)) return {HK::Tab, static_cast<int>(t)};
  }
  if (chevron_ && chevron_->Contains(p)) return {HK::Chevron, 0};
  for (size_t g = 0; g < groups_.size(); ++g) {
    if (FoldedOnBar(g) && groups_[g].button.Contains(p)) return {HK::FoldedGroup, static_cast<int>(g)};
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!ItemOnBar(i)) continue;
    const Item& item = items_[i];
    // Spinners and the gallery are never returned as hits, even when the point is inside them.
    if (item.kind == K::Spinner || item.kind == K::Gallery) continue;
    if (item.rect.Contains(p)) return {HK::Item, static_cast<int>(i)};
  }
  // The default RibbonHit is returned when nothing contains the point.
  return {};
}

// Indices are checked against the same visibility rules as HitTest, so a hit left over from an
// older layout yields nullopt rather than a stale rectangle.
std::optional<Rect> RibbonModel::RectOf(const RibbonHit& hit) const {
  using HK = RibbonHit::Kind;
  switch (hit.kind) {
    case HK::ApplicationButton: return appButton_;
    case HK::Tab:
      if (hit.index >= 0 && hit.index < static_cast<int>(tabs_.size()))
        return tabs_[static_cast<size_t>(hit.index)].rect;
      return std::nullopt;
    case HK::Chevron: return chevron_;
    case HK::FoldedGroup:
      if (hit.index >= 0 && FoldedOnBar(static_cast<size_t>(hit.index)))
        return groups_[static_cast<size_t>(hit.index)].button;
      return std::nullopt;
    case HK::Item:
      if (hit.index >= 0 && ItemOnBar(static_cast<size_t>(hit.index)))
        return items_[static_cast<size_t>(hit.index)].rect;
      return std::nullopt;
    case HK::None: break;
  }
  return std::nullopt;
}

std::optional<Rect> RibbonModel::CommandRect(CmdId command) const {
  for (const Item& item : items_) {
    if (item.command != command || !item.shown) continue;
    const Group& group = groups_[static_cast<size_t>(item.group)];
    if (group.tab != activeTab_) continue;
    // An overflowing group's commands are located at the chevron; chevron_ is set whenever a group
    // is marked overflow.
    if (group.overflow) return chevron_;
    return group.folded ? group.button : item.rect;
  }
  return std::nullopt;
}

// Tab order: application button, every tab, then the active tab's groups in arrangement order,
// each as its folded button or as its items on the bar, with the chevron last. Overflow items are
// reached only through the chevron.
std::vector<RibbonHit> RibbonModel::NavigationOrder() const {
  using HK = RibbonHit::Kind;
  std::vector<RibbonHit> order{{HK::ApplicationButton, 0}};
  for (int t = 0; t < static_cast<int>(tabs_.size()); ++t) order.push_back({HK::Tab, t});
  for (size_t g = 0; g < groups_.size(); ++g) {
    if (FoldedOnBar(g)) {
      order.push_back({HK::FoldedGroup, static_cast<int>(g)});
      continue;
    }
    for (size_t i : GroupItems(g)) {
      if (ItemOnBar(i)) order.push_back({HK::Item, static_cast<int>(i)});
    }
  }
  if (chevron_) order.push_back({HK::Chevron, 0});
  return order;
}

std::vector<RibbonElement> RibbonModel::Elements(const TextSource& texts) const {
  using HK = RibbonHit::Kind;
  using EK = RibbonElementKind;
  std::vector<RibbonElement> out;
  {
    RibbonElement app;
    app.kind = EK::ApplicationButton;
    app.hit = {HK::ApplicationButton, 0};
    app.text = RibbonCaptionText(texts.Text(kRibbonAppCaptionText));
    app.rect = appButton_;
    out.push_back(app);
  }
  for (size_t t = 0; t < tabs_.size(); ++t) {
    RibbonElement tab;
    tab.kind = EK::Tab;
    tab.hit = {HK::Tab, static_cast<int>(t)};
    tab.text = texts.Text(tabs_[t].captionText);
    tab.rect = tabs_[t].rect;
    tab.checked = static_cast<int>(t) == activeTab_;
    out.push_back(tab);
  }
  // The application button is element 0 and the tabs follow it in order, so tab t is element 1 +
  // t.
  const int activeTabElement = 1 + activeTab_;
  auto addItems = [&](size_t g, int parent, bool onBar) {
    for (size_t i : GroupItems(g)) {
      const Item& item = items_[i];
      RibbonElement e;
      switch (item.kind) {
        case K::Large:
        case K::Small: e.kind = EK::Button; break;
        case K::Check: e.kind = EK::CheckBox; break;
        case K::Spinner: e.kind = EK::Spinner; break;
        case K::Gallery: e.kind = EK::Gallery; break;
      }
      e.hit = {HK::Item, static_cast<int>(i)};
      e.parent = parent;
      e.command = item.command;
      e.barCommand = item.number;
      e.text = item.caption;
      if (item.descriptionText) e.description = texts.Text(item.descriptionText);
      // Dropped down from a folded button or the chevron, it is reached there.
      e.rect = onBar ? item.rect : out[static_cast<size_t>(parent)].rect;
      e.enabled = item.enabled;
      e.checked = item.checked;
      out.push_back(e);
    }
  };
  std::optional<int> chevronElement;
  for (size_t g = 0; g < groups_.size(); ++g) {
    const Group& group = groups_[g];
    if (group.tab != activeTab_ || !group.shown) continue;
    RibbonElement e;
    e.text = texts.Text(group.captionText);
    e.group = static_cast<int>(g);
    if (group.overflow) {
      // One chevron element is added, just before the first overflowing group, and every
      // overflowing group becomes its child.
      if (!chevronElement) {
        RibbonElement chevron;
        chevron.kind = EK::Chevron;
        chevron.hit = {HK::Chevron, 0};
        chevron.parent = activeTabElement;
        chevron.rect = chevron_.value_or(Rect{});
        chevronElement = static_cast<int>(out.size());
        out.push_back(chevron);
      }
      e.kind = EK::FoldedGroup;
      e.hit = {HK::FoldedGroup, static_cast<int>(g)};
      e.parent = *chevronElement;
      e.rect = chevron_.value_or(Rect{});
    } else if (group.folded) {
      e.kind = EK::FoldedGroup;
      e.hit = {HK::FoldedGroup, static_cast<int>(g)};
      e.parent = activeTabElement;
      e.rect = group.button;
    } else {
      e.kind = EK::Group;
      // An unfolded group is a container only, so it gets the default hit.
      e.hit = {};
      e.parent = activeTabElement;
      e.rect = group.rect;
    }
    // The group's index in out becomes the parent of its items, which follow it immediately.
    const int parent = static_cast<int>(out.size());
    out.push_back(e);
    addItems(g, parent, !group.folded && !group.overflow);
  }
  return out;
}

}  // namespace tv
