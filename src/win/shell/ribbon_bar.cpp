/*
 * Draws and runs the command bar, a window that lays out tabs, groups and command items through
 * RibbonModel and paints them through its painter. It also hosts two spin edits and a path list as
 * real child controls. Mouse, keyboard and wheel input become hits from the model's hit test.
 * Items run host commands, while folded groups, the chevron and the application button drop down
 * menus or a panel. Update pulls command states from the host and Layout recomputes geometry; both
 * then forget an armed or pressed button whose place or meaning changed. RibbonAccessAdapter
 * answers accessibility clients from the same element list and turns their requests into posted
 * hits.
 */
#include "win/shell/ribbon_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <utility>

#include "i18n/text_numbers.h"
#include "win/common/dpi.h"
#include "win/common/windowsx_crackers.h"
#include "win/common/wstr.h"
#include "win/controls/spin_edit.h"
#include "win/shell/ribbon_accessible.h"

namespace tv {

namespace {

// Control ids of the child controls; only kPathsId is looked at when WM_COMMAND arrives, since the
// spinners report through OnChange.
constexpr int kSpeedId = 101;
constexpr int kRepeatId = 102;
constexpr int kPathsId = 103;
// Group 2's entry is 20002; TrackMenu maps any choice in [20000, 20000 + group count) back to its
// group.
constexpr UINT kPanelMenuBase = 20000;  // the chevron menu's entry for group g: base + g
// Recent-file entries are 5000 + i; ShowApplicationMenu treats any choice of 5000 or more as a
// recent file and smaller non-zero ones as a command id + 1.
constexpr int kAppMenuRecentBase = 5000;
// Posted to itself: act on what Invoke was given once the caller has its answer.
constexpr UINT kInvokeMessage = WM_APP + 0x31;

using HK = RibbonHit::Kind;
using K = RibbonItemKind;

// Doubles each '&' so the menu shows it instead of taking it as a mnemonic prefix: "Load & Play"
// becomes "Load && Play".
std::wstring MenuText(std::u16string_view text) {
  std::wstring out;
  for (char16_t c : text) {
    if (c == u'&') out += L'&';
    out += static_cast<wchar_t>(c);
  }
  return out;
}

// Copies the model's edges field by field into a Win32 RECT.
RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The width of a text on one line in the bar's font, as GDI draws it.
class BarTextMeasure final : public TextMeasure {
 public:
  // Holds the window's DC with the bar's font selected for its whole life, then restores the old
  // font and releases the DC in the destructor, so one instance serves one layout or measuring
  // pass.
  BarTextMeasure(HWND hwnd, HGDIOBJ font) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
    old_ = SelectObject(dc_, font);
  }
  ~BarTextMeasure() override {
    SelectObject(dc_, old_);
    ReleaseDC(hwnd_, dc_);
  }
  BarTextMeasure(const BarTextMeasure&) = delete;
  BarTextMeasure& operator=(const BarTextMeasure&) = delete;
  Size Extent(const std::u16string& text) const override {
    SIZE size{};
    const std::wstring w = W(text);
    GetTextExtentPoint32W(dc_, w.c_str(), static_cast<int>(w.size()), &size);
    return {size.cx, size.cy};
  }
  // Text is never wrapped here: the width limit is ignored and the one-line extent is returned.
  Size WrappedExtent(const std::u16string& text, int32_t) const override { return Extent(text); }

 private:
  HWND hwnd_;
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

// The bar to accessibility clients: its elements as they are on screen (the application
// button, the tab row, the active tab's groups with their items, folded groups and the chevron
// as menu buttons), their keys, and what a click on one does.
class RibbonAccessAdapter final : public RibbonAccessSource {
 public:
  // bar_ is declared before accessible_, so it is already set when RibbonAccessible is built from
  // the bar's window; the adapter is only made once that window exists.
  explicit RibbonAccessAdapter(RibbonBar& bar)
      : bar_(bar), accessible_(bar.hwnd(), *this, *bar.host_.texts) {}

  RibbonAccessible& Accessible() { return accessible_; }

  // Walks the bar's elements in order and builds the flat list clients see, each element naming
  // its parent by key. keys[i] holds the key given to shown[i] and stays kAccessBar for elements
  // left out. A child looks up its parent's entry when it is reached, so a child of an element
  // that was left out is left out as well.
  std::vector<AccessElement> AccessElements() const override {
    using EK = RibbonElementKind;
    const RibbonBar& b = bar_;
    const bool hasFocus = GetFocus() == b.hwnd();
    const std::vector<RibbonElement> shown = b.Elements();
    std::vector<AccessElement> out;
    std::vector<AccessKey> keys(shown.size(), kAccessBar);
    // The tabs sit in a row of their own, spanning them all.
    Rect row{};
    bool anyTab = false;
    for (const RibbonElement& e : shown) {
      if (e.kind != EK::Tab) continue;
      row = anyTab ? Rect{std::min(row.left, e.rect.left), std::min(row.top, e.rect.top),
                          std::max(row.right, e.rect.right), std::max(row.bottom, e.rect.bottom)}
                   : e.rect;
      anyTab = true;
    }
    bool tabListAdded = false;
    for (size_t i = 0; i < shown.size(); ++i) {
      const RibbonElement& e = shown[i];
      const AccessKey parentKey =
          e.parent >= 0 ? keys[static_cast<size_t>(e.parent)] : kAccessBar;
      // What a folded group or the chevron drops down is a menu of its own, not the bar's.
      if (e.parent >= 0 && parentKey == kAccessBar) continue;
      // Items inside a folded group, and anything under the chevron except its folded groups,
      // belong to the menus those drop down; the chevron's folded groups stay listed as its
      // children.
      if (e.parent >= 0 && (shown[static_cast<size_t>(e.parent)].kind == EK::FoldedGroup ||
                            (shown[static_cast<size_t>(e.parent)].kind == EK::Chevron &&
                             e.kind != EK::FoldedGroup))) {
        continue;
      }
      AccessElement a;
      a.rect = e.rect;
      a.name = AccessName(e.text);
      a.state.disabled = !e.enabled;
      // An element is focusable when a click on it hits something; it counts as focused only while
      // the bar's window holds the keyboard focus and keyFocus_ names that same hit.
      a.state.focusable = e.hit.kind != RibbonHit::Kind::None;
      a.state.focused = a.state.focusable && hasFocus && b.keyFocus_ == e.hit;
      switch (e.kind) {
        case EK::ApplicationButton:
          a.key = kKeyApp;
          a.role = AccessRole::MenuButton;
          a.state.hasPopup = true;
          // The Alt shortcut comes from the caption's mnemonic letter: VkKeyScanW's low byte is
          // the virtual key for it, so 'f' becomes Alt plus the F key, formatted by the host.
          if (const wchar_t letter = b.ApplicationMenuKey(); letter && b.host_.shortcutText) {
            Shortcut alt;
            alt.key = static_cast<uint16_t>(LOBYTE(VkKeyScanW(letter)));
            alt.alt = true;
            a.shortcut = U(b.host_.shortcutText(alt));
          }
          break;
        case EK::Tab:
          // The tab list is emitted once, just before the first tab, so every tab can name it as
          // parent.
          if (!tabListAdded) {
            AccessElement list;
            list.key = kKeyTabList;
            list.role = AccessRole::TabList;
            list.rect = row;
            out.push_back(list);
            tabListAdded = true;
          }
          // Tab keys are 0x100 plus the tab's index, e.g. the third tab is 0x102; HitOf builds the
          // same sum to find the tab again.
          a.key = kKeyTab + static_cast<AccessKey>(e.hit.index);
          a.parent = kKeyTabList;
          a.role = AccessRole::Tab;
          a.state.selected = e.checked;
          break;
        case EK::Group:
        case EK::FoldedGroup:
          // Groups are keyed 0x200 plus their group index, a negative index clamped to 0; a folded
          // group is a menu button with a popup, a plain group only a container.
          a.key = kKeyGroup + static_cast<AccessKey>(std::max(0, e.group));
          a.parent = parentKey;
          a.role = e.kind == EK::Group ? AccessRole::Group : AccessRole::MenuButton;
          a.state.hasPopup = e.kind == EK::FoldedGroup;
          break;
        case EK::Chevron: {
          a.key = kKeyChevron;
          a.parent = parentKey;
          a.role = AccessRole::MenuButton;
          a.state.hasPopup = true;
          // Named after the groups it holds.
          std::u16string names;
          // Joins the names of the elements whose parent is this chevron: groups named View and
          // Tools give "View, Tools".
          for (const RibbonElement& g : shown) {
            if (g.parent == static_cast<int>(i)) names += (names.empty() ? u"" : u", ") + g.text;
          }
          a.name = AccessName(names);
          break;
        }
        case EK::Button:
        case EK::CheckBox:
        case EK::Spinner:
        case EK::Gallery:
          // Items are keyed 0x1000 plus the item index from their hit, so item 5 is 0x1005;
          // shortcut text is added only for items bound to a command and when the host supplies
          // both the command list and a formatter.
          a.key = kKeyItem + static_cast<AccessKey>(e.hit.index);
          a.parent = parentKey;
          a.role = RoleOf(e);
          a.state.checked = e.checked;
          if (e.command != CmdId::Count && b.host_.shortcutText && b.host_.commands)
            a.shortcut = U(b.host_.shortcutText((*b.host_.commands)[e.command].shortcut));
          a.value = ValueOf(e);
          break;
      }
      // The key is remembered for this index so that children met later in the loop take it as
      // their parent.
      keys[i] = a.key;
      out.push_back(std::move(a));
    }
    return out;
  }

  // Only a clickable, enabled element that has a hit is accepted. The action itself is posted, so
  // a menu it opens does not run its modal loop inside the client's call; true therefore means
  // queued, not done.
  bool AccessDoDefault(AccessKey key) override {
    const std::optional<RibbonHit> hit = Doable(key);
    if (!hit) return false;
    bar_.Invoke(*hit);  // done once the client's call has returned
    return true;
  }

  // Focus may only go to a hit that keyboard navigation can reach; the bar then takes the focus, a
  // tab becomes the active one, and clients are told. The result is whether the window really
  // holds the focus afterwards.
  bool AccessFocus(AccessKey key) override {
    const std::optional<RibbonHit> hit = HitOf(key);
    if (!hit) return false;
    const std::vector<RibbonHit> order = bar_.model_.NavigationOrder();
    if (std::find(order.begin(), order.end(), *hit) == order.end()) return false;
    bar_.keyFocus_ = *hit;
    SetFocus(bar_.hwnd());
    if (hit->kind == RibbonHit::Kind::Tab) bar_.SelectTab(hit->index);
    InvalidateRect(bar_.hwnd(), nullptr, FALSE);
    bar_.AccessChanged();
    return GetFocus() == bar_.hwnd();
  }

 private:
  // Key ranges: fixed keys 1 to 3, tabs from 0x100, groups from 0x200, items from 0x1000; they
  // stay apart while there are fewer than 256 tabs and fewer than 0xE00 groups.
  static constexpr AccessKey kKeyApp = 1, kKeyTabList = 2, kKeyChevron = 3, kKeyTab = 0x100,
                             kKeyGroup = 0x200, kKeyItem = 0x1000;

  // What a click on the element with this key does, as the bar's hit.
  std::optional<RibbonHit> HitOf(AccessKey key) const {
    // Matches the key against each element the way AccessElements built it. Elements without a hit
    // are skipped, plain groups never match because only FoldedGroup elements are tested, and
    // items match by their hit whatever their element kind.
    for (const RibbonElement& e : bar_.Elements()) {
      if (e.hit.kind == RibbonHit::Kind::None) continue;
      const bool match =
          (e.kind == RibbonElementKind::ApplicationButton && key == kKeyApp) ||
          (e.kind == RibbonElementKind::Tab && key == kKeyTab + static_cast<AccessKey>(e.hit.index)) ||
          (e.kind == RibbonElementKind::FoldedGroup &&
           key == kKeyGroup + static_cast<AccessKey>(std::max(0, e.group))) ||
          (e.kind == RibbonElementKind::Chevron && key == kKeyChevron) ||
          (e.hit.kind == RibbonHit::Kind::Item &&
           key == kKeyItem + static_cast<AccessKey>(e.hit.index));
      if (match) return e.hit;
    }
    return std::nullopt;
  }

  // Rebuilds the whole accessible list to learn the key's role and state: spin boxes, combo boxes,
  // groups and the tab list are not clickable, and a disabled element is refused before HitOf is
  // asked.
  std::optional<RibbonHit> Doable(AccessKey key) const {
    for (const AccessElement& e : AccessElements()) {
      if (e.key != key) continue;
      const bool clickable = e.role == AccessRole::PushButton ||
                             e.role == AccessRole::CheckButton || e.role == AccessRole::Tab ||
                             e.role == AccessRole::MenuButton;
      if (!clickable || e.state.disabled) return std::nullopt;
      return HitOf(key);
    }
    return std::nullopt;
  }

  // Check boxes, spinners and the gallery have fixed roles; any other item is a check button when
  // its bar command is a toggle and a push button otherwise, including when it has no bar command
  // (barCommand 0).
  static AccessRole RoleOf(const RibbonElement& e) {
    switch (e.kind) {
      case RibbonElementKind::CheckBox: return AccessRole::CheckButton;
      case RibbonElementKind::Spinner: return AccessRole::SpinBox;
      case RibbonElementKind::Gallery: return AccessRole::ComboBox;
      default: break;
    }
    const RibbonCommand* rc = e.barCommand != 0 ? FindRibbonCommand(e.barCommand) : nullptr;
    return rc && rc->role == RibbonRole::Toggle ? AccessRole::CheckButton : AccessRole::PushButton;
  }

  // The gallery's value is the text of the path list's current choice, for choices 0 to 2 only, so
  // CB_ERR (-1) with nothing chosen gives an empty value. A spinner's value is its position in
  // decimal, e.g. 250 gives "250"; other elements have none.
  std::u16string ValueOf(const RibbonElement& e) const {
    if (e.kind == RibbonElementKind::Gallery) {
      const LRESULT chosen = SendMessageW(bar_.paths_, CB_GETCURSEL, 0, 0);
      return chosen >= 0 && chosen < 3
                 ? bar_.host_.texts->Text(txt::PathJump + static_cast<int>(chosen))
                 : u"";
    }
    if (e.kind != RibbonElementKind::Spinner) return u"";
    // Any spinner whose command is not the speed command is read from the repeat box.
    const TStdSpinEdit* spin =
        TStdSpinEdit::From(e.barCommand == IDR_CMD_SPEED ? bar_.speed_ : bar_.repeat_);
    return spin ? U(std::to_wstring(spin->Position())) : u"";
  }

  RibbonBar& bar_;
  RibbonAccessible accessible_;
};

RibbonBar::RibbonBar() = default;

RibbonBar::~RibbonBar() = default;

// Clients hear of changes only once one has asked for the object; before the first WM_GETOBJECT
// access_ is null and this does nothing.
void RibbonBar::AccessChanged() {
  if (access_) access_->Accessible().Changed();
}

// Fails without a command list or a text source, since later code dereferences both without
// checking. Order matters: the DPI must be known before LoadMetrics scales anything, the children
// must exist before LoadMetrics sets their font and reads the spinner height, and Translate fills
// the path list and lays out last.
bool RibbonBar::Create(HWND parent, Host host) {
  host_ = std::move(host);
  if (!host_.commands || !host_.texts) return false;
  if (!RegisterClass(kRibbonBarClass, CS_DBLCLKS, nullptr, nullptr)) return false;
  HWND hwnd = CreateWindowFor(kRibbonBarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              0, 100, 100, parent, nullptr);
  if (!hwnd) return false;
  dpi_ = DpiForWindow(hwnd);
  CreateChildren();
  LoadMetrics();
  Translate();
  return true;
}

void RibbonBar::CreateChildren() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  speed_ = TStdSpinEdit::Create(hwnd(), kSpeedId, 0);
  repeat_ = TStdSpinEdit::Create(hwnd(), kRepeatId, 0);
  struct Spin {
    HWND hwnd;
    int32_t min, max, def;
    std::function<void(double)>* changed;
  };
  // Speed runs from kRibbonSpeedMin to kRibbonSpeedMax with default 100, repeat from
  // kRibbonRepeatMin to kRibbonRepeatMax with default 1.
  for (const Spin& s :
       {Spin{speed_, kRibbonSpeedMin, kRibbonSpeedMax, 100, &host_.speedChanged},
        Spin{repeat_, kRibbonRepeatMin, kRibbonRepeatMax, 1, &host_.repeatChanged}}) {
    TStdSpinEdit* spin = TStdSpinEdit::From(s.hwnd);
    if (!spin) continue;
    spin->SetMax(s.max);
    spin->SetMin(s.min);
    spin->SetDefaultValue(s.def);
    spin->SetPosition(s.def);
    auto* changed = s.changed;
    // The callback ignores changes made while filling_ is set, that is while Update or Translate
    // writes values from the document, so those never go back to the host.
    spin->OnChange = [this, spin, changed] {
      if (filling_ || !*changed) return;
      (*changed)(static_cast<double>(spin->Position()));
      // The document took the value at once: the box shows the one it took (1000, not the
      // 10050 typed).
      spin->ShowUsedValue();
    };
  }
  // A drop-down list that cannot be typed into; the height of 200 includes room for the dropped
  // list.
  paths_ = CreateWindowExW(
      0, WC_COMBOBOXW, L"", WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 100, 200,
      hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPathsId)), instance, nullptr);
  // Two tooltips: tipDescribed_ for items with a description (title plus text), tipTitle_ for
  // items with only a title, shown in bold.
  for (HWND* tip : {&tipDescribed_, &tipTitle_}) {
    *tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, instance, nullptr);
  }
}

void RibbonBar::LoadMetrics() {
  // Both fonts are rebuilt for the current DPI; the bold one copies the message font's LOGFONT
  // with only the weight changed.
  font_.reset(CreateMessageFont(dpi_));
  LOGFONTW bold{};
  GetObjectW(font_.get(), sizeof(bold), &bold);
  bold.lfWeight = FW_BOLD;
  boldFont_.reset(CreateFontIndirectW(&bold));
  HDC dc = GetDC(hwnd());
  HGDIOBJ old = SelectObject(dc, font_.get());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd(), dc);
  // The font height never drops below 12 scaled to the DPI.
  fontHeight_ = std::max<int>(tm.tmHeight, ScaleForDpi(12, dpi_));
  // Children get the new font before the spinner is asked for its preferred height, which depends
  // on that font.
  for (HWND child : {speed_, repeat_, paths_}) {
    if (child) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }
  int spinHeight = 0;
  if (TStdSpinEdit* spin = TStdSpinEdit::From(speed_)) spinHeight = spin->PreferredHeight();
  metrics_.dpi = dpi_;
  metrics_.fontHeight = fontHeight_;
  metrics_.spinHeight = spinHeight;
  metrics_.scrollBarWidth = SystemMetricForDpi(SM_CXVSCROLL, dpi_);
  if (paths_ && spinHeight > 0) {
    // The closed list as high as the spinners above and below it.
    RECT r{};
    GetWindowRect(paths_, &r);
    // field is the closed list's selection field height and frame the rest of its window. Example:
    // spinners 24 high, list window 22 with a field of 16: frame is 6, the field is set to 18, the
    // list becomes 24. It changes only when the new field is more than half the font height.
    const int field =
        static_cast<int>(SendMessageW(paths_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const int frame = (r.bottom - r.top) - field;
    if (field > 0 && frame > 0 && spinHeight - frame > fontHeight_ / 2)
      SendMessageW(paths_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), spinHeight - frame);
  }
  // The bands, before anything asks for the height.
  BarTextMeasure measure(hwnd(), font_.get());
  RECT client{};
  GetClientRect(hwnd(), &client);
  // Uses the current modes and active tab; Layout repeats this later with the children placed and
  // tooltips rebuilt.
  model_.Layout(*host_.texts, measure, metrics_, client.right, values_.modes, activeTab_);
  if (tipDescribed_) {
    // The title of a described command is drawn bold by the tooltip itself.
    SendMessageW(tipDescribed_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    // Descriptions wrap at 300 pixels scaled to the DPI, plain titles at 400.
    SendMessageW(tipDescribed_, TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(300, dpi_));
    // The tooltip leaves no room under the description's descenders once it has a title.
    RECT margin{0, 0, 0, ScaleForDpi(4, dpi_)};
    SendMessageW(tipDescribed_, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
  }
  if (tipTitle_) {
    SendMessageW(tipTitle_, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_.get()), FALSE);
    SendMessageW(tipTitle_, TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(400, dpi_));
  }
  // Icons are reloaded for the new DPI from the freshly laid-out model.
  painter_.LoadIcons(model_, dpi_);
}

void RibbonBar::Translate() {
  const TextSource& texts = *host_.texts;
  if (paths_) {
    // The choice is read before the list is emptied and put back after, so a language change keeps
    // it; with nothing chosen yet it falls back to the document's path mode.
    const LRESULT selected = SendMessageW(paths_, CB_GETCURSEL, 0, 0);
    filling_ = true;
    SendMessageW(paths_, CB_RESETCONTENT, 0, 0);
    for (int text : kRibbonPathTexts) {
      SendMessageW(paths_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(texts.Text(text)).c_str()));
    }
    SendMessageW(paths_, CB_SETCURSEL,
                 static_cast<WPARAM>(selected < 0 ? values_.pathMode : selected), 0);
    filling_ = false;
  }
  // Captions come from the text source, so the model is refreshed and laid out again for the new
  // text widths.
  Refresh();
  Layout();
}

// A new DPI means new fonts, icons and control heights, so everything from LoadMetrics onward is
// redone.
void RibbonBar::OnDpiChanged(UINT dpi) {
  dpi_ = dpi;
  LoadMetrics();
  Layout();
}

void RibbonBar::Move(int x, int y, int width) {
  // The height is always the bar's own; only position and width come from the caller.
  SetWindowPos(hwnd(), nullptr, x, y, width, Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Caption followed by the command's shortcut text in parentheses, when the item has a command and
// that text is not empty.
std::u16string RibbonBar::TooltipTitle(const RibbonModel::Item& item) const {
  std::u16string tip = item.caption;
  if (item.command != CmdId::Count && host_.shortcutText) {
    const std::wstring keys = host_.shortcutText((*host_.commands)[item.command].shortcut);
    if (!keys.empty()) tip += u" (" + U(keys) + u")";
  }
  return tip;
}

void RibbonBar::Refresh() { model_.Refresh(*host_.commands, *host_.texts); }

// Snapshots every item's enabled and checked flags and what the armed and pressed hits stand for,
// then refreshes, to decide between laying out again, only repainting, or doing nothing. Relayout
// follows a model change, the first call, or changed modes.
void RibbonBar::Update(const RibbonValues& values) {
  struct Before {
    bool enabled, checked;
  };
  std::vector<Before> before;
  before.reserve(model_.Items().size());
  for (const auto& item : model_.Items()) before.push_back({item.enabled, item.checked});
  const std::optional<Spot> armedBefore = SpotOf(armed_), pressedBefore = SpotOf(pressed_);
  bool relayout = model_.Refresh(*host_.commands, *host_.texts);
  relayout = relayout || !valuesSet_ || values.modes != values_.modes;
  bool repaint = relayout;
  for (size_t i = 0; i < model_.Items().size(); ++i) {
    const auto& item = model_.Items()[i];
    if (item.enabled != before[i].enabled || item.checked != before[i].checked) repaint = true;
  }
  values_ = values;
  valuesSet_ = true;
  // filling_ keeps the spinners' OnChange and the path list's CBN_SELCHANGE from reporting these
  // writes back to the host; a control already showing the value is not touched.
  filling_ = true;
  if (TStdSpinEdit* spin = TStdSpinEdit::From(speed_)) {
    if (spin->Position() != values.speed) spin->SetPosition(values.speed);
  }
  if (TStdSpinEdit* spin = TStdSpinEdit::From(repeat_)) {
    if (spin->Position() != values.repeat) spin->SetPosition(values.repeat);
  }
  if (paths_ && SendMessageW(paths_, CB_GETCURSEL, 0, 0) != values.pathMode)
    SendMessageW(paths_, CB_SETCURSEL, static_cast<WPARAM>(values.pathMode), 0);
  filling_ = false;
  // Layout already repaints and notifies; otherwise only a changed enabled or checked flag
  // repaints and tells listeners.
  if (relayout) {
    Layout();
  } else if (repaint && hwnd()) {
    InvalidateRect(hwnd(), nullptr, FALSE);
    Changed();
  }
  // Runs after the refresh so a button whose command, caption or place changed under the pointer
  // or under a held press is dropped.
  ForgetChangedSpots(armedBefore, pressedBefore);
}

// A Spot is what a hit stands for: its rectangle, command and caption, so equal Spots mean the
// user still sees the same button there. Tabs, the application button, None and hits without a
// rectangle give no Spot and are never forgotten as changed.
std::optional<RibbonBar::Spot> RibbonBar::SpotOf(const RibbonHit& hit) const {
  const std::optional<Rect> r = model_.RectOf(hit);
  if (!r) return std::nullopt;
  if (hit.kind == HK::Item) {
    const auto& item = model_.Items()[static_cast<size_t>(hit.index)];
    return Spot{ToRECT(*r), item.command, item.caption};
  }
  if (hit.kind == HK::FoldedGroup) {
    const auto& group = model_.Groups()[static_cast<size_t>(hit.index)];
    return Spot{ToRECT(*r), CmdId::Count, host_.texts->Text(group.captionText)};
  }
  if (hit.kind == HK::Chevron) return Spot{ToRECT(*r), CmdId::Count, u"»"};
  return std::nullopt;
}

void RibbonBar::ForgetChangedSpots(const std::optional<Spot>& armedBefore,
                                   const std::optional<Spot>& pressedBefore) {
  // armed_ is the hit under the last mouse move; if it now stands for something else it is cleared
  // and the time stamped, so PressCounts rejects a press there until the double-click time passes
  // or the pointer moves again.
  if (armed_.kind != HK::None && SpotOf(armed_) != armedBefore) {
    armed_ = {};
    changedAt_ = GetTickCount();
  }
  if (pressed_.kind != HK::None && SpotOf(pressed_) != pressedBefore) {
    // The button under a held press turned into another: letting go there runs nothing.
    pressed_ = {};
    changedAt_ = GetTickCount();
    if (GetCapture() == hwnd()) ReleaseCapture();
  }
}

// A press counts at once on the armed hit, any other only after the double-click time since the
// last change. With 500 ms: change at 10000, a press elsewhere at 10300 is ignored, at 10600 it
// counts. The unsigned subtraction stays right when the tick count wraps.
bool RibbonBar::PressCounts(const RibbonHit& hit) const {
  if (hit == armed_) return true;
  return GetTickCount() - changedAt_ >= GetDoubleClickTime();
}

void RibbonBar::Layout() {
  if (!hwnd()) return;
  // Records each navigable hit's Spot before and after the layout; any difference, even one button
  // moving, stamps changedAt_.
  const std::optional<Spot> armedBefore = SpotOf(armed_), pressedBefore = SpotOf(pressed_);
  std::vector<std::optional<Spot>> spotsBefore;
  for (const RibbonHit& hit : model_.NavigationOrder()) spotsBefore.push_back(SpotOf(hit));
  RECT client{};
  GetClientRect(hwnd(), &client);
  BarTextMeasure measure(hwnd(), font_.get());
  model_.Layout(*host_.texts, measure, metrics_, client.right, values_.modes, activeTab_);
  PlaceChildren();
  UpdateTooltips();
  InvalidateRect(hwnd(), nullptr, FALSE);
  std::vector<std::optional<Spot>> spotsAfter;
  for (const RibbonHit& hit : model_.NavigationOrder()) spotsAfter.push_back(SpotOf(hit));
  if (spotsAfter != spotsBefore) changedAt_ = GetTickCount();
  ForgetChangedSpots(armedBefore, pressedBefore);
  // Listeners and accessibility clients hear of every layout.
  Changed();
}

void RibbonBar::Changed() {
  if (onElementsChanged) onElementsChanged();
  AccessChanged();
}

// Sets each child control over its item's field, right of the label: x is the item's left edge
// plus 4 scaled, the label width splitAt and 6 scaled, and the control ends 4 scaled short of the
// right edge. A control whose item is missing or not on the bar is hidden.
void RibbonBar::PlaceChildren() {
  if (panel_.IsOpen()) return;  // the controls are the panel's while it is open
  struct Child {
    HWND hwnd;
    int number;
  };
  for (const Child& c :
       {Child{speed_, IDR_CMD_SPEED}, Child{repeat_, IDR_CMD_REPEAT}, Child{paths_, IDR_CMD_PATHS}}) {
    if (!c.hwnd) continue;
    std::optional<size_t> at;
    for (size_t i = 0; i < model_.Items().size(); ++i) {
      // If several items carry the number, the last one wins.
      if (model_.Items()[i].number == c.number) at = i;
    }
    if (!at || !model_.ItemOnBar(*at)) {
      ShowWindow(c.hwnd, SW_HIDE);
      continue;
    }
    const auto& item = model_.Items()[*at];
    const int rowHeight = model_.Bands().rowHeight;
    const int x = item.rect.left + ScaleForDpi(4, dpi_) + item.splitAt + ScaleForDpi(6, dpi_);
    const int w = item.rect.right - x - ScaleForDpi(4, dpi_);
    int h = rowHeight - ScaleForDpi(2, dpi_);
    // The path list keeps the height LoadMetrics gave it and is centred in the row; the 120 scaled
    // pixels added to its window are room for the dropped list.
    if (c.hwnd == paths_) {
      RECT r{};
      GetWindowRect(c.hwnd, &r);
      h = r.bottom - r.top;
      const int y = item.rect.top + (rowHeight - h) / 2;
      SetWindowPos(c.hwnd, nullptr, x, y, w, h + ScaleForDpi(120, dpi_),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
      // A spin edit keeps the height its font asks for.
      if (TStdSpinEdit* spin = TStdSpinEdit::From(c.hwnd)) h = spin->PreferredHeight();
      const int y = item.rect.top + (rowHeight - h) / 2;
      SetWindowPos(c.hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
  }
}

// Tools are keyed by item index. The tools_ old ones are deleted from both tooltips and one per
// current item added, since the item list and its rectangles can change with any layout.
void RibbonBar::UpdateTooltips() {
  for (HWND tip : {tipDescribed_, tipTitle_}) {
    if (!tip) continue;
    for (size_t i = 0; i < tools_; ++i) {
      TTTOOLINFOW ti{};
      ti.cbSize = sizeof(ti);
      ti.hwnd = hwnd();
      ti.uId = i;
      SendMessageW(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }
  tools_ = model_.Items().size();
  for (size_t i = 0; i < model_.Items().size(); ++i) {
    const auto& item = model_.Items()[i];
    const bool here = model_.ItemOnBar(i) && (item.kind == K::Large || item.kind == K::Small);
    // Each item is a tool of both tooltips, with its place only in the one that shows it.
    for (HWND tip : {tipDescribed_, tipTitle_}) {
      if (!tip) continue;
      // mine is true for tipDescribed_ when the item has a description and for tipTitle_ when it
      // has none; the other tooltip gets an empty rectangle, so only one of them ever shows over a
      // place.
      const bool mine = (tip == tipDescribed_) == (item.descriptionText != 0);
      TTTOOLINFOW ti{};
      ti.cbSize = sizeof(ti);
      // The bar relays the pointer to both tooltips itself: two cannot subclass one window.
      ti.uFlags = 0;
      ti.hwnd = hwnd();
      ti.uId = i;
      // The text is asked for when shown, through TTN_GETDISPINFOW in HandleMessage, so it follows
      // language and shortcut changes.
      ti.lpszText = LPSTR_TEXTCALLBACKW;
      ti.rect = here && mine ? ToRECT(item.rect) : RECT{};
      SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }
}

// Out-of-range indices and the tab already active are ignored; the hot highlight is cleared
// because the buttons under the pointer are replaced.
void RibbonBar::SelectTab(int index) {
  if (index < 0 || index >= TabCount() || index == activeTab_) return;
  activeTab_ = index;
  hot_ = {};
  Layout();
}

// Returns the lowercased character after the first '&' in the application caption that is not
// followed by another '&': "&File" gives 'f'. Returns 0 when there is none, including for a
// trailing '&'.
wchar_t RibbonBar::ApplicationMenuKey() const {
  const std::u16string caption = host_.texts->Text(kRibbonAppCaptionText);
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] == u'&' && caption[i + 1] != u'&')
      return static_cast<wchar_t>(towlower(static_cast<wint_t>(caption[i + 1])));
  }
  return 0;
}

// A menu opened by Enter or Space would take that key's character, still waiting in the queue,
// as a choice and close at once.
void RibbonBar::DropTypedCharacters() {
  MSG msg;
  // Removes every pending WM_CHAR of the thread, whatever window it was meant for.
  while (PeekMessageW(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

// Builds the menu afresh on each opening from RibbonApplicationMenu: 0 is a separator, the recent
// list becomes a submenu, and each other entry shows its bound command with its shortcut after a
// tab, greyed unless enabled and visible. Command ids are offset by 1 so 0 from TrackPopupMenuEx
// means nothing was chosen.
void RibbonBar::ShowApplicationMenu() {
  if (!hwnd() || menuOpen_) return;
  const CommandList& commands = *host_.commands;
  HMENU menu = CreatePopupMenu();
  std::vector<std::u16string> files;
  for (int number : RibbonApplicationMenu()) {
    if (number == 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const RibbonCommand* rc = FindRibbonCommand(number);
    if (!rc) continue;
    if (rc->role == RibbonRole::RecentList) {
      HMENU recent = CreatePopupMenu();
      if (host_.recentFiles) files = host_.recentFiles();
      for (size_t i = 0; i < files.size(); ++i) {
        AppendMenuW(recent, MF_STRING, kAppMenuRecentBase + static_cast<UINT>(i),
                    MenuText(files[i]).c_str());
      }
      // An empty recent list is still shown, greyed.
      AppendMenuW(menu, MF_POPUP | (files.empty() ? MF_GRAYED : 0),
                  reinterpret_cast<UINT_PTR>(recent),
                  W(host_.texts->Text(rc->captionText)).c_str());
      continue;
    }
    const CmdId id = BoundCommand(*rc, commands);
    if (id == CmdId::Count) continue;
    const Command& c = commands[id];
    std::wstring text = W(c.caption);
    if (host_.shortcutText) {
      const std::wstring keys = host_.shortcutText(c.shortcut);
      if (!keys.empty()) text += L"\t" + keys;
    }
    AppendMenuW(menu, MF_STRING | ((c.enabled && c.visible) ? 0 : MF_GRAYED),
                static_cast<UINT>(id) + 1, text.c_str());
  }
  RECT r = ToRECT(model_.ApplicationButton());
  const RECT button = r;
  MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  DropTypedCharacters();
  // appMenuOpen_ makes the painter draw the button as open while the modal menu runs; the button
  // is repainted before and after.
  menuOpen_ = appMenuOpen_ = true;
  InvalidateRect(hwnd(), &button, FALSE);
  // rcExclude keeps the menu from covering the button; TPM_VERTICAL lets the system move it
  // vertically when it must.
  TPMPARAMS params{sizeof(params), r};
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_VERTICAL, r.left,
                       r.bottom, hwnd(), &params));
  menuOpen_ = appMenuOpen_ = false;
  InvalidateRect(hwnd(), &button, FALSE);
  DestroyMenu(menu);  // the recent submenu with it
  // Choices of 5000 and up are recent files, e.g. 5002 is the third; 1 to the command count are
  // command ids plus one.
  if (chosen >= kAppMenuRecentBase) {
    if (host_.recentChosen) host_.recentChosen(chosen - kAppMenuRecentBase);
  } else if (chosen > 0 && chosen <= static_cast<UINT>(CmdId::Count)) {
    if (host_.run) host_.run(static_cast<CmdId>(chosen - 1));
  }
}

// Menu ids are item index + 1, so TrackMenu can call Activate(id - 1); checked and enabled states
// are copied from the items.
void RibbonBar::AppendGroupMenu(HMENU menu, size_t g) const {
  for (size_t i : model_.MenuEntries(g)) {
    const auto& item = model_.Items()[i];
    AppendMenuW(menu, MF_STRING | (item.checked ? MF_CHECKED : 0) | (item.enabled ? 0 : MF_GRAYED),
                static_cast<UINT>(i) + 1, MenuText(item.caption).c_str());
  }
}

// Shared by the group and chevron menus: the anchor is mapped to the screen, pending characters
// dropped, and the modal menu run with menuOpen_ set so no second menu or panel opens meanwhile.
// The menu is destroyed before its choice is acted on.
void RibbonBar::TrackMenu(HMENU menu, RECT r) {
  MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  DropTypedCharacters();
  menuOpen_ = true;
  TPMPARAMS params{sizeof(params), r};
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_VERTICAL, r.left,
                       r.bottom, hwnd(), &params));
  menuOpen_ = false;
  DestroyMenu(menu);
  // A panel entry from the chevron menu opens under the chevron: 20003 opens group 3's panel.
  if (chosen >= kPanelMenuBase && chosen < kPanelMenuBase + model_.Groups().size()) {
    if (model_.Chevron()) OpenPanel(chosen - kPanelMenuBase, ToRECT(*model_.Chevron()));
  } else if (chosen > 0 && chosen <= model_.Items().size()) {
    Activate(chosen - 1);
  }
}

void RibbonBar::ShowGroupMenu(size_t g, const RECT& anchor) {
  // Refused for an unknown group or while another menu is open.
  if (g >= model_.Groups().size() || menuOpen_) return;
  HMENU menu = CreatePopupMenu();
  AppendGroupMenu(menu, g);
  TrackMenu(menu, anchor);
}

void RibbonBar::ShowChevronMenu() {
  if (!model_.Chevron() || menuOpen_) return;
  HMENU menu = CreatePopupMenu();
  // One submenu per group left over, named as its folded button is; a group with controls
  // opens their panel.
  for (size_t g : model_.OverflowGroups()) {
    const std::wstring caption = MenuText(host_.texts->Text(model_.Groups()[g].captionText));
    // A group with controls opens its panel, so it is a plain entry; any other group becomes a
    // submenu of its items.
    if (model_.GroupHasControls(g)) {
      AppendMenuW(menu, MF_STRING, kPanelMenuBase + static_cast<UINT>(g), caption.c_str());
      continue;
    }
    HMENU sub = CreatePopupMenu();
    AppendGroupMenu(sub, g);
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
  }
  TrackMenu(menu, ToRECT(*model_.Chevron()));
}

// Builds one row per spinner or gallery item of group g, moving the live child control into the
// panel; other items get no row. All rows share one control width: at least 68 scaled, widened so
// the longest path text fits with a scroll bar and 10 scaled pixels.
void RibbonBar::OpenPanel(size_t g, const RECT& anchor) {
  if (g >= model_.Groups().size() || panel_.IsOpen() || menuOpen_) return;
  std::vector<RibbonDropPanel::Row> rows;
  int controlWidth = ScaleForDpi(68, dpi_);
  for (size_t i : model_.GroupItems(g)) {
    const auto& item = model_.Items()[i];
    RibbonDropPanel::Row row;
    row.label = item.caption;
    if (item.kind == K::Spinner) {
      row.control = item.number == IDR_CMD_SPEED ? speed_ : repeat_;
      TStdSpinEdit* spin = TStdSpinEdit::From(row.control);
      // A spinner row is as high as the spin edit asks; without one the bar's row height is used.
      row.controlHeight = spin ? spin->PreferredHeight() : model_.Bands().rowHeight;
    } else if (item.kind == K::Gallery) {
      row.control = paths_;
      RECT r{};
      GetWindowRect(paths_, &r);
      row.controlHeight = r.bottom - r.top;
      row.dropHeight = ScaleForDpi(120, dpi_);
      BarTextMeasure measure(hwnd(), font_.get());
      int widest = 0;
      for (int t : kRibbonPathTexts)
        widest = std::max<int>(widest, measure.Extent(host_.texts->Text(t)).width);
      controlWidth = std::max(controlWidth, widest + metrics_.scrollBarWidth + ScaleForDpi(10, dpi_));
    }
    if (row.control) rows.push_back(row);
  }
  for (auto& row : rows) row.controlWidth = controlWidth;
  RECT r = anchor;
  MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  // The panel is owned by the top-level window; when it closes, the callback puts the controls
  // back on the bar and repaints.
  panel_.Open(GetAncestor(hwnd(), GA_ROOT), hwnd(), r, std::move(rows),
              static_cast<HFONT>(font_.get()), model_.Bands().rowHeight, dpi_, [this] {
                PlaceChildren();
                InvalidateRect(hwnd(), nullptr, FALSE);
              });
}

// Repaints only when the hot hit changes, since every mouse move calls this.
void RibbonBar::SetHot(const RibbonHit& hit) {
  if (hit == hot_) return;
  hot_ = hit;
  InvalidateRect(hwnd(), nullptr, FALSE);
}

// Items without a command or disabled do nothing; the rest run through the host.
void RibbonBar::Activate(size_t index) {
  const auto& item = model_.Items()[index];
  if (item.command == CmdId::Count || !item.enabled) return;
  if (host_.run) host_.run(item.command);
}

// Serves clicks as well as posted requests, so it checks the hit against the model as it is now.
void RibbonBar::ActOn(const RibbonHit& hit) {
  switch (hit.kind) {
    case HK::ApplicationButton: ShowApplicationMenu(); return;
    case HK::Tab: SelectTab(hit.index); return;
    case HK::FoldedGroup: {
      const size_t g = static_cast<size_t>(hit.index);
      // A group that is no longer folded by the time the request arrives is ignored.
      if (g >= model_.Groups().size() || !model_.Groups()[g].folded) return;
      // A group left over to the chevron drops down from there.
      const auto& group = model_.Groups()[g];
      const RECT anchor = ToRECT(group.overflow && model_.Chevron() ? *model_.Chevron()
                                                                    : group.button);
      if (model_.GroupHasControls(g)) {
        OpenPanel(g, anchor);
      } else {
        ShowGroupMenu(g, anchor);
      }
      return;
    }
    case HK::Chevron: ShowChevronMenu(); return;
    case HK::Item: {
      if (hit.index < 0 || static_cast<size_t>(hit.index) >= model_.Items().size()) return;
      const auto& item = model_.Items()[static_cast<size_t>(hit.index)];
      switch (item.kind) {
        case K::Spinner: {
          // Spinner and gallery items have no action of their own: the keyboard focus moves into
          // the control, only when it is shown.
          TStdSpinEdit* spin = TStdSpinEdit::From(item.number == IDR_CMD_SPEED ? speed_ : repeat_);
          if (spin && IsWindowVisible(spin->Hwnd())) SetFocus(spin->Edit());
          return;
        }
        case K::Gallery:
          if (IsWindowVisible(paths_)) SetFocus(paths_);
          return;
        default: Activate(static_cast<size_t>(hit.index)); return;
      }
    }
    case HK::None: return;
  }
}

std::vector<RibbonElement> RibbonBar::Elements() const { return model_.Elements(*host_.texts); }

void RibbonBar::Invoke(const RibbonHit& hit) {
  // The kind travels in wParam and the index in lParam; the kInvokeMessage handler turns them back
  // into a hit.
  PostMessageW(hwnd(), kInvokeMessage, static_cast<WPARAM>(hit.kind),
               static_cast<LPARAM>(hit.index));
}

// Acts as a switch: from outside, focus lands on the bar with the active tab as key focus; from
// inside, the host is asked to leave the bar.
void RibbonBar::ToggleKeyboardFocus() {
  if (GetFocus() == hwnd()) {
    if (host_.leaveBar) host_.leaveBar();
    return;
  }
  keyFocus_ = {HK::Tab, activeTab_};
  SetFocus(hwnd());
  InvalidateRect(hwnd(), nullptr, FALSE);
  AccessChanged();
}

// Steps delta places through the navigation order, wrapping at both ends; a key focus not in the
// order counts as position 0. With 5 entries, position 0 and delta -1: ((-1 % 5) + 5) % 5 = 4, the
// last. Landing on a tab also selects it.
void RibbonBar::MoveKeyFocus(int delta) {
  const std::vector<RibbonHit> order = model_.NavigationOrder();
  auto it = std::find(order.begin(), order.end(), keyFocus_);
  int pos = it == order.end() ? 0 : static_cast<int>(it - order.begin());
  const int n = static_cast<int>(order.size());
  pos = ((pos + delta) % n + n) % n;
  keyFocus_ = order[static_cast<size_t>(pos)];
  if (keyFocus_.kind == HK::Tab) SelectTab(keyFocus_.index);
  InvalidateRect(hwnd(), nullptr, FALSE);
  AccessChanged();
}

void RibbonBar::ActivateKeyFocus() {
  // On a tab, Enter or Space selects it and moves forward by the tab count minus its index; with
  // tab i at position i in the order this reaches position TabCount, e.g. tab 1 of 3 moves by 2 to
  // position 3.
  if (keyFocus_.kind == HK::Tab) {
    SelectTab(keyFocus_.index);
    MoveKeyFocus(TabCount() - keyFocus_.index);  // onto the tab's first control
    return;
  }
  ActOn(keyFocus_);
}

// The first item bound to the command: its tab through its group, its states, caption, tooltip
// title, description when it has one, and rectangle.
std::optional<RibbonBar::ItemView> RibbonBar::ItemOf(CmdId id) const {
  for (const auto& item : model_.Items()) {
    if (item.command != id) continue;
    ItemView v;
    v.tab = model_.Groups()[static_cast<size_t>(item.group)].tab;
    v.shown = item.shown;
    v.enabled = item.enabled;
    v.checked = item.checked;
    v.caption = item.caption;
    v.tooltip = TooltipTitle(item);
    if (item.descriptionText) v.description = host_.texts->Text(item.descriptionText);
    v.rect = ToRECT(item.rect);
    return v;
  }
  return std::nullopt;
}

// Groups are identified by their caption text id here and in the methods below.
std::vector<int> RibbonBar::ShownGroups(int tab) const {
  std::vector<int> shown;
  for (const auto& g : model_.Groups()) {
    if (g.tab == tab && g.shown) shown.push_back(g.captionText);
  }
  return shown;
}

// Only the active tab's groups that are shown but folded.
std::vector<int> RibbonBar::FoldedGroups() const {
  std::vector<int> folded;
  for (const auto& g : model_.Groups()) {
    if (g.tab == activeTab_ && g.shown && g.folded) folded.push_back(g.captionText);
  }
  return folded;
}

// Finds the group by caption text id among those the model reports as FoldedOnBar, and gives its
// button's rectangle.
std::optional<RECT> RibbonBar::FoldedGroupButton(int captionText) const {
  for (size_t g = 0; g < model_.Groups().size(); ++g) {
    if (model_.FoldedOnBar(g) && model_.Groups()[g].captionText == captionText)
      return ToRECT(model_.Groups()[g].button);
  }
  return std::nullopt;
}

std::vector<int> RibbonBar::OverflowGroups() const {
  std::vector<int> over;
  for (size_t g : model_.OverflowGroups()) over.push_back(model_.Groups()[g].captionText);
  return over;
}

std::optional<RECT> RibbonBar::ChevronRect() const {
  if (!model_.Chevron()) return std::nullopt;
  return ToRECT(*model_.Chevron());
}

// An empty caption for any index outside the tabs.
std::u16string RibbonBar::TabCaption(int tab) const {
  if (tab < 0 || tab >= TabCount()) return u"";
  return host_.texts->Text(model_.Tabs()[static_cast<size_t>(tab)].captionText);
}

std::u16string RibbonBar::GroupCaption(int captionText) const {
  return host_.texts->Text(captionText);
}

RECT RibbonBar::TabRect(int tab) const {
  if (tab < 0 || tab >= TabCount()) return RECT{};
  return ToRECT(model_.Tabs()[static_cast<size_t>(tab)].rect);
}

RECT RibbonBar::ApplicationButtonRect() const { return ToRECT(model_.ApplicationButton()); }

// The bar's interaction state is gathered into one snapshot that the painter reads for this paint.
void RibbonBar::Paint(HDC dc) {
  RECT client{};
  GetClientRect(hwnd(), &client);
  RibbonPaintState state;
  state.hot = hot_;
  state.pressed = pressed_;
  state.keyFocus = keyFocus_;
  state.hasFocus = GetFocus() == hwnd();
  state.appMenuOpen = appMenuOpen_;
  painter_.Paint(dc, client, model_, state, *host_.texts, static_cast<HFONT>(font_.get()),
                 fontHeight_);
}

// Mouse messages are first relayed to both tooltips with the screen point and message time, since
// the tools were added without subclassing; the second switch then handles them as usual.
LRESULT RibbonBar::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      MSG relayed{hwnd(), msg, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
      GetCursorPos(&relayed.pt);
      for (HWND tip : {tipDescribed_, tipTitle_}) {
        if (tip) SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
      }
      break;
    }
    default: break;
  }
  switch (msg) {
    // Nothing is erased: WM_PAINT covers the whole client area from its bitmap.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      RECT client{};
      GetClientRect(hwnd(), &client);
      // Drawn off screen: no flicker while the pointer moves over the buttons.
      HDC mem = CreateCompatibleDC(dc);
      // At least 1 by 1, so a bar of zero width or height still gets a usable bitmap.
      HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1),
                                           std::max<LONG>(client.bottom, 1));
      HGDIOBJ old = SelectObject(mem, bmp);
      Paint(mem);
      BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteObject(bmp);
      DeleteDC(mem);
      EndPaint(hwnd(), &ps);
      return 0;
    }
    // Every resize lays out again at the new width.
    case WM_SIZE: Layout(); return 0;
    case WM_MOUSEMOVE: {
      // Asks once per entry for WM_MOUSELEAVE, whose handler resets tracking_.
      if (!tracking_) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd(), 0};
        tracking_ = TrackMouseEvent(&tme) != FALSE;
      }
      const RibbonHit hit = model_.HitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // Every move arms what is under the pointer, which lets PressCounts accept a press there at
      // once.
      armed_ = hit;
      SetHot(hit);
      return 0;
    }
    case WM_MOUSELEAVE:
      tracking_ = false;
      SetHot({});
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const RibbonHit hit = model_.HitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // The application button and tabs act at once on the press, before the check below.
      switch (hit.kind) {
        case HK::ApplicationButton: ShowApplicationMenu(); return 0;
        case HK::Tab: SelectTab(hit.index); return 0;
        case HK::None: return 0;
        default: break;
      }
      // A button that has just moved or changed under the resting pointer is not what the
      // user aimed at (nor is the second press of a double click on it).
      if (!PressCounts(hit)) return 0;
      if (hit.kind != HK::Item) {
        ActOn(hit);
        return 0;
      }
      // A press on an enabled item only captures the mouse and draws it pressed; it runs on
      // release over the same item.
      if (model_.Items()[static_cast<size_t>(hit.index)].enabled) {
        pressed_ = hit;
        SetCapture(hwnd());
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      const RibbonHit pressed = pressed_;
      pressed_ = {};
      if (GetCapture() == hwnd()) ReleaseCapture();
      InvalidateRect(hwnd(), nullptr, FALSE);
      const RibbonHit hit = model_.HitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // Released elsewhere, or after ForgetChangedSpots cleared the press, nothing runs.
      if (pressed.kind == HK::Item && hit == pressed) Activate(static_cast<size_t>(pressed.index));
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing capture, e.g. to a menu or another window, cancels the press.
      if (pressed_.kind != HK::None) {
        pressed_ = {};
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      // The wheel over the tabs walks through them.
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(hwnd(), &p);
      if (p.y < model_.Bands().tabHeight && delta != 0)
        SelectTab(std::clamp(activeTab_ + (delta > 0 ? -1 : 1), 0, TabCount() - 1));
      return 0;
    }
    // Answers with the centre of the command's item, x in the low word and y in the high word, or
    // -1 when it is not on the bar.
    case kRibbonCommandPoint: {
      const std::optional<Rect> r = model_.CommandRect(static_cast<CmdId>(wParam));
      if (!r) return -1;
      return MAKELONG((r->left + r->right) / 2, (r->top + r->bottom) / 2);
    }
    case kRibbonCommandRoute: {
      // The encoded way to the command through the bar, or -1 when it has none.
      const std::optional<RibbonRoute> route = model_.RouteOf(static_cast<CmdId>(wParam));
      return route ? EncodeRibbonRoute(*route) : -1;
    }
    case kInvokeMessage:
      // Posted by Invoke; the hit is acted on only now, after the accessibility call has returned.
      ActOn(RibbonHit{static_cast<HK>(wParam), static_cast<int>(lParam)});
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd(), nullptr, FALSE);
      // Focus changes alter the drawn key focus and the focused state clients see.
      AccessChanged();
      return 0;
    case WM_GETOBJECT:
      // Only the client object is answered here; other object ids go to DefaultProc.
      if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) break;
      try {
        // Created on the first request; if it cannot be made, the default handling answers
        // instead.
        if (!access_) access_ = std::make_unique<RibbonAccessAdapter>(*this);
      } catch (...) {
        break;
      }
      return access_->Accessible().OnGetObject(wParam, lParam);
    // Keeps dialog navigation from taking the arrows and Tab away from the bar's own key focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        case VK_UP: MoveKeyFocus(-1); return 0;
        case VK_RIGHT:
        case VK_DOWN: MoveKeyFocus(1); return 0;
        // Shift+Tab steps back and Tab forward, like the arrows.
        case VK_TAB: MoveKeyFocus(GetKeyState(VK_SHIFT) < 0 ? -1 : 1); return 0;
        case VK_RETURN:
        case VK_SPACE: ActivateKeyFocus(); return 0;
        case VK_ESCAPE:
          if (host_.leaveBar) host_.leaveBar();
          return 0;
        default: break;
      }
      break;
    case WM_COMMAND:
      // The user's choice in the path list goes to the host as the new index; changes made while
      // filling_ is set are not reported.
      if (LOWORD(wParam) == kPathsId && HIWORD(wParam) == CBN_SELCHANGE) {
        if (!filling_ && host_.pathChosen)
          host_.pathChosen(static_cast<int>(SendMessageW(paths_, CB_GETCURSEL, 0, 0)));
        return 0;
      }
      return 0;  // the spinners' changes arrive through their OnChange
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr && (hdr->hwndFrom == tipDescribed_ || hdr->hwndFrom == tipTitle_) &&
          hdr->code == TTN_GETDISPINFOW) {
        // tipText_ is a member so the text lpszText points at outlives this call. idFrom is the
        // item index used as the tool's uId; ids beyond the current items get an empty text.
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        tipText_.clear();
        if (info->hdr.idFrom < model_.Items().size()) {
          const auto& item = model_.Items()[info->hdr.idFrom];
          // The described tooltip's title is set on every request so it matches the item about to
          // be shown.
          if (hdr->hwndFrom == tipDescribed_ && item.descriptionText) {
            // The title in bold above the description, as command bars show it.
            SendMessageW(tipDescribed_, TTM_SETTITLEW, TTI_NONE,
                         reinterpret_cast<LPARAM>(W(TooltipTitle(item)).c_str()));
            tipText_ = W(host_.texts->Text(item.descriptionText));
          } else {
            tipText_ = W(TooltipTitle(item));
          }
        }
        info->lpszText = tipText_.data();
        return 0;
      }
      break;
    }
    case WM_DESTROY:
      // The accessibility object goes first, while the window still exists, then the panel and
      // both tooltips; the handles are nulled so later relays skip them.
      access_.reset();
      panel_.Close();
      for (HWND* tip : {&tipDescribed_, &tipTitle_}) {
        if (*tip) DestroyWindow(*tip);
        *tip = nullptr;
      }
      break;
    default: break;
  }
  return DefaultProc(msg, wParam, lParam);
}

}  // namespace tv
