#pragma once
// RibbonBar: the main window's command bar at the top of its client area, drawn by the program:
// an application button with the File menu (and the recent files), tabs, and on each tab
// groups of large and small buttons, check boxes, the speed and repeat spinners and the
// mouse-path list. Every button stands for a command of the main window's command list: it
// shows that command's caption, is enabled, shown and checked as the command is, and runs it
// the way a menu item would. Which groups are shown follows the application modes.
#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/text_source.h"
#include "shell/ribbon_commands.h"
#include "win/common/handles.h"
#include "win/common/window.h"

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

  enum class Kind : uint8_t { Large, Small, Check, Spinner, Gallery };

  RibbonBar();
  ~RibbonBar();

  bool Create(HWND parent, Host host);
  // The height the bar takes at its resolution.
  int Height() const { return height_; }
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

  int TabCount() const { return static_cast<int>(tabs_.size()); }
  int ActiveTab() const { return activeTab_; }
  void SelectTab(int index);

  // What an item shows (tests, screenshots): by the command it runs, on any tab.
  struct ItemView {
    int tab = 0;
    bool shown = false;  // laid out on its tab (its group's mode is on, its command visible)
    bool enabled = false;
    bool checked = false;
    std::u16string caption;
    std::u16string tooltip;
    RECT rect{};  // in the bar's client area, while its tab is the active one
  };
  std::optional<ItemView> ItemOf(CmdId id) const;
  // Shown groups of a tab by their caption UI text.
  std::vector<int> ShownGroups(int tab) const;
  // Groups of the active tab folded into a button for want of room, by their caption UI text.
  std::vector<int> FoldedGroups() const;
  std::optional<RECT> FoldedGroupButton(int captionText) const;
  std::u16string TabCaption(int tab) const;
  std::u16string GroupCaption(int captionText) const;
  RECT TabRect(int tab) const;
  RECT ApplicationButtonRect() const { return appButton_; }
  HWND SpeedSpinner() const { return speed_; }
  HWND RepeatSpinner() const { return repeat_; }
  HWND PathList() const { return paths_; }
  uint32_t Modes() const { return values_.modes; }

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  struct Item {
    Kind kind;
    int number;    // in the table of bar commands; 0 for the commands the table leaves out
    CmdId direct;  // the command of an item without a number
    const wchar_t* icon;
    int mode;
    int group = 0;
    // Worked out on every update.
    CmdId command = CmdId::Count;
    std::u16string caption;
    // Every caption the item can show; it is laid out as wide as the widest.
    std::vector<std::u16string> captions;
    bool enabled = false, checked = false, visible = true, shown = false;
    RECT rect{};
    int splitAt = -1;  // a large button's caption breaks into two lines here
  };
  struct Group {
    int captionText = 0;
    int mode = 0;
    int tab = 0;
    int collapseRank = 0;  // groups fold into a button in this order when space runs out; 0 never
    bool shown = false;
    bool collapsed = false;
    RECT rect{};
    RECT button{};  // the folded group's button
  };
  struct Tab {
    int captionText = 0;
    RECT rect{};
  };
  // Every icon of one size in one bitmap: item i's row holds its normal picture on the left
  // and its faded copy for a disabled button on the right.
  struct IconSheet {
    HBITMAP bitmap = nullptr;
    int size = 0;
    std::vector<bool> has;  // per item
  };

  void BuildItems();
  void CreateChildren();
  void LoadMetrics();
  void LoadIcons();
  static void DropTypedCharacters();
  void FreeIcons();
  void Layout();
  void LayoutGroup(Group& group, int groupIndex, int& x);
  int TextWidth(const std::u16string& text) const;
  std::u16string Caption(const Item& item) const;
  std::u16string Tooltip(const Item& item) const;
  void RefreshItems();
  void Paint(HDC dc);
  void PaintItem(HDC dc, const Item& item, size_t index);
  void PaintFoldedGroup(HDC dc, size_t group);
  void DrawIcon(HDC dc, size_t index, bool large, int x, int y, bool enabled) const;
  void DrawText(HDC dc, const std::u16string& text, RECT r, UINT format, COLORREF colour) const;
  // Hit test: item index, or -2 for the application button, -3 - n for tab n; -1 none.
  int HitTest(POINT p) const;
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
  std::optional<Spot> SpotOf(int hit) const;
  // After a layout or an update: a press or an armed spot whose button moved or changed
  // meaning is dropped.
  void ForgetChangedSpots(const std::optional<Spot>& armedBefore,
                          const std::optional<Spot>& pressedBefore);
  // A press on this button counts: the pointer came onto it since it last changed, or the
  // change is older than a double click.
  bool PressCounts(int hit) const;
  // The largest width a Large item needs for one of its captions, in one or two lines.
  int LargeWidth(const std::u16string& caption, int* splitAt) const;
  void SetHot(int hit);
  void Activate(size_t index);
  // A folded group's commands as a menu under its button.
  void ShowGroupMenu(size_t group);
  void UpdateTooltips();
  void PlaceChildren();
  // Keyboard navigation over the application button, the tabs and the shown items.
  std::vector<int> NavigationOrder() const;
  void MoveKeyFocus(int delta);
  void ActivateKeyFocus();

  Host host_;
  UINT dpi_ = 96;
  UniqueGdiObject font_;
  int fontHeight_ = 13;
  int height_ = 0;
  int tabHeight_ = 0, rowHeight_ = 0, contentHeight_ = 0, captionHeight_ = 0;
  int largeIcon_ = 32, smallIcon_ = 16;
  std::vector<Tab> tabs_;
  std::vector<Group> groups_;
  std::vector<Item> items_;
  IconSheet smallIcons_, largeIcons_;
  RECT appButton_{};
  std::u16string appCaption_;
  int activeTab_ = 0;
  int hot_ = -1;
  int pressed_ = -1;
  // The item or folded group the pointer came onto, as it was then: a press counts only there.
  int armed_ = -1;
  DWORD changedAt_ = 0;  // when a layout or an update last changed a spot
  bool tracking_ = false;
  int keyFocus_ = -1;
  bool menuOpen_ = false;
  RibbonValues values_;
  bool valuesSet_ = false;
  HWND speed_ = nullptr, repeat_ = nullptr, paths_ = nullptr;
  HWND tooltip_ = nullptr;
  size_t tools_ = 0;
  bool filling_ = false;  // the controls are being given values, not changed by the user
  // The bar to screen readers and UI automation, from the first time one asks.
  friend class RibbonAccessAdapter;
  std::unique_ptr<RibbonAccessAdapter> access_;
  void AccessChanged();
};

}  // namespace tv
