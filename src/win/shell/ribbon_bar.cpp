#include "win/shell/ribbon_bar.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <utility>

#include "win/common/dpi.h"
#include "win/common/wstr.h"
#include "win/shell/ribbon_accessible.h"
#include "win/shell/spin_edit.h"

namespace tv {

namespace {

// Colours: the bar's background, the highlight under the pointer and the group captions as
// grey levels; the window's own colour for the tab row.
constexpr COLORREF kBackground = RGB(245, 245, 245);
constexpr COLORREF kHighlight = RGB(230, 230, 230);
constexpr COLORREF kGroupText = RGB(158, 158, 158);
constexpr COLORREF kWindowColour = RGB(252, 252, 252);
constexpr COLORREF kText = RGB(51, 51, 51);
constexpr COLORREF kDisabledText = RGB(166, 166, 166);
constexpr COLORREF kEdge = RGB(218, 218, 218);
constexpr COLORREF kHotEdge = RGB(200, 200, 200);
constexpr COLORREF kPressed = RGB(214, 214, 214);
constexpr COLORREF kChecked = RGB(222, 228, 238);
constexpr COLORREF kCheckedEdge = RGB(160, 180, 214);
constexpr COLORREF kAccent = RGB(47, 111, 222);
constexpr COLORREF kAccentHot = RGB(74, 132, 234);

constexpr int kSpeedId = 101;
constexpr int kRepeatId = 102;
constexpr int kPathsId = 103;
constexpr int kTabAppButton = -2;
constexpr int kFoldedGroupBase = -100;  // hit code of folded group g: kFoldedGroupBase - g
constexpr UINT kGroupMenuPathBase = 20000;
constexpr int kAppMenuRecentBase = 5000;
// Posted to itself: an accessibility client asked for an element's default action (wParam its
// key), done once that client's call has returned.
constexpr UINT kAccessActionMessage = WM_USER + 0x41;

// Numbers of tabs and groups; groups the table has no command for carry their UI text only.
constexpr int kTabMain = 4, kTabEdit = 5, kTabHelp = 6;
constexpr int kPlayGroupText = 517;
constexpr int kClipboardGroupText = 516;

struct ItemDef {
  RibbonBar::Kind kind;
  int number;
  CmdId direct;
  const wchar_t* icon;
};
struct GroupDef {
  int tab;
  int captionText;
  int mode;
  std::vector<ItemDef> items;
};

using K = RibbonBar::Kind;
constexpr CmdId kNone = CmdId::Count;

// The arrangement of the bar. Modes: 0 the record-and-play tab, 6 the other tabs, 7 the
// promotional groups of a normal start (-hidden, mode 3, leaves them out), 5 the clipboard
// group while the macro tree has the keyboard focus.
const std::vector<GroupDef>& Arrangement() {
  static const std::vector<GroupDef> groups = {
      {kTabMain,
       503,
       0,
       {{K::Large, 18, kNone, L"NEW"},
        {K::Small, 19, kNone, L"OPEN"},
        {K::Small, 20, kNone, L"SAVE"},
        {K::Small, 21, kNone, L"SAVEAS"},
        {K::Small, 22, kNone, L"IMPORT"}}},
      {kTabMain,
       504,
       0,
       {{K::Large, 32, kNone, L"RECORD"},
        {K::Small, 31, kNone, L"RECAPPEND"},
        {K::Small, 33, kNone, L"RECINSERT"}}},
      {kTabMain,
       kPlayGroupText,
       0,
       {{K::Large, 36, kNone, L"PLAY"},
        {K::Small, 37, kNone, L"PLAYFROM"},
        {K::Small, 38, kNone, L"PLAYSEL"},
        {K::Small, 39, kNone, L"PLAYTO"},
        {K::Small, 35, kNone, L"PAUSE"},
        {K::Small, 34, kNone, L"STOP"}}},
      {kTabMain,
       506,
       0,
       {{K::Spinner, 40, kNone, nullptr},
        {K::Gallery, 41, kNone, nullptr},
        {K::Spinner, 63, kNone, nullptr}}},
      {kTabMain,
       509,
       0,
       {{K::Check, 43, kNone, L"FILTER"},
        {K::Check, 42, kNone, nullptr},
        {K::Check, 44, kNone, nullptr},
        {K::Check, 45, kNone, nullptr},
        {K::Check, 46, kNone, nullptr}}},
      {kTabMain, 507, 0, {{K::Large, 23, kNone, L"TRANSFER"}}},
      {kTabEdit,
       505,
       6,
       {{K::Large, 47, kNone, L"DELETE"},
        {K::Large, 49, kNone, L"EDIT"},
        {K::Small, 48, kNone, L"INSERT"},
        {K::Small, 65, kNone, L"OPTIMIZE"},
        {K::Small, 0, CmdId::FindRepAct, L"FIND"},
        {K::Small, 0, CmdId::CombineClickAct, L"COMBINECLICK"},
        {K::Small, 0, CmdId::CombinePressAct, L"COMBINEPRESS"}}},
      {kTabEdit,
       508,
       6,
       {{K::Small, 50, kNone, L"CLICK"},
        {K::Small, 51, kNone, L"WHEEL"},
        {K::Small, 52, kNone, L"MOVE"},
        {K::Small, 55, kNone, L"SLEEP"},
        {K::Small, 56, kNone, L"FOCUS"},
        {K::Small, 57, kNone, L"PIXEL"},
        {K::Small, 53, kNone, L"KEY"},
        {K::Small, 54, kNone, L"TEXT"}}},
      {kTabEdit,
       kClipboardGroupText,
       5,
       {{K::Large, 0, CmdId::EditPasteAct, L"PASTE"},
        {K::Small, 0, CmdId::EditCutAct, L"CUT"},
        {K::Small, 0, CmdId::EditCopyAct, L"COPY"},
        {K::Small, 0, CmdId::EditSelectAllAct, L"SELECTALL"}}},
      {kTabHelp,
       513,
       6,
       {{K::Large, 60, kNone, L"HELP"},
        {K::Small, 59, kNone, L"WIZARD"},
        {K::Small, 27, kNone, L"ABOUT"},
        {K::Small, 25, kNone, L"UPDATE"}}},
      {kTabHelp, 511, 6, {{K::Large, 24, kNone, L"SETTINGS"}, {K::Small, 66, kNone, L"PIN"}}},
      {kTabHelp, 512, 6, {{K::Large, 64, kNone, L"FEEDBACK"}}},
      {kTabHelp, 510, 7, {{K::Small, 61, kNone, L"FACEBOOK"}, {K::Small, 62, kNone, L"TWITTER"}}},
      {kTabHelp, 514, 7, {{K::Large, 68, kNone, L"WANTMORE"}}},
  };
  return groups;
}

// The order in which groups fold into a button when the window is too narrow for them (lower
// first; 0 never: the spinners need their room). The File group goes first, the application
// menu has the same commands.
int CollapseRank(int captionText) {
  switch (captionText) {
    case 503: return 1;
    case 509: return 2;
    case 517: return 3;
    case 504: return 4;
    case 516: return 1;
    case 505: return 3;
    case 508: return 2;
    case 510: return 2;
    case 511: return 4;
    case 513: return 5;
    default: return 0;
  }
}

// The application menu: bar command numbers, 0 for a separator.
constexpr int kAppMenu[] = {18, 19, 20, 21, 0, 22, 23, 0, 29, 0, 24, 25, 26, 27, 0, 28};

HBITMAP MakeDib(int width, int height, const std::vector<uint32_t>& pixels) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp && bits) std::memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
  return bmp;
}

// The 32-bit image of exactly `size` pixels of an icon resource of this program, top-down with
// straight alpha, read from the resource itself; empty when there is none (or it has no alpha).
// Far cheaper than making an icon and asking the window system for its pixels.
std::vector<uint32_t> IconResourcePixels(const wchar_t* name, int size) {
  HMODULE module = GetModuleHandleW(nullptr);
  auto bytesOf = [&](HRSRC r, DWORD& count) -> const BYTE* {
    HGLOBAL loaded = r ? LoadResource(module, r) : nullptr;
    count = r ? SizeofResource(module, r) : 0;
    return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  };
  DWORD dirBytes = 0;
  const BYTE* dir = bytesOf(FindResourceW(module, name, RT_GROUP_ICON), dirBytes);
  if (!dir || dirBytes < 6) return {};
  // The group: reserved, type, count; then 14-byte entries ending in the image's resource id.
  WORD count = 0;
  std::memcpy(&count, dir + 4, sizeof count);
  WORD id = 0;
  for (WORD i = 0; i < count && 6u + 14u * (i + 1u) <= dirBytes; ++i) {
    const BYTE* entry = dir + 6 + 14 * i;
    WORD bits = 0;
    std::memcpy(&bits, entry + 6, sizeof bits);
    const int width = entry[0] == 0 ? 256 : entry[0];
    if (width == size && bits == 32) std::memcpy(&id, entry + 12, sizeof id);
  }
  DWORD imageBytes = 0;
  const BYTE* image =
      id ? bytesOf(FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON), imageBytes) : nullptr;
  BITMAPINFOHEADER header{};
  const size_t pixelBytes = static_cast<size_t>(size) * size * 4;
  if (!image || imageBytes < sizeof header) return {};
  std::memcpy(&header, image, sizeof header);
  if (header.biWidth != size || header.biHeight != 2 * size || header.biBitCount != 32 ||
      header.biCompression != BI_RGB || header.biSize < sizeof header ||
      header.biSize + pixelBytes > imageBytes)
    return {};
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  const BYTE* rows = image + header.biSize;  // bottom-up
  for (int y = 0; y < size; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * size],
                rows + static_cast<size_t>(size - 1 - y) * size * 4, static_cast<size_t>(size) * 4);
  if (std::none_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; }))
    return {};
  return pixels;
}

// The same pixels by way of the window system, which also scales an icon that has no image of
// that size.
std::vector<uint32_t> LoadedIconPixels(const wchar_t* name, int size) {
  auto icon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (!icon) return {};
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) {
    DestroyIcon(icon);
    return {};
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = size;
  bi.bmiHeader.biHeight = -size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  HDC dc = GetDC(nullptr);
  const bool ok = info.hbmColor && GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(size),
                                             pixels.data(), &bi, DIB_RGB_COLORS) == size;
  ReleaseDC(nullptr, dc);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  DestroyIcon(icon);
  if (!ok) pixels.clear();
  return pixels;
}

// Puts an icon (straight alpha) into row `row` of a sheet `2 * size` wide: premultiplied for
// blending on the left, a faded grey copy for disabled buttons on the right.
void PutIcon(std::vector<uint32_t>& sheet, int size, int row, const std::vector<uint32_t>& icon) {
  for (int y = 0; y < size; ++y) {
    uint32_t* line = &sheet[(static_cast<size_t>(row) * size + y) * 2 * size];
    for (int x = 0; x < size; ++x) {
      const uint32_t p = icon[static_cast<size_t>(y) * size + x];
      const uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      line[x] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
      const uint32_t lum = (r * 30 + g * 59 + b * 11) / 100;
      const uint32_t light = 110 + lum * 110 / 255;
      const uint32_t fa = a * 55 / 100;
      const uint32_t v = light * fa / 255;
      line[size + x] = (fa << 24) | (v << 16) | (v << 8) | v;
    }
  }
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Frame(HDC dc, const RECT& r, COLORREF fill, COLORREF edge, int radius) {
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
  SetDCPenColor(dc, edge);
  SetDCBrushColor(dc, fill);
  RoundRect(dc, r.left, r.top, r.right, r.bottom, radius, radius);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  HGDIOBJ old = SelectObject(dc, GetStockObject(DC_PEN));
  SetDCPenColor(dc, colour);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
}

std::wstring MenuText(std::u16string_view text) {
  std::wstring out;
  for (char16_t c : text) {
    if (c == u'&') out += L'&';
    out += static_cast<wchar_t>(c);
  }
  return out;
}

}  // namespace

// The bar to accessibility clients: its elements as they are on screen (the application
// button, the tab row, and the chosen tab's groups and items), their keys, and what a click
// on one does.
class RibbonAccessAdapter final : public RibbonAccessSource {
 public:
  explicit RibbonAccessAdapter(RibbonBar& bar)
      : bar_(bar), accessible_(bar.hwnd(), *this, *bar.host_.texts) {}

  RibbonAccessible& Accessible() { return accessible_; }

  std::vector<AccessElement> AccessElements() const override {
    const RibbonBar& b = bar_;
    const bool hasFocus = GetFocus() == b.hwnd();
    std::vector<AccessElement> out;
    auto add = [&](AccessKey key, AccessKey parent, AccessRole role, std::u16string name,
                   const RECT& r, int code) -> AccessElement& {
      AccessElement e;
      e.key = key;
      e.parent = parent;
      e.role = role;
      e.name = std::move(name);
      e.rect = Rect{r.left, r.top, r.right, r.bottom};
      e.state.focusable = code != kNoCode;
      e.state.focused = code != kNoCode && hasFocus && b.keyFocus_ == code;
      out.push_back(std::move(e));
      return out.back();
    };
    AccessElement& app = add(kKeyApp, kAccessBar, AccessRole::MenuButton,
                             AccessName(b.appCaption_), b.appButton_, kTabAppButton);
    app.state.hasPopup = true;
    if (const wchar_t letter = b.ApplicationMenuKey(); letter && b.host_.shortcutText) {
      Shortcut alt;
      alt.key = static_cast<uint16_t>(LOBYTE(VkKeyScanW(letter)));
      alt.alt = true;
      app.shortcut = U(b.host_.shortcutText(alt));
    }
    RECT row{};
    for (const auto& tab : b.tabs_) UnionRect(&row, &row, &tab.rect);
    add(kKeyTabList, kAccessBar, AccessRole::TabList, u"", row, kNoCode);
    for (int t = 0; t < b.TabCount(); ++t) {
      add(TabKey(t), kKeyTabList, AccessRole::Tab, AccessName(b.TabCaption(t)),
          b.tabs_[static_cast<size_t>(t)].rect, -3 - t)
          .state.selected = t == b.activeTab_;
    }
    for (size_t g = 0; g < b.groups_.size(); ++g) {
      const auto& group = b.groups_[g];
      if (!group.shown || group.tab != b.activeTab_) continue;
      const std::u16string caption = AccessName(b.host_.texts->Text(group.captionText));
      if (group.collapsed) {
        add(GroupKey(g), TabKey(b.activeTab_), AccessRole::MenuButton, caption, group.button,
            kFoldedGroupBase - static_cast<int>(g))
            .state.hasPopup = true;
        continue;
      }
      add(GroupKey(g), TabKey(b.activeTab_), AccessRole::Group, caption, group.rect, kNoCode);
      for (size_t i = 0; i < b.items_.size(); ++i) {
        const auto& item = b.items_[i];
        if (item.group != static_cast<int>(g) || !item.shown) continue;
        AccessElement& e = add(ItemKey(i), GroupKey(g), RoleOf(item), AccessName(item.caption),
                               item.rect, static_cast<int>(i));
        e.state.disabled = !item.enabled;
        e.state.checked = item.checked;
        if (item.command != CmdId::Count && b.host_.shortcutText)
          e.shortcut = U(b.host_.shortcutText((*b.host_.commands)[item.command].shortcut));
        e.value = ValueOf(item);
      }
    }
    return out;
  }

  bool AccessDoDefault(AccessKey key) override {
    if (!Doable(key)) return false;
    PostMessageW(bar_.hwnd(), kAccessActionMessage, key, 0);
    return true;
  }

  // The default action the bar posted itself: done as a click does it, if the element is
  // still there to be clicked.
  void DoDefault(AccessKey key) {
    if (!Doable(key)) return;
    const int code = CodeOf(key);
    if (code == kTabAppButton) {
      bar_.ShowApplicationMenu();
    } else if (code <= kFoldedGroupBase) {
      bar_.ShowGroupMenu(static_cast<size_t>(kFoldedGroupBase - code));
    } else if (code <= -3) {
      bar_.SelectTab(-3 - code);
    } else if (code >= 0) {
      bar_.Activate(static_cast<size_t>(code));
    }
  }

  bool AccessFocus(AccessKey key) override {
    const int code = CodeOf(key);
    const std::vector<int> order = bar_.NavigationOrder();
    if (code == kNoCode || std::find(order.begin(), order.end(), code) == order.end())
      return false;
    bar_.keyFocus_ = code;
    SetFocus(bar_.hwnd());
    if (code <= -3 && code > kFoldedGroupBase) bar_.SelectTab(-3 - code);
    InvalidateRect(bar_.hwnd(), nullptr, FALSE);
    bar_.AccessChanged();
    return GetFocus() == bar_.hwnd();
  }

 private:
  static constexpr int kNoCode = -1;
  static constexpr AccessKey kKeyApp = 1, kKeyTabList = 2, kKeyTab = 0x100, kKeyGroup = 0x200,
                             kKeyItem = 0x1000;
  static AccessKey TabKey(int t) { return kKeyTab + static_cast<AccessKey>(t); }
  static AccessKey GroupKey(size_t g) { return kKeyGroup + static_cast<AccessKey>(g); }
  static AccessKey ItemKey(size_t i) { return kKeyItem + static_cast<AccessKey>(i); }

  // The bar's own code for an element (as its hit test and keyboard navigation use them).
  int CodeOf(AccessKey key) const {
    if (key == kKeyApp) return kTabAppButton;
    if (key >= kKeyItem && key - kKeyItem < bar_.items_.size())
      return static_cast<int>(key - kKeyItem);
    if (key >= kKeyGroup && key - kKeyGroup < bar_.groups_.size())
      return kFoldedGroupBase - static_cast<int>(key - kKeyGroup);
    if (key >= kKeyTab && key - kKeyTab < bar_.tabs_.size())
      return -3 - static_cast<int>(key - kKeyTab);
    return kNoCode;
  }

  bool Doable(AccessKey key) const {
    for (const AccessElement& e : AccessElements()) {
      if (e.key != key) continue;
      const bool clickable = e.role == AccessRole::PushButton ||
                             e.role == AccessRole::CheckButton || e.role == AccessRole::Tab ||
                             e.role == AccessRole::MenuButton;
      return clickable && !e.state.disabled;
    }
    return false;
  }

  static AccessRole RoleOf(const RibbonBar::Item& item) {
    switch (item.kind) {
      case RibbonBar::Kind::Check: return AccessRole::CheckButton;
      case RibbonBar::Kind::Spinner: return AccessRole::SpinBox;
      case RibbonBar::Kind::Gallery: return AccessRole::ComboBox;
      default: break;
    }
    const RibbonCommand* rc = item.number != 0 ? FindRibbonCommand(item.number) : nullptr;
    return rc && rc->role == RibbonRole::Toggle ? AccessRole::CheckButton
                                                : AccessRole::PushButton;
  }

  std::u16string ValueOf(const RibbonBar::Item& item) const {
    if (item.kind == RibbonBar::Kind::Gallery) {
      const LRESULT chosen = SendMessageW(bar_.paths_, CB_GETCURSEL, 0, 0);
      return chosen >= 0 && chosen < 3 ? bar_.host_.texts->Text(550 + static_cast<int>(chosen))
                                       : u"";
    }
    if (item.kind != RibbonBar::Kind::Spinner) return u"";
    const TStdSpinEdit* spin = TStdSpinEdit::From(item.number == 40 ? bar_.speed_ : bar_.repeat_);
    return spin ? U(std::to_wstring(spin->Position())) : u"";
  }

  RibbonBar& bar_;
  RibbonAccessible accessible_;
};

RibbonBar::RibbonBar() = default;

RibbonBar::~RibbonBar() { FreeIcons(); }

bool RibbonBar::Create(HWND parent, Host host) {
  host_ = std::move(host);
  if (!host_.commands || !host_.texts) return false;
  if (!RegisterClass(kRibbonBarClass, CS_DBLCLKS, nullptr, nullptr)) return false;
  BuildItems();
  HWND hwnd = CreateWindowFor(kRibbonBarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              0, 100, 100, parent, nullptr);
  if (!hwnd) return false;
  dpi_ = DpiForWindow(hwnd);
  CreateChildren();
  LoadMetrics();
  Translate();
  return true;
}

void RibbonBar::BuildItems() {
  tabs_.assign(3, Tab{});
  tabs_[0].captionText = 500;
  tabs_[1].captionText = 501;
  tabs_[2].captionText = 502;
  groups_.clear();
  items_.clear();
  for (const GroupDef& g : Arrangement()) {
    const int groupIndex = static_cast<int>(groups_.size());
    Group group;
    group.captionText = g.captionText;
    group.mode = g.mode;
    group.tab = g.tab - kTabMain;
    group.collapseRank = CollapseRank(g.captionText);
    groups_.push_back(group);
    for (const ItemDef& d : g.items) {
      Item item;
      item.kind = d.kind;
      item.number = d.number;
      item.direct = d.direct;
      item.icon = d.icon;
      item.mode = g.mode;
      item.group = groupIndex;
      items_.push_back(item);
    }
  }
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
    spin->OnChange = [this, spin, changed] {
      if (filling_ || !*changed) return;
      (*changed)(static_cast<double>(spin->Position()));
      // The document took the value at once: the box shows the one it took (1000, not the
      // 10050 typed).
      spin->ShowUsedValue();
    };
  }
  paths_ = CreateWindowExW(
      0, WC_COMBOBOXW, L"", WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 100, 200,
      hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPathsId)), instance, nullptr);
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, instance, nullptr);
}

void RibbonBar::LoadMetrics() {
  font_.reset(CreateMessageFont(dpi_));
  HDC dc = GetDC(hwnd());
  HGDIOBJ old = SelectObject(dc, font_.get());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd(), dc);
  fontHeight_ = std::max<int>(tm.tmHeight, ScaleForDpi(12, dpi_));
  largeIcon_ = ScaleForDpi(32, dpi_);
  smallIcon_ = ScaleForDpi(16, dpi_);
  for (HWND child : {speed_, repeat_, paths_}) {
    if (child) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }
  int spinHeight = 0;
  if (TStdSpinEdit* spin = TStdSpinEdit::From(speed_)) spinHeight = spin->PreferredHeight();
  rowHeight_ =
      std::max({ScaleForDpi(24, dpi_), fontHeight_ + ScaleForDpi(8, dpi_), spinHeight + 1});
  if (paths_ && spinHeight > 0) {
    // The closed list as high as the spinners above and below it.
    RECT r{};
    GetWindowRect(paths_, &r);
    const int field =
        static_cast<int>(SendMessageW(paths_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const int frame = (r.bottom - r.top) - field;
    if (field > 0 && frame > 0 && spinHeight - frame > fontHeight_ / 2)
      SendMessageW(paths_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), spinHeight - frame);
  }
  // A large button: its picture and two lines of caption.
  contentHeight_ = std::max(
      3 * rowHeight_, ScaleForDpi(8, dpi_) + largeIcon_ + 2 * fontHeight_ + ScaleForDpi(2, dpi_));
  captionHeight_ = fontHeight_ + ScaleForDpi(5, dpi_);
  tabHeight_ = fontHeight_ + ScaleForDpi(11, dpi_);
  height_ = tabHeight_ + ScaleForDpi(3, dpi_) + contentHeight_ + captionHeight_ + 1;
  if (tooltip_) {
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(400, dpi_));
  }
  LoadIcons();
}

void RibbonBar::FreeIcons() {
  for (IconSheet* sheet : {&smallIcons_, &largeIcons_}) {
    if (sheet->bitmap) DeleteObject(sheet->bitmap);
    *sheet = IconSheet{};
  }
}

void RibbonBar::LoadIcons() {
  FreeIcons();
  // Large for large buttons and for the button of a folded group.
  for (auto [sheet, size] : {std::pair{&largeIcons_, largeIcon_}, {&smallIcons_, smallIcon_}}) {
    sheet->size = size;
    sheet->has.assign(items_.size(), false);
    std::vector<uint32_t> pixels(static_cast<size_t>(2) * size * size * items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i].icon) continue;
      const std::wstring name = std::wstring(L"RIBBON_") + items_[i].icon;
      std::vector<uint32_t> icon = IconResourcePixels(name.c_str(), size);
      if (icon.empty()) icon = LoadedIconPixels(name.c_str(), size);
      if (icon.empty()) continue;
      PutIcon(pixels, size, static_cast<int>(i), icon);
      sheet->has[i] = true;
    }
    if (!items_.empty())
      sheet->bitmap = MakeDib(2 * size, size * static_cast<int>(items_.size()), pixels);
  }
}

void RibbonBar::Translate() {
  const TextSource& texts = *host_.texts;
  appCaption_ = texts.Text(530);
  if (paths_) {
    const LRESULT selected = SendMessageW(paths_, CB_GETCURSEL, 0, 0);
    filling_ = true;
    SendMessageW(paths_, CB_RESETCONTENT, 0, 0);
    for (int text : {550, 551, 552}) {
      SendMessageW(paths_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(texts.Text(text)).c_str()));
    }
    SendMessageW(paths_, CB_SETCURSEL,
                 static_cast<WPARAM>(selected < 0 ? values_.pathMode : selected), 0);
    filling_ = false;
  }
  RefreshItems();
  Layout();
}

void RibbonBar::OnDpiChanged(UINT dpi) {
  dpi_ = dpi;
  LoadMetrics();
  Layout();
}

void RibbonBar::Move(int x, int y, int width) {
  SetWindowPos(hwnd(), nullptr, x, y, width, height_, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::u16string RibbonBar::Caption(const Item& item) const {
  const TextSource& texts = *host_.texts;
  if (item.kind == Kind::Spinner || item.kind == Kind::Gallery) {
    const RibbonCommand* rc = FindRibbonCommand(item.number);
    return rc ? texts.Text(rc->captionText) : u"";
  }
  if (item.command == CmdId::Count) return u"";
  return RibbonCaptionText((*host_.commands)[item.command].caption);
}

std::u16string RibbonBar::Tooltip(const Item& item) const {
  std::u16string tip = item.caption;
  if (item.command != CmdId::Count && host_.shortcutText) {
    const std::wstring keys = host_.shortcutText((*host_.commands)[item.command].shortcut);
    if (!keys.empty()) tip += u" (" + U(keys) + u")";
  }
  return tip;
}

void RibbonBar::RefreshItems() {
  const CommandList& commands = *host_.commands;
  for (Item& item : items_) {
    if (item.number != 0) {
      const RibbonCommand* rc = FindRibbonCommand(item.number);
      item.command = rc ? BoundCommand(*rc, commands) : CmdId::Count;
    } else {
      item.command = item.direct;
    }
    item.caption = Caption(item);
    item.captions.assign(1, item.caption);
    if (item.kind == Kind::Large || item.kind == Kind::Small || item.kind == Kind::Check) {
      const RibbonCommand* rc = item.number != 0 ? FindRibbonCommand(item.number) : nullptr;
      const std::vector<int> texts =
          rc ? RibbonCaptionTexts(*rc, commands) : std::vector<int>{commands[item.direct].tag};
      for (int text : texts) item.captions.push_back(RibbonCaptionText(host_.texts->Text(text)));
    }
    if (item.command != CmdId::Count) {
      const Command& c = commands[item.command];
      item.enabled = c.enabled && c.visible;
      item.visible = c.visible;
      item.checked = c.checked;
    } else {
      item.enabled = true;
      item.visible = true;
      item.checked = false;
    }
  }
}

void RibbonBar::Update(const RibbonValues& values) {
  struct Before {
    std::u16string caption;
    bool enabled, checked, visible;
    CmdId command;
  };
  std::vector<Before> before;
  before.reserve(items_.size());
  for (const Item& item : items_)
    before.push_back({item.caption, item.enabled, item.checked, item.visible, item.command});
  const std::optional<Spot> armedBefore = SpotOf(armed_), pressedBefore = SpotOf(pressed_);
  RefreshItems();
  bool relayout = !valuesSet_ || values.modes != values_.modes;
  bool repaint = relayout;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.caption != before[i].caption || item.visible != before[i].visible ||
        item.command != before[i].command) {
      relayout = true;
    }
    if (item.enabled != before[i].enabled || item.checked != before[i].checked) repaint = true;
  }
  values_ = values;
  valuesSet_ = true;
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
  if (relayout) {
    Layout();
  } else if (repaint && hwnd()) {
    InvalidateRect(hwnd(), nullptr, FALSE);
  }
  ForgetChangedSpots(armedBefore, pressedBefore);
  AccessChanged();
}

std::optional<RibbonBar::Spot> RibbonBar::SpotOf(int hit) const {
  if (hit >= 0 && static_cast<size_t>(hit) < items_.size()) {
    const Item& item = items_[static_cast<size_t>(hit)];
    const Group& group = groups_[static_cast<size_t>(item.group)];
    if (!item.shown || group.tab != activeTab_ || group.collapsed) return std::nullopt;
    return Spot{item.rect, item.command, item.caption};
  }
  if (hit <= kFoldedGroupBase) {
    const size_t g = static_cast<size_t>(kFoldedGroupBase - hit);
    if (g >= groups_.size()) return std::nullopt;
    const Group& group = groups_[g];
    if (!group.shown || !group.collapsed || group.tab != activeTab_) return std::nullopt;
    return Spot{group.button, CmdId::Count, host_.texts->Text(group.captionText)};
  }
  return std::nullopt;
}

void RibbonBar::ForgetChangedSpots(const std::optional<Spot>& armedBefore,
                                   const std::optional<Spot>& pressedBefore) {
  if (armed_ != -1 && SpotOf(armed_) != armedBefore) {
    armed_ = -1;
    changedAt_ = GetTickCount();
  }
  if (pressed_ >= 0 && SpotOf(pressed_) != pressedBefore) {
    // The button under a held press turned into another: letting go there runs nothing.
    pressed_ = -1;
    changedAt_ = GetTickCount();
    if (GetCapture() == hwnd()) ReleaseCapture();
  }
}

bool RibbonBar::PressCounts(int hit) const {
  if (hit == armed_) return true;
  return GetTickCount() - changedAt_ >= GetDoubleClickTime();
}

int RibbonBar::TextWidth(const std::u16string& text) const {
  if (text.empty()) return 0;
  HDC dc = GetDC(hwnd());
  HGDIOBJ old = SelectObject(dc, font_.get());
  SIZE size{};
  const std::wstring w = W(text);
  GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd(), dc);
  return size.cx;
}

void RibbonBar::Layout() {
  if (!hwnd()) return;
  const std::optional<Spot> armedBefore = SpotOf(armed_), pressedBefore = SpotOf(pressed_);
  std::vector<std::optional<Spot>> spotsBefore;
  for (size_t i = 0; i < items_.size(); ++i) spotsBefore.push_back(SpotOf(static_cast<int>(i)));
  RECT client{};
  GetClientRect(hwnd(), &client);
  // The application button and the tabs.
  const int pad = ScaleForDpi(12, dpi_);
  int x = 0;
  appButton_ = RECT{x, 0, x + TextWidth(RibbonCaptionText(appCaption_)) + 2 * ScaleForDpi(14, dpi_),
                    tabHeight_};
  x = appButton_.right + ScaleForDpi(4, dpi_);
  for (Tab& tab : tabs_) {
    const int w = TextWidth(host_.texts->Text(tab.captionText)) + 2 * pad;
    tab.rect = RECT{x, ScaleForDpi(3, dpi_), x + w, tabHeight_ + 1};
    x += w + ScaleForDpi(1, dpi_);
  }
  // Groups of the active tab; the others are worked out when their tab is chosen. Groups that
  // do not fit fold into one button each, by their rank, until the rest fits.
  for (Group& group : groups_) group.collapsed = false;
  auto layoutGroups = [&] {
    for (Item& item : items_) item.shown = false;
    int gx = ScaleForDpi(3, dpi_);
    for (size_t g = 0; g < groups_.size(); ++g) {
      Group& group = groups_[g];
      group.shown = false;
      if (!(values_.modes & RibbonMode(group.mode))) continue;
      LayoutGroup(group, static_cast<int>(g), gx);
    }
    return gx;
  };
  int right = layoutGroups();
  while (right > client.right) {
    Group* fold = nullptr;
    for (Group& group : groups_) {
      if (group.tab != activeTab_ || !group.shown || group.collapsed || group.collapseRank == 0)
        continue;
      if (!fold || group.collapseRank < fold->collapseRank) fold = &group;
    }
    if (!fold) break;
    fold->collapsed = true;
    right = layoutGroups();
  }
  // Items of the other tabs are shown there when their group's mode is on and their command
  // is visible; ItemOf tells it without a rectangle.
  PlaceChildren();
  UpdateTooltips();
  InvalidateRect(hwnd(), nullptr, FALSE);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (SpotOf(static_cast<int>(i)) != spotsBefore[i]) {
      changedAt_ = GetTickCount();
      break;
    }
  }
  ForgetChangedSpots(armedBefore, pressedBefore);
  AccessChanged();
}

int RibbonBar::LargeWidth(const std::u16string& caption, int* splitAt) const {
  // One or two lines under the picture, broken at the blank that makes them narrowest.
  int widest = TextWidth(caption);
  if (splitAt) *splitAt = -1;
  for (size_t p = caption.find(u' '); p != std::u16string::npos; p = caption.find(u' ', p + 1)) {
    const int w = std::max(TextWidth(caption.substr(0, p)), TextWidth(caption.substr(p + 1)));
    if (w < widest) {
      widest = w;
      if (splitAt) *splitAt = static_cast<int>(p);
    }
  }
  return widest;
}

void RibbonBar::LayoutGroup(Group& group, int groupIndex, int& x) {
  const int top = tabHeight_ + ScaleForDpi(3, dpi_);
  const int gap = ScaleForDpi(2, dpi_);
  const bool active = group.tab == activeTab_;
  std::vector<size_t> members;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].group == groupIndex && items_[i].visible) members.push_back(i);
  }
  if (members.empty()) return;
  group.shown = true;
  if (!active) {
    for (size_t i : members) items_[i].shown = true;
    return;
  }
  if (group.collapsed) {
    // One button with the group's caption that opens its commands as a menu.
    for (size_t i : members) {
      items_[i].shown = true;
      items_[i].rect = RECT{};
    }
    const std::u16string caption = host_.texts->Text(group.captionText);
    const int w =
        std::max(largeIcon_ + ScaleForDpi(18, dpi_), TextWidth(caption) + ScaleForDpi(14, dpi_));
    group.button =
        RECT{x + ScaleForDpi(3, dpi_), top, x + ScaleForDpi(3, dpi_) + w, top + contentHeight_};
    group.rect = RECT{x, top, group.button.right + ScaleForDpi(3, dpi_),
                      top + contentHeight_ + captionHeight_};
    x = group.rect.right + ScaleForDpi(3, dpi_);
    return;
  }
  const int left = x;
  int cx = x + ScaleForDpi(3, dpi_);
  size_t i = 0;
  while (i < members.size()) {
    Item& first = items_[members[i]];
    if (first.kind == Kind::Large) {
      int widest = LargeWidth(first.caption, &first.splitAt);
      for (const std::u16string& other : first.captions)
        widest = std::max(widest, LargeWidth(other, nullptr));
      const int w = std::max(largeIcon_ + ScaleForDpi(14, dpi_), widest + ScaleForDpi(12, dpi_));
      first.rect = RECT{cx, top, cx + w, top + contentHeight_};
      first.shown = true;
      cx += w + gap;
      ++i;
      continue;
    }
    // A column of up to three rows of small items.
    std::vector<size_t> column;
    while (i < members.size() && column.size() < 3 && items_[members[i]].kind != Kind::Large) {
      column.push_back(members[i]);
      ++i;
    }
    int labelWidth = 0;
    for (size_t m : column) {
      const Item& it = items_[m];
      if (it.kind == Kind::Spinner || it.kind == Kind::Gallery)
        labelWidth = std::max(labelWidth, TextWidth(it.caption));
    }
    int columnWidth = 0;
    for (size_t m : column) {
      const Item& it = items_[m];
      int text = 0;
      for (const std::u16string& caption : it.captions) text = std::max(text, TextWidth(caption));
      int w = 0;
      switch (it.kind) {
        case Kind::Small:
          w = ScaleForDpi(4, dpi_) + smallIcon_ + ScaleForDpi(5, dpi_) + text +
              ScaleForDpi(7, dpi_);
          break;
        case Kind::Check:
          w = ScaleForDpi(4, dpi_) + ScaleForDpi(13, dpi_) + ScaleForDpi(6, dpi_) + text +
              ScaleForDpi(7, dpi_);
          break;
        case Kind::Spinner:
          w = ScaleForDpi(4, dpi_) + labelWidth + ScaleForDpi(6, dpi_) + ScaleForDpi(72, dpi_);
          break;
        case Kind::Gallery: {
          int widest = 0;
          for (int text : {550, 551, 552})
            widest = std::max(widest, TextWidth(host_.texts->Text(text)));
          w = ScaleForDpi(4, dpi_) + labelWidth + ScaleForDpi(6, dpi_) + widest +
              SystemMetricForDpi(SM_CXVSCROLL, dpi_) + ScaleForDpi(14, dpi_);
          break;
        }
        case Kind::Large: break;
      }
      columnWidth = std::max(columnWidth, w);
    }
    // Rows spread over the height so that two rows sit like three would.
    int rowTop = top + (contentHeight_ - 3 * rowHeight_) / 2;
    for (size_t m : column) {
      Item& it = items_[m];
      it.rect = RECT{cx, rowTop, cx + columnWidth, rowTop + rowHeight_};
      it.splitAt = labelWidth;  // spinners and the list: where the control starts
      it.shown = true;
      rowTop += rowHeight_;
    }
    cx += columnWidth + gap;
  }
  cx += ScaleForDpi(3, dpi_) - gap;
  const int captionWidth =
      TextWidth(host_.texts->Text(group.captionText)) + 2 * ScaleForDpi(8, dpi_);
  if (cx - left < captionWidth) {
    // Centre the controls under a caption that is wider than they are.
    const int shift = (captionWidth - (cx - left)) / 2;
    for (size_t m : members) OffsetRect(&items_[m].rect, shift, 0);
    cx = left + captionWidth;
  }
  group.rect = RECT{left, top, cx, top + contentHeight_ + captionHeight_};
  x = cx + ScaleForDpi(1, dpi_) + ScaleForDpi(2, dpi_);
}

void RibbonBar::PlaceChildren() {
  struct Child {
    HWND hwnd;
    int number;
  };
  for (const Child& c : {Child{speed_, 40}, Child{repeat_, 63}, Child{paths_, 41}}) {
    if (!c.hwnd) continue;
    const Item* item = nullptr;
    for (const Item& it : items_) {
      if (it.number == c.number) item = &it;
    }
    const bool show =
        item && item->shown && groups_[static_cast<size_t>(item->group)].tab == activeTab_;
    if (!show) {
      ShowWindow(c.hwnd, SW_HIDE);
      continue;
    }
    const int x = item->rect.left + ScaleForDpi(4, dpi_) + item->splitAt + ScaleForDpi(6, dpi_);
    const int w = item->rect.right - x - ScaleForDpi(4, dpi_);
    int h = rowHeight_ - ScaleForDpi(2, dpi_);
    if (c.hwnd == paths_) {
      RECT r{};
      GetWindowRect(c.hwnd, &r);
      h = r.bottom - r.top;
      const int y = item->rect.top + (rowHeight_ - h) / 2;
      SetWindowPos(c.hwnd, nullptr, x, y, w, h + ScaleForDpi(120, dpi_),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
      // A spin edit keeps the height its font asks for.
      TStdSpinEdit* spin = TStdSpinEdit::From(c.hwnd);
      if (spin) h = spin->PreferredHeight();
      const int y = item->rect.top + (rowHeight_ - h) / 2;
      SetWindowPos(c.hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
  }
}

void RibbonBar::UpdateTooltips() {
  if (!tooltip_) return;
  for (size_t i = 0; i < tools_; ++i) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = hwnd();
    ti.uId = i;
    SendMessageW(tooltip_, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  }
  tools_ = items_.size();
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = hwnd();
    ti.uId = i;
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    const Group& group = groups_[static_cast<size_t>(item.group)];
    const bool here = item.shown && group.tab == activeTab_ && !group.collapsed &&
                      (item.kind == Kind::Large || item.kind == Kind::Small);
    ti.rect = here ? item.rect : RECT{};
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void RibbonBar::SelectTab(int index) {
  if (index < 0 || index >= TabCount() || index == activeTab_) return;
  activeTab_ = index;
  hot_ = -1;
  Layout();
}

wchar_t RibbonBar::ApplicationMenuKey() const {
  for (size_t i = 0; i + 1 < appCaption_.size(); ++i) {
    if (appCaption_[i] == u'&' && appCaption_[i + 1] != u'&')
      return static_cast<wchar_t>(towlower(static_cast<wint_t>(appCaption_[i + 1])));
  }
  return 0;
}

// A menu opened by Enter or Space would take that key's character, still waiting in the queue,
// as a choice and close at once.
void RibbonBar::DropTypedCharacters() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

void RibbonBar::ShowApplicationMenu() {
  if (!hwnd() || menuOpen_) return;
  const CommandList& commands = *host_.commands;
  HMENU menu = CreatePopupMenu();
  HMENU recent = nullptr;
  std::vector<std::u16string> files;
  for (int number : kAppMenu) {
    if (number == 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const RibbonCommand* rc = FindRibbonCommand(number);
    if (!rc) continue;
    if (rc->role == RibbonRole::RecentList) {
      recent = CreatePopupMenu();
      if (host_.recentFiles) files = host_.recentFiles();
      for (size_t i = 0; i < files.size(); ++i) {
        AppendMenuW(recent, MF_STRING, kAppMenuRecentBase + static_cast<UINT>(i),
                    MenuText(files[i]).c_str());
      }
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
  RECT r = appButton_;
  MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  DropTypedCharacters();
  menuOpen_ = true;
  InvalidateRect(hwnd(), &appButton_, FALSE);
  TPMPARAMS params{sizeof(params), r};
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_VERTICAL, r.left,
                       r.bottom, hwnd(), &params));
  menuOpen_ = false;
  InvalidateRect(hwnd(), &appButton_, FALSE);
  DestroyMenu(menu);  // the recent submenu with it
  if (chosen >= kAppMenuRecentBase) {
    if (host_.recentChosen) host_.recentChosen(chosen - kAppMenuRecentBase);
  } else if (chosen > 0 && chosen <= static_cast<UINT>(CmdId::Count)) {
    if (host_.run) host_.run(static_cast<CmdId>(chosen - 1));
  }
}

int RibbonBar::HitTest(POINT p) const {
  if (PtInRect(&appButton_, p)) return kTabAppButton;
  for (size_t t = 0; t < tabs_.size(); ++t) {
    if (PtInRect(&tabs_[t].rect, p)) return -3 - static_cast<int>(t);
  }
  for (size_t g = 0; g < groups_.size(); ++g) {
    const Group& group = groups_[g];
    if (group.shown && group.collapsed && group.tab == activeTab_ && PtInRect(&group.button, p))
      return kFoldedGroupBase - static_cast<int>(g);
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    const Group& group = groups_[static_cast<size_t>(item.group)];
    if (!item.shown || group.tab != activeTab_ || group.collapsed) continue;
    if (item.kind == Kind::Spinner || item.kind == Kind::Gallery) continue;
    if (PtInRect(&item.rect, p)) return static_cast<int>(i);
  }
  return -1;
}

void RibbonBar::SetHot(int hit) {
  if (hit == hot_) return;
  hot_ = hit;
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void RibbonBar::Activate(size_t index) {
  const Item& item = items_[index];
  if (item.command == CmdId::Count || !item.enabled) return;
  if (host_.run) host_.run(item.command);
}

std::vector<int> RibbonBar::NavigationOrder() const {
  std::vector<int> order{kTabAppButton};
  for (int t = 0; t < TabCount(); ++t) order.push_back(-3 - t);
  int lastGroup = -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    const Group& group = groups_[static_cast<size_t>(item.group)];
    if (!item.shown || group.tab != activeTab_) continue;
    if (group.collapsed) {
      if (item.group != lastGroup) order.push_back(kFoldedGroupBase - item.group);
    } else {
      order.push_back(static_cast<int>(i));
    }
    lastGroup = item.group;
  }
  return order;
}

void RibbonBar::ToggleKeyboardFocus() {
  if (GetFocus() == hwnd()) {
    if (host_.leaveBar) host_.leaveBar();
    return;
  }
  keyFocus_ = -3 - activeTab_;
  SetFocus(hwnd());
  InvalidateRect(hwnd(), nullptr, FALSE);
  AccessChanged();
}

void RibbonBar::MoveKeyFocus(int delta) {
  const std::vector<int> order = NavigationOrder();
  auto it = std::find(order.begin(), order.end(), keyFocus_);
  int pos = it == order.end() ? 0 : static_cast<int>(it - order.begin());
  const int n = static_cast<int>(order.size());
  pos = ((pos + delta) % n + n) % n;
  keyFocus_ = order[static_cast<size_t>(pos)];
  if (keyFocus_ <= -3 && keyFocus_ > kFoldedGroupBase) SelectTab(-3 - keyFocus_);
  InvalidateRect(hwnd(), nullptr, FALSE);
  AccessChanged();
}

void RibbonBar::ActivateKeyFocus() {
  if (keyFocus_ == kTabAppButton) {
    ShowApplicationMenu();
    return;
  }
  if (keyFocus_ <= kFoldedGroupBase) {
    ShowGroupMenu(static_cast<size_t>(kFoldedGroupBase - keyFocus_));
    return;
  }
  if (keyFocus_ <= -3) {
    SelectTab(-3 - keyFocus_);
    MoveKeyFocus(TabCount() - (-3 - keyFocus_));  // onto the tab's first control
    return;
  }
  if (keyFocus_ < 0 || keyFocus_ >= static_cast<int>(items_.size())) return;
  const Item& item = items_[static_cast<size_t>(keyFocus_)];
  switch (item.kind) {
    case Kind::Spinner: {
      TStdSpinEdit* spin = TStdSpinEdit::From(item.number == 40 ? speed_ : repeat_);
      if (spin) SetFocus(spin->Edit());
      break;
    }
    case Kind::Gallery: SetFocus(paths_); break;
    default: Activate(static_cast<size_t>(keyFocus_)); break;
  }
}

void RibbonBar::DrawText(HDC dc, const std::u16string& text, RECT r, UINT format,
                         COLORREF colour) const {
  SetTextColor(dc, colour);
  const std::wstring w = W(text);
  ::DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &r, format | DT_NOPREFIX);
}

void RibbonBar::DrawIcon(HDC dc, size_t index, bool large, int x, int y, bool enabled) const {
  const IconSheet& sheet = large ? largeIcons_ : smallIcons_;
  if (!sheet.bitmap || index >= sheet.has.size() || !sheet.has[index]) return;
  const int size = sheet.size;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, sheet.bitmap);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  GdiAlphaBlend(dc, x, y, size, size, mem, enabled ? 0 : size, static_cast<int>(index) * size,
                size, size, blend);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void RibbonBar::PaintItem(HDC dc, const Item& item, size_t index) {
  const int i = static_cast<int>(index);
  const bool hot = hot_ == i && item.enabled;
  const bool down = pressed_ == i && hot;
  const bool focused = keyFocus_ == i && GetFocus() == hwnd();
  const COLORREF textColour = item.enabled ? kText : kDisabledText;
  RECT r = item.rect;
  const int radius = ScaleForDpi(4, dpi_);
  if (item.kind == Kind::Large || item.kind == Kind::Small) {
    if (down) {
      Frame(dc, r, kPressed, kHotEdge, radius);
    } else if (item.checked) {
      Frame(dc, r, kChecked, kCheckedEdge, radius);
    } else if (hot) {
      Frame(dc, r, kHighlight, kHotEdge, radius);
    }
  } else if (item.kind == Kind::Check && hot) {
    Frame(dc, r, kHighlight, kHighlight, radius);
  }
  switch (item.kind) {
    case Kind::Large: {
      const int iconX = r.left + (r.right - r.left - largeIcon_) / 2;
      const int iconY = r.top + ScaleForDpi(4, dpi_);
      DrawIcon(dc, index, true, iconX, iconY, item.enabled);
      RECT text{r.left + ScaleForDpi(2, dpi_), iconY + largeIcon_ + ScaleForDpi(3, dpi_),
                r.right - ScaleForDpi(2, dpi_), r.bottom};
      if (item.splitAt >= 0 && static_cast<size_t>(item.splitAt) < item.caption.size()) {
        RECT first = text;
        first.bottom = first.top + fontHeight_;
        DrawText(dc, item.caption.substr(0, static_cast<size_t>(item.splitAt)), first,
                 DT_CENTER | DT_SINGLELINE | DT_TOP, textColour);
        RECT second = text;
        second.top = first.bottom;
        DrawText(dc, item.caption.substr(static_cast<size_t>(item.splitAt) + 1), second,
                 DT_CENTER | DT_SINGLELINE | DT_TOP, textColour);
      } else {
        DrawText(dc, item.caption, text, DT_CENTER | DT_SINGLELINE | DT_TOP, textColour);
      }
      break;
    }
    case Kind::Small: {
      const int iconX = r.left + ScaleForDpi(4, dpi_);
      DrawIcon(dc, index, false, iconX, r.top + (r.bottom - r.top - smallIcon_) / 2, item.enabled);
      RECT text{iconX + smallIcon_ + ScaleForDpi(5, dpi_), r.top, r.right, r.bottom};
      DrawText(dc, item.caption, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, textColour);
      break;
    }
    case Kind::Check: {
      const int box = ScaleForDpi(13, dpi_);
      RECT b{r.left + ScaleForDpi(4, dpi_), r.top + (r.bottom - r.top - box) / 2, 0, 0};
      b.right = b.left + box;
      b.bottom = b.top + box;
      const COLORREF edge = !item.enabled ? kHotEdge : (hot ? kAccent : RGB(120, 120, 120));
      Frame(dc, b, item.enabled ? RGB(255, 255, 255) : kBackground, edge, ScaleForDpi(2, dpi_));
      if (item.checked) {
        // A tick drawn with a pen as thick as the resolution asks.
        HPEN pen = CreatePen(PS_SOLID, std::max(2, ScaleForDpi(2, dpi_)),
                             item.enabled ? kAccent : kDisabledText);
        HGDIOBJ old = SelectObject(dc, pen);
        const int s = box;
        POINT tick[] = {{b.left + s * 3 / 13, b.top + s * 7 / 13},
                        {b.left + s * 5 / 13, b.top + s * 9 / 13},
                        {b.left + s * 10 / 13, b.top + s * 4 / 13}};
        Polyline(dc, tick, 3);
        SelectObject(dc, old);
        DeleteObject(pen);
      }
      RECT text{b.right + ScaleForDpi(6, dpi_), r.top, r.right, r.bottom};
      DrawText(dc, item.caption, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, textColour);
      break;
    }
    case Kind::Spinner:
    case Kind::Gallery: {
      RECT text{r.left + ScaleForDpi(4, dpi_), r.top, r.left + ScaleForDpi(4, dpi_) + item.splitAt,
                r.bottom};
      DrawText(dc, item.caption, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, kText);
      break;
    }
  }
  if (focused) {
    RECT f = r;
    InflateRect(&f, -1, -1);
    SetTextColor(dc, kText);
    DrawFocusRect(dc, &f);
  }
}

void RibbonBar::PaintFoldedGroup(HDC dc, size_t g) {
  const Group& group = groups_[g];
  const int code = kFoldedGroupBase - static_cast<int>(g);
  const RECT r = group.button;
  if (hot_ == code) Frame(dc, r, kHighlight, kHotEdge, ScaleForDpi(4, dpi_));
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].group == static_cast<int>(g) && items_[i].icon && items_[i].visible) {
      DrawIcon(dc, i, true, r.left + (r.right - r.left - largeIcon_) / 2,
               r.top + ScaleForDpi(4, dpi_), true);
      break;
    }
  }
  RECT text{r.left, r.top + ScaleForDpi(7, dpi_) + largeIcon_, r.right,
            r.top + ScaleForDpi(7, dpi_) + largeIcon_ + fontHeight_};
  DrawText(dc, host_.texts->Text(group.captionText), text, DT_CENTER | DT_SINGLELINE | DT_TOP,
           kText);
  // The drop-down arrow under the caption.
  const int cx = (r.left + r.right) / 2;
  const int ay = text.bottom + ScaleForDpi(3, dpi_);
  const int a = ScaleForDpi(3, dpi_);
  POINT arrow[] = {{cx - a, ay}, {cx + a + 1, ay}, {cx, ay + a + 1}};
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
  SetDCPenColor(dc, kText);
  SetDCBrushColor(dc, kText);
  Polygon(dc, arrow, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  if (keyFocus_ == code && GetFocus() == hwnd()) {
    RECT f = r;
    InflateRect(&f, -1, -1);
    SetTextColor(dc, kText);
    DrawFocusRect(dc, &f);
  }
}

void RibbonBar::ShowGroupMenu(size_t g) {
  if (g >= groups_.size() || menuOpen_) return;
  HMENU menu = CreatePopupMenu();
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.group != static_cast<int>(g) || !item.visible) continue;
    if (item.kind == Kind::Gallery) {
      for (int k = 0; k < 3; ++k) {
        AppendMenuW(menu, MF_STRING | (values_.pathMode == k ? MF_CHECKED : 0),
                    kGroupMenuPathBase + static_cast<UINT>(k),
                    MenuText(host_.texts->Text(550 + k)).c_str());
      }
      continue;
    }
    if (item.kind == Kind::Spinner) continue;
    AppendMenuW(menu, MF_STRING | (item.checked ? MF_CHECKED : 0) | (item.enabled ? 0 : MF_GRAYED),
                static_cast<UINT>(i) + 1, MenuText(item.caption).c_str());
  }
  RECT r = groups_[g].button;
  MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  DropTypedCharacters();
  menuOpen_ = true;
  TPMPARAMS params{sizeof(params), r};
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_VERTICAL, r.left,
                       r.bottom, hwnd(), &params));
  menuOpen_ = false;
  DestroyMenu(menu);
  if (chosen >= kGroupMenuPathBase && chosen < kGroupMenuPathBase + 3) {
    if (host_.pathChosen) host_.pathChosen(static_cast<int>(chosen - kGroupMenuPathBase));
  } else if (chosen > 0 && chosen <= items_.size()) {
    Activate(chosen - 1);
  }
}

std::vector<int> RibbonBar::FoldedGroups() const {
  std::vector<int> folded;
  for (const Group& g : groups_) {
    if (g.tab == activeTab_ && g.shown && g.collapsed) folded.push_back(g.captionText);
  }
  return folded;
}

std::optional<RECT> RibbonBar::FoldedGroupButton(int captionText) const {
  for (const Group& g : groups_) {
    if (g.tab == activeTab_ && g.shown && g.collapsed && g.captionText == captionText)
      return g.button;
  }
  return std::nullopt;
}

void RibbonBar::Paint(HDC dc) {
  RECT client{};
  GetClientRect(hwnd(), &client);
  HGDIOBJ oldFont = SelectObject(dc, font_.get());
  SetBkMode(dc, TRANSPARENT);
  // The tab row in the window's colour, the panel below it in the bar's.
  FillSolid(dc, RECT{client.left, client.top, client.right, tabHeight_}, kWindowColour);
  FillSolid(dc, RECT{client.left, tabHeight_, client.right, client.bottom}, kBackground);
  Line(dc, client.left, tabHeight_, client.right, tabHeight_, kEdge);
  Line(dc, client.left, client.bottom - 1, client.right, client.bottom - 1, kEdge);
  // The application button.
  const bool appHot = hot_ == kTabAppButton || menuOpen_;
  FillSolid(dc, appButton_, appHot ? kAccentHot : kAccent);
  DrawText(dc, RibbonCaptionText(appCaption_), appButton_, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
           RGB(255, 255, 255));
  if (keyFocus_ == kTabAppButton && GetFocus() == hwnd()) {
    RECT f = appButton_;
    InflateRect(&f, -ScaleForDpi(2, dpi_), -ScaleForDpi(2, dpi_));
    SetTextColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &f);
  }
  for (size_t t = 0; t < tabs_.size(); ++t) {
    RECT r = tabs_[t].rect;
    const bool active = static_cast<int>(t) == activeTab_;
    if (active) {
      FillSolid(dc, r, kBackground);
      Line(dc, r.left, r.bottom, r.left, r.top, kEdge);
      Line(dc, r.left, r.top, r.right - 1, r.top, kEdge);
      Line(dc, r.right - 1, r.top, r.right - 1, r.bottom, kEdge);
    } else if (hot_ == -3 - static_cast<int>(t)) {
      RECT h = r;
      h.bottom -= 1;
      FillSolid(dc, h, kHighlight);
    }
    DrawText(dc, host_.texts->Text(tabs_[t].captionText), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
             active ? kAccent : kText);
    if (keyFocus_ == -3 - static_cast<int>(t) && GetFocus() == hwnd()) {
      RECT f = r;
      InflateRect(&f, -ScaleForDpi(2, dpi_), -ScaleForDpi(2, dpi_));
      SetTextColor(dc, kText);
      DrawFocusRect(dc, &f);
    }
  }
  for (const Group& group : groups_) {
    if (!group.shown || group.tab != activeTab_) continue;
    RECT caption{group.rect.left, group.rect.bottom - captionHeight_, group.rect.right,
                 group.rect.bottom};
    if (!group.collapsed) {
      DrawText(dc, host_.texts->Text(group.captionText), caption,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, kGroupText);
    }
    const int sx = group.rect.right + ScaleForDpi(1, dpi_);
    Line(dc, sx, group.rect.top + ScaleForDpi(3, dpi_), sx,
         group.rect.bottom - ScaleForDpi(3, dpi_), kEdge);
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    const Group& group = groups_[static_cast<size_t>(item.group)];
    if (!item.shown || group.tab != activeTab_ || group.collapsed) continue;
    PaintItem(dc, item, i);
  }
  for (size_t g = 0; g < groups_.size(); ++g) {
    const Group& group = groups_[g];
    if (group.shown && group.collapsed && group.tab == activeTab_) PaintFoldedGroup(dc, g);
  }
  SelectObject(dc, oldFont);
}

std::optional<RibbonBar::ItemView> RibbonBar::ItemOf(CmdId id) const {
  for (const Item& item : items_) {
    if (item.command != id) continue;
    ItemView v;
    v.tab = groups_[static_cast<size_t>(item.group)].tab;
    v.shown = item.shown;
    v.enabled = item.enabled;
    v.checked = item.checked;
    v.caption = item.caption;
    v.tooltip = Tooltip(item);
    v.rect = item.rect;
    return v;
  }
  return std::nullopt;
}

std::vector<int> RibbonBar::ShownGroups(int tab) const {
  std::vector<int> shown;
  for (const Group& g : groups_) {
    if (g.tab == tab && g.shown) shown.push_back(g.captionText);
  }
  return shown;
}

std::u16string RibbonBar::TabCaption(int tab) const {
  if (tab < 0 || tab >= TabCount()) return u"";
  return host_.texts->Text(tabs_[static_cast<size_t>(tab)].captionText);
}

std::u16string RibbonBar::GroupCaption(int captionText) const {
  return host_.texts->Text(captionText);
}

RECT RibbonBar::TabRect(int tab) const {
  if (tab < 0 || tab >= TabCount()) return RECT{};
  return tabs_[static_cast<size_t>(tab)].rect;
}

LRESULT RibbonBar::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      RECT client{};
      GetClientRect(hwnd(), &client);
      // Drawn off screen: no flicker while the pointer moves over the buttons.
      HDC mem = CreateCompatibleDC(dc);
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
    case WM_SIZE: Layout(); return 0;
    case WM_MOUSEMOVE: {
      if (!tracking_) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd(), 0};
        tracking_ = TrackMouseEvent(&tme) != FALSE;
      }
      const int hit = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      armed_ = hit;
      SetHot(hit);
      return 0;
    }
    case WM_MOUSELEAVE:
      tracking_ = false;
      SetHot(-1);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int hit = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (hit == kTabAppButton) {
        ShowApplicationMenu();
        return 0;
      }
      // A button that has just moved or changed under the resting pointer is not what the
      // user aimed at (nor is the second press of a double click on it).
      if ((hit >= 0 || hit <= kFoldedGroupBase) && !PressCounts(hit)) return 0;
      if (hit <= kFoldedGroupBase) {
        ShowGroupMenu(static_cast<size_t>(kFoldedGroupBase - hit));
        return 0;
      }
      if (hit <= -3) {
        SelectTab(-3 - hit);
        return 0;
      }
      if (hit >= 0 && items_[static_cast<size_t>(hit)].enabled) {
        pressed_ = hit;
        SetCapture(hwnd());
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      const int pressed = pressed_;
      pressed_ = -1;
      if (GetCapture() == hwnd()) ReleaseCapture();
      InvalidateRect(hwnd(), nullptr, FALSE);
      const int hit = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (pressed >= 0 && hit == pressed) Activate(static_cast<size_t>(pressed));
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (pressed_ >= 0) {
        pressed_ = -1;
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      // The wheel over the tabs walks through them.
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(hwnd(), &p);
      if (p.y < tabHeight_ && delta != 0)
        SelectTab(std::clamp(activeTab_ + (delta > 0 ? -1 : 1), 0, TabCount() - 1));
      return 0;
    }
    case kRibbonCommandPoint: {
      for (const Item& item : items_) {
        if (static_cast<WPARAM>(item.command) != wParam || !item.shown) continue;
        const Group& group = groups_[static_cast<size_t>(item.group)];
        if (group.tab != activeTab_) continue;
        const RECT& r = group.collapsed ? group.button : item.rect;
        return MAKELONG((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      }
      return -1;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd(), nullptr, FALSE);
      AccessChanged();
      return 0;
    case WM_GETOBJECT:
      if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) break;
      try {
        if (!access_) access_ = std::make_unique<RibbonAccessAdapter>(*this);
      } catch (...) {
        break;
      }
      return access_->Accessible().OnGetObject(wParam, lParam);
    case kAccessActionMessage:
      if (access_) access_->DoDefault(static_cast<AccessKey>(wParam));
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        case VK_UP: MoveKeyFocus(-1); return 0;
        case VK_RIGHT:
        case VK_DOWN: MoveKeyFocus(1); return 0;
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
      if (LOWORD(wParam) == kPathsId && HIWORD(wParam) == CBN_SELCHANGE) {
        if (!filling_ && host_.pathChosen)
          host_.pathChosen(static_cast<int>(SendMessageW(paths_, CB_GETCURSEL, 0, 0)));
        return 0;
      }
      return 0;  // the spinners' changes arrive through their OnChange
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr && hdr->hwndFrom == tooltip_ && hdr->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        static std::wstring text;
        text.clear();
        if (info->hdr.idFrom < items_.size()) text = W(Tooltip(items_[info->hdr.idFrom]));
        info->lpszText = text.data();
        return 0;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: break;
    case WM_DESTROY:
      if (tooltip_) DestroyWindow(tooltip_);
      tooltip_ = nullptr;
      access_.reset();
      break;
    default: break;
  }
  return DefaultProc(msg, wParam, lParam);
}

void RibbonBar::AccessChanged() {
  if (access_) access_->Accessible().Changed();
}

}  // namespace tv
