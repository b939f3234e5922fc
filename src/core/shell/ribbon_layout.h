#pragma once
// The command bar's arrangement and geometry: which command sits in which group of which tab,
// the order in which groups fold into one button each when the bar is too narrow, and where
// every tab, group, button, check box and control goes. The Win32 bar measures with its font
// (TextMeasure), draws what this lays out and sends the user's clicks to what it hits.
//
// Every command stays reachable at any width: groups fold in their order into a button that
// drops down their commands, and when even the folded buttons do not fit, a chevron at the right
// end drops down the groups that are left over.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "i18n/text_numbers.h"
#include "platform/geometry.h"
#include "platform/text_source.h"
#include "shell/ribbon_commands.h"
#include "shell/text_measure.h"

namespace tv {

enum class RibbonItemKind : uint8_t { Large, Small, Check, Spinner, Gallery };

// Tabs by index, and the UI texts of their captions.
enum RibbonTab : int { kRibbonTabMain = 0, kRibbonTabEdit = 1, kRibbonTabHelp = 2 };
inline constexpr int kRibbonTabCount = 3;
int RibbonTabCaptionText(int tab);

// Groups by the UI text of their caption, which is how the bar and its users name them.
enum RibbonGroupText : int {
  kGroupFile = txt::GroupFile,
  kGroupRecord = txt::GroupRecord,
  kGroupEdit = txt::GroupEdit,
  kGroupPlaybackProperties = txt::GroupPlaybackProperties,
  kGroupExport = txt::GroupExport,
  kGroupAddAction = txt::GroupAddAction,
  kGroupFilter = txt::GroupFilter,
  kGroupSocial = txt::GroupStayInTouch,
  kGroupSettings = txt::GroupSettings,
  kGroupFeedback = txt::GroupFeedback,
  kGroupHelp = txt::GroupHelp,
  kGroupWantMore = txt::GroupWantMore,
  kGroupClipboard = txt::GroupClipboard,
  kGroupPlay = txt::GroupPlay,
};

// The application button's caption and the mouse-path list's three entries.
inline constexpr int kRibbonAppCaptionText = txt::MenuFile;
inline constexpr int kRibbonPathTexts[] = {txt::PathJump, txt::PathStraightGlide,
                                           txt::PathCurvedGlide};

struct RibbonItemDef {
  RibbonItemKind kind;
  int number;     // a bar command (RibbonCmd); 0 for a command the bar's table leaves out
  CmdId direct;   // the command of an item without a number
  const char* icon;  // the picture's name; null for none
};

struct RibbonGroupDef {
  int tab;
  int captionText;  // RibbonGroupText
  int mode;         // the application mode that shows it
  // Groups of a tab fold in this order (lowest first) when the bar is too narrow.
  int foldOrder;
  std::vector<RibbonItemDef> items;
};

// The arrangement, tab by tab, left to right. Modes: 0 the record-and-play tab, 6 the other
// tabs, 7 the promotional groups of a normal start (-hidden, mode 3, leaves them out), 5 the
// clipboard group while the macro tree has the keyboard focus.
const std::vector<RibbonGroupDef>& RibbonArrangement();

// The application menu: bar commands, 0 for a separator.
const std::vector<int>& RibbonApplicationMenu();

// Sizes the layout takes from the window: the font's line height and a spin edit's height at
// the bar's resolution, and the width of a drop-down list's arrow.
struct RibbonMetrics {
  uint32_t dpi = 96;
  int32_t fontHeight = 13;
  int32_t spinHeight = 0;
  int32_t scrollBarWidth = 17;
};

// The bands of the bar, worked out from the metrics.
struct RibbonBands {
  int32_t largeIcon = 32, smallIcon = 16;
  int32_t rowHeight = 24;      // one row of small items
  int32_t tabHeight = 0;       // the row of the application button and the tabs
  int32_t contentTop = 0;      // where groups start
  int32_t contentHeight = 0;   // a large button: picture and two lines of caption
  int32_t captionHeight = 0;   // the group captions under the content
  int32_t height = 0;          // the whole bar
};
RibbonBands RibbonBandsFor(const RibbonMetrics& metrics);

// What is hit at a point of the bar (and what has the keyboard focus).
struct RibbonHit {
  enum class Kind : uint8_t { None, ApplicationButton, Tab, Item, FoldedGroup, Chevron };
  Kind kind = Kind::None;
  int index = 0;  // the tab, item or group index
  friend bool operator==(const RibbonHit&, const RibbonHit&) = default;
};

// The kinds of what the bar shows, for tools that walk it (accessibility).
enum class RibbonElementKind : uint8_t {
  ApplicationButton,
  Tab,
  Group,        // an unfolded group (its caption under its items)
  FoldedGroup,  // a group folded into one button that drops down its commands
  Chevron,      // drops down the groups that do not fit
  Button,
  CheckBox,
  Spinner,
  Gallery,
};

struct RibbonElement {
  RibbonElementKind kind{};
  RibbonHit hit;                 // what invoking it means: the bar acts as on a click there
  int parent = -1;               // the index of its group (or tab) in the list; -1 at the top
  int group = -1;                // a group's (folded or not) index among the bar's groups
  CmdId command = CmdId::Count;  // the command a button or check box runs
  int barCommand = 0;            // its number in the bar's table; 0 without one
  std::u16string text;
  std::u16string description;  // the tooltip's line below the title
  Rect rect;                   // in the bar's client area
  bool enabled = true;
  bool checked = false;   // check boxes, toggles; the active tab
};

// How the user reaches a command of the active tab: its button; the entry of the drop-down
// menu of a folded group's button; or, through the chevron, the entry of the submenu of the
// chevron's menu that names its group. Entries and submenus count from 0, top down.
struct RibbonRoute {
  enum class Via : uint8_t { Button, FoldedGroup, Chevron };
  Via via = Via::Button;
  int submenu = 0;
  int entry = 0;
  friend bool operator==(const RibbonRoute&, const RibbonRoute&) = default;
};

// A message the bar's window answers for tools that drive it from outside: how a command of
// the active tab is reached (wParam the command). The answer: bits 0-7 the way (RibbonRoute::Via),
// bits 8-15 the chevron menu's submenu, bits 16-23 the entry; -1 when the active tab has none.
inline constexpr uint32_t kRibbonCommandRoute = 0x0400 + 0x41;  // WM_USER + 0x41
int32_t EncodeRibbonRoute(const RibbonRoute& route);
RibbonRoute DecodeRibbonRoute(int32_t answer);

// The bar's items and groups with their states and geometry.
class RibbonModel {
 public:
  struct Item {
    RibbonItemKind kind{};
    int number = 0;
    CmdId direct = CmdId::Count;
    const char* icon = nullptr;
    int mode = 0;
    int group = 0;
    // Worked out on every refresh.
    CmdId command = CmdId::Count;
    std::u16string caption;
    // Every caption the item can show; it is laid out as wide as the widest.
    std::vector<std::u16string> captions;
    int descriptionText = 0;
    bool enabled = false, checked = false, visible = true;
    // Worked out by the layout.
    bool shown = false;  // on its tab (its group's mode is on, its command visible)
    Rect rect;
    // A large button's caption breaks into two lines at this character (-1: one line); for a
    // spinner and the list, the width of the label before the control.
    int splitAt = -1;
  };
  struct Group {
    int captionText = 0;
    int mode = 0;
    int tab = 0;
    int foldOrder = 0;
    bool shown = false;
    bool folded = false;
    bool overflow = false;  // left over to the chevron
    Rect rect;
    Rect button;  // the folded group's button
  };
  struct Tab {
    int captionText = 0;
    Rect rect;
  };

  RibbonModel();

  // Bound commands, captions and states from the command list. True when a caption, a bound
  // command or a visibility changed (the layout must be worked out again).
  bool Refresh(const CommandList& commands, const TextSource& texts);

  // Lays out the bar `width` pixels wide with `modes` on and `activeTab` showing.
  void Layout(const TextSource& texts, const TextMeasure& measure, const RibbonMetrics& metrics,
              int32_t width, uint32_t modes, int activeTab);

  const std::vector<Tab>& Tabs() const { return tabs_; }
  const std::vector<Group>& Groups() const { return groups_; }
  const std::vector<Item>& Items() const { return items_; }
  const RibbonBands& Bands() const { return bands_; }
  const Rect& ApplicationButton() const { return appButton_; }
  // The chevron at the right end; nothing while every group has its room.
  const std::optional<Rect>& Chevron() const { return chevron_; }
  int ActiveTab() const { return activeTab_; }

  // An item is on the active tab in an unfolded group that has its room.
  bool ItemOnBar(size_t item) const;
  // A group is a folded button on the bar of the active tab.
  bool FoldedOnBar(size_t group) const;
  // The items of a group that its drop-down offers (visible ones, in order).
  std::vector<size_t> GroupItems(size_t group) const;
  // A group with controls (the spinners, the list) drops down a panel that holds them instead
  // of a menu; in the chevron's menu it is one entry that opens that panel.
  bool GroupHasControls(size_t group) const;
  // The items a folded group's drop-down menu offers, in order (none for a group with
  // controls).
  std::vector<size_t> MenuEntries(size_t group) const;
  std::optional<RibbonRoute> RouteOf(CmdId command) const;
  // Groups of the active tab left over to the chevron, in order.
  std::vector<size_t> OverflowGroups() const;

  RibbonHit HitTest(Point p) const;
  // The rectangle the user reaches a hit through; nothing when it is not on the bar.
  std::optional<Rect> RectOf(const RibbonHit& hit) const;
  // Where the user reaches a command on the active tab: its button, the folded group's button
  // or the chevron; nothing when the active tab has none.
  std::optional<Rect> CommandRect(CmdId command) const;
  // The application button, the tabs and what the active tab shows, in the order the keyboard
  // walks them.
  std::vector<RibbonHit> NavigationOrder() const;

  // What the bar shows, for tools that walk it: the application button, the tabs, and the
  // active tab's groups with their items (check boxes, buttons, the controls); folded groups
  // and the chevron as one element each, with the commands they drop down below them.
  std::vector<RibbonElement> Elements(const TextSource& texts) const;

 private:
  void LayoutGroups(const TextSource& texts, const TextMeasure& measure, int32_t& right);
  void LayoutGroup(size_t g, const TextSource& texts, const TextMeasure& measure, int32_t& x);
  int32_t LargeWidth(const TextMeasure& measure, const std::u16string& caption,
                     int* splitAt) const;
  int32_t S(int32_t length96) const { return ScaleForDpi(length96, metrics_.dpi); }

  std::vector<Tab> tabs_;
  std::vector<Group> groups_;
  std::vector<Item> items_;
  RibbonMetrics metrics_;
  RibbonBands bands_;
  Rect appButton_;
  std::optional<Rect> chevron_;
  uint32_t modes_ = 0;
  int activeTab_ = 0;
};

}  // namespace tv
