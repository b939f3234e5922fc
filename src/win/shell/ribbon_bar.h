#pragma once
// RibbonBar: the main window's command bar at the top of its client area: an application
// button with the File menu (and the recent files), tabs, and on each tab groups of large and
// small buttons, check boxes, the speed and repeat spinners and the mouse-path list. Every
// button stands for a command of the main window's command list: it shows that command's
// caption, is enabled, shown and checked as the command is, and runs it the way a menu item
// would. The arrangement and geometry are RibbonModel's (src/core/shell/ribbon_layout.h), the
// drawing RibbonPainter's; this window measures, takes the pointer and the keyboard, hosts the
// child controls, menus and tooltips.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/text_source.h"
#include "shell/ribbon_commands.h"
#include "shell/ribbon_layout.h"
#include "win/common/handles.h"
#include "win/common/window.h"
#include "win/shell/ribbon_paint.h"
#include "win/shell/ribbon_panel.h"

namespace tv {

inline constexpr wchar_t kRibbonBarClass[] = L"TvRibbonBar";

class RibbonAccessAdapter;

class RibbonBar final : public Window<RibbonBar> {
 public:
  // What the bar needs from the window that hosts it.
  struct Host {
    const CommandList* commands = nullptr;
    const TextSource* texts = nullptr;
    // Runs a command as a menu item does.
    std::function<void(CmdId)> run;
    std::function<std::vector<std::u16string>()> recentFiles;
    std::function<void(size_t index)> recentChosen;
    std::function<void(double)> speedChanged;
    std::function<void(double)> repeatChanged;
    std::function<void(int)> pathChosen;
    // A shortcut as the user's keyboard names it ("Ctrl+N").
    std::function<std::wstring(const Shortcut&)> shortcutText;
    // The keyboard leaves the bar (Esc).
    std::function<void()> leaveBar;
  };

  RibbonBar();
  ~RibbonBar();

  bool Create(HWND parent, Host host);
  // The height the bar takes at its resolution.
  int Height() const { return model_.Bands().height; }
  void Move(int x, int y, int width);
  // Captions and states of the commands, the spinners' and the list's values, the modes.
  void Update(const RibbonValues& values);
  // Tab, group and control captions in the current language.
  void Translate();
  void OnDpiChanged(UINT dpi);

  // Keyboard: the bar takes the focus (F10, Alt) or gives it back.
  void ToggleKeyboardFocus();
  // The application menu; the letter that opens it with Alt.
  void ShowApplicationMenu();
  wchar_t ApplicationMenuKey() const;

  int TabCount() const { return static_cast<int>(model_.Tabs().size()); }
  int ActiveTab() const { return activeTab_; }
  void SelectTab(int index);

  // What the bar shows, for tools that walk it (accessibility): the application button, the
  // tabs, the active tab's groups and their items, folded groups and the chevron, each with its
  // text, rectangle (client coordinates) and states; see RibbonModel::Elements.
  std::vector<RibbonElement> Elements() const;
  // Does what a click on the element does (runs its command, ticks its check box, opens its
  // menu, selects its tab, puts the keyboard into its control). It happens once the caller's
  // message is answered, so a menu that opens does not hold the caller.
  void Invoke(const RibbonHit& hit);
  // Called after every change of what Elements returns (layout, states, active tab).
  std::function<void()> onElementsChanged;

  // What an item shows (tests, screenshots): by the command it runs, on any tab.
  struct ItemView {
    int tab = 0;
    bool shown = false;  // laid out on its tab (its group's mode is on, its command visible)
    bool enabled = false;
    bool checked = false;
    std::u16string caption;
    std::u16string tooltip;      // the tooltip's title: the caption and the shortcut
    std::u16string description;  // the tooltip's line below the title; empty without one
    RECT rect{};  // in the bar's client area, while its tab is the active one
  };
  std::optional<ItemView> ItemOf(CmdId id) const;
  // Shown groups of a tab by their caption UI text.
  std::vector<int> ShownGroups(int tab) const;
  // Groups of the active tab folded into a button for want of room, by their caption UI text
  // (also those left over to the chevron).
  std::vector<int> FoldedGroups() const;
  std::optional<RECT> FoldedGroupButton(int captionText) const;
  // Groups of the active tab that only the chevron reaches, by their caption UI text.
  std::vector<int> OverflowGroups() const;
  std::optional<RECT> ChevronRect() const;
  std::u16string TabCaption(int tab) const;
  std::u16string GroupCaption(int captionText) const;
  RECT TabRect(int tab) const;
  RECT ApplicationButtonRect() const;
  HWND SpeedSpinner() const { return speed_; }
  HWND RepeatSpinner() const { return repeat_; }
  HWND PathList() const { return paths_; }
  // The window a folded group with controls drops down; null while none is open.
  HWND DropPanel() const { return panel_.hwnd(); }
  uint32_t Modes() const { return values_.modes; }
  // The tooltip window for commands with a description (its title the command, its text the
  // description), and the one for commands without (the title alone, in bold).
  HWND DescribedTooltip() const { return tipDescribed_; }
  HWND TitleTooltip() const { return tipTitle_; }

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void CreateChildren();
  void LoadMetrics();
  static void DropTypedCharacters();
  void Layout();
  void Refresh();
  std::u16string TooltipTitle(const RibbonModel::Item& item) const;
  void Paint(HDC dc);
  // What the user sees at an item or a folded group's button: where it is and what it runs.
  // Nothing when it is not on the active tab.
  struct Spot {
    RECT rect{};
    CmdId command = CmdId::Count;
    std::u16string caption;
    bool operator==(const Spot& o) const {
      return EqualRect(&rect, &o.rect) && command == o.command && caption == o.caption;
    }
  };
  std::optional<Spot> SpotOf(const RibbonHit& hit) const;
  // After a layout or an update: a press or an armed spot whose button moved or changed
  // meaning is dropped.
  void ForgetChangedSpots(const std::optional<Spot>& armedBefore,
                          const std::optional<Spot>& pressedBefore);
  // A press on this button counts: the pointer came onto it since it last changed, or the
  // change is older than a double click.
  bool PressCounts(const RibbonHit& hit) const;
  void SetHot(const RibbonHit& hit);
  void Activate(size_t item);
  // Acts on what was clicked or chosen from the keyboard.
  void ActOn(const RibbonHit& hit);
  // A group's commands as menu entries; ids: item index + 1, the path modes from a base.
  void AppendGroupMenu(HMENU menu, size_t group) const;
  // The menu of a folded group under its button (or the chevron), or of the chevron (the
  // groups left over).
  void ShowGroupMenu(size_t group, const RECT& anchor);
  void ShowChevronMenu();
  // The panel that holds a folded group's controls, under `anchor` (client coordinates).
  void OpenPanel(size_t group, const RECT& anchor);
  void TrackMenu(HMENU menu, RECT under);
  void UpdateTooltips();
  void PlaceChildren();
  void MoveKeyFocus(int delta);
  void ActivateKeyFocus();
  void Changed();

  Host host_;
  UINT dpi_ = 96;
  UniqueGdiObject font_;
  UniqueGdiObject boldFont_;
  int fontHeight_ = 13;
  RibbonMetrics metrics_;
  RibbonModel model_;
  RibbonPainter painter_;
  int activeTab_ = 0;
  RibbonHit hot_;
  RibbonHit pressed_;
  // The item or folded group the pointer came onto, as it was then: a press counts only there.
  RibbonHit armed_;
  DWORD changedAt_ = 0;  // when a layout or an update last changed a spot
  bool tracking_ = false;
  RibbonHit keyFocus_;
  bool menuOpen_ = false;
  bool appMenuOpen_ = false;
  RibbonValues values_;
  bool valuesSet_ = false;
  HWND speed_ = nullptr, repeat_ = nullptr, paths_ = nullptr;
  HWND tipDescribed_ = nullptr, tipTitle_ = nullptr;
  size_t tools_ = 0;
  std::wstring tipText_;  // the text a tooltip asked for, kept while it shows it
  bool filling_ = false;  // the controls are being given values, not changed by the user
  RibbonDropPanel panel_;
  // The bar to screen readers and UI automation, from the first time one asks.
  friend class RibbonAccessAdapter;
  std::unique_ptr<RibbonAccessAdapter> access_;
  void AccessChanged();
};

}  // namespace tv
