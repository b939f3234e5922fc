#include "win/i18n/translate_window.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "i18n/text_conventions.h"
#include "win/common/wstr.h"
#include "win/controls/drop_list.h"

namespace tv {

namespace {

constexpr wchar_t kTagProp[] = L"TavolixTag";
constexpr wchar_t kKindProp[] = L"TavolixKind";
constexpr wchar_t kFrameProp[] = L"TavolixFrame";
constexpr wchar_t kTooltipProp[] = L"TavolixTooltip";

// Long enough for any UI text (1024) and any ordinary control text.
constexpr int kTextBuffer = 2048;

struct FormExtras {
  std::vector<HMENU> popupMenus;
  std::vector<TranslatableComponent*> components;
};

std::map<HWND, FormExtras>& Extras() {
  static std::map<HWND, FormExtras> extras;
  return extras;
}

std::u16string WindowText(HWND hwnd) {
  int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return U(text);
}

bool ClassIs(const wchar_t* cls, const wchar_t* name) { return lstrcmpiW(cls, name) == 0; }

ComponentKind DetectKind(HWND hwnd) {
  if (auto kind = reinterpret_cast<intptr_t>(GetPropW(hwnd, kKindProp)); kind > 0)
    return static_cast<ComponentKind>(kind - 1);
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)));
  if (ClassIs(cls, L"Button")) return ComponentKind::Caption;
  if (ClassIs(cls, L"Static")) {
    LONG type = GetWindowLongW(hwnd, GWL_STYLE) & SS_TYPEMASK;
    bool picture = type == SS_ICON || type == SS_BITMAP || type == SS_ENHMETAFILE;
    return picture ? ComponentKind::Image : ComponentKind::Caption;
  }
  if (ClassIs(cls, L"Edit")) return ComponentKind::Edit;
  if (ClassIs(cls, L"ComboBox") || ClassIs(cls, kDropListClass)) return ComponentKind::ComboBox;
  if (ClassIs(cls, WC_TABCONTROLW)) return ComponentKind::PageControl;
  if (ClassIs(cls, WC_TREEVIEWW)) return ComponentKind::TreeView;
  if (ClassIs(cls, WC_LISTVIEWW)) return ComponentKind::ListColumns;
  if (ClassIs(cls, TRACKBAR_CLASSW)) return ComponentKind::TrackBar;
  return ComponentKind::Other;
}

TTTOOLINFOW ToolFor(HWND tooltip, HWND control) {
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.hwnd = GetParent(control) ? GetParent(control) : control;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.uId = reinterpret_cast<UINT_PTR>(control);
  (void)tooltip;
  return ti;
}

void SetHintText(HWND tooltip, HWND control, const std::u16string& hint) {
  if (!tooltip) return;
  std::wstring text = W(hint);
  TTTOOLINFOW ti = ToolFor(tooltip, control);
  ti.lpszText = text.data();
  TTTOOLINFOW probe = ToolFor(tooltip, control);
  if (SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&probe))) {
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  } else {
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

std::u16string HintTextOf(HWND tooltip, HWND control) {
  if (!tooltip) return {};
  std::vector<wchar_t> buffer(kTextBuffer, L'\0');
  TTTOOLINFOW ti = ToolFor(tooltip, control);
  ti.lpszText = buffer.data();
  SendMessageW(tooltip, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&ti));
  buffer.back() = L'\0';
  return U(buffer.data());
}

class WindowTarget;

// One child window.
class WindowComponent final : public TranslatableComponent {
 public:
  WindowComponent(HWND hwnd, HWND tooltip);
  ComponentKind Kind() const override { return kind_; }
  int Tag() const override { return GetTag(hwnd_); }
  const void* Identity() const override { return hwnd_; }
  std::u16string Text() const override { return WindowText(hwnd_); }
  void SetText(const std::u16string& text) override {
    if (text != WindowText(hwnd_)) SetWindowTextW(hwnd_, W(text).c_str());
  }
  std::u16string Hint() const override { return HintTextOf(tooltip_, hwnd_); }
  void SetHint(const std::u16string& hint) override { SetHintText(tooltip_, hwnd_, hint); }
  int ItemCount() const override;
  std::u16string Item(int i) const override;
  void SetItem(int i, const std::u16string& text) override;
  void TranslateSelf() override { SendMessageW(hwnd_, TranslateSelfMessage(), 0, 0); }
  TranslationTarget* AsFrame() override;

 private:
  void CollectTreeItems() const;

  HWND hwnd_;
  HWND tooltip_;
  ComponentKind kind_;
  mutable std::vector<HTREEITEM> treeItems_;
  mutable bool treeCollected_ = false;
  std::unique_ptr<WindowTarget> frame_;
};

// One item of a menu; the exclusion test names the menu at the top.
class MenuItemComponent final : public TranslatableComponent {
 public:
  MenuItemComponent(HMENU menu, UINT position, HMENU top)
      : menu_(menu), position_(position), top_(top) {}
  ComponentKind Kind() const override { return ComponentKind::MenuItem; }
  int Tag() const override { return GetMenuItemTag(menu_, position_); }
  const void* Identity() const override { return nullptr; }
  const void* MenuIdentity() const override { return top_; }
  bool IsControl() const override { return false; }
  std::u16string Text() const override {
    std::wstring full = FullText();
    return U(full.substr(0, full.find(L'\t')));
  }
  void SetText(const std::u16string& text) override {
    std::wstring full = FullText();
    size_t tab = full.find(L'\t');
    std::wstring next = W(text) + (tab == std::wstring::npos ? L"" : full.substr(tab));
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STRING;
    mii.dwTypeData = next.data();
    SetMenuItemInfoW(menu_, position_, TRUE, &mii);
  }

 private:
  std::wstring FullText() const {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STRING;
    if (!GetMenuItemInfoW(menu_, position_, TRUE, &mii) || mii.cch == 0) return {};
    std::wstring text(mii.cch + 1, L'\0');
    mii.dwTypeData = text.data();
    mii.cch += 1;
    if (!GetMenuItemInfoW(menu_, position_, TRUE, &mii)) return {};
    text.resize(mii.cch);
    return text;
  }

  HMENU menu_;
  UINT position_;
  HMENU top_;
};

class WindowTarget final : public TranslationTarget {
 public:
  WindowTarget(HWND hwnd, bool isForm, HWND tooltip)
      : hwnd_(hwnd), isForm_(isForm), tooltip_(tooltip) {}
  bool IsForm() const override { return isForm_; }
  const void* Identity() const override { return hwnd_; }
  int Tag() const override { return GetTag(hwnd_); }
  std::u16string Caption() const override { return WindowText(hwnd_); }
  void SetCaption(const std::u16string& caption) override {
    if (caption != WindowText(hwnd_)) SetWindowTextW(hwnd_, W(caption).c_str());
  }
  void ForEachComponent(const std::function<void(TranslatableComponent&)>& visit) override {
    if (isForm_) {
      // Only top-level windows have a menu bar; a child's "menu" is its control id.
      if ((GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD) == 0) {
        if (HMENU bar = GetMenu(hwnd_)) VisitMenu(bar, bar, visit);
      }
      if (auto it = Extras().find(hwnd_); it != Extras().end()) {
        std::vector<HMENU> popups = it->second.popupMenus;
        for (HMENU popup : popups) VisitMenu(popup, popup, visit);
      }
    }
    // Collected first: the walk never runs inside a window enumeration callback.
    std::vector<HWND> children;
    CollectChildren(hwnd_, children);
    for (HWND child : children) {
      WindowComponent component(child, tooltip_);
      visit(component);
    }
    if (isForm_) {
      if (auto it = Extras().find(hwnd_); it != Extras().end()) {
        std::vector<TranslatableComponent*> components = it->second.components;
        for (auto* c : components) visit(*c);
      }
    }
  }

 private:
  static void CollectChildren(HWND parent, std::vector<HWND>& out) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      out.push_back(child);
      // A frame's controls are its own; it walks them when it is visited.
      if (!GetPropW(child, kFrameProp)) CollectChildren(child, out);
    }
  }

  static void VisitMenu(HMENU menu, HMENU top,
                        const std::function<void(TranslatableComponent&)>& visit) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      MenuItemComponent item(menu, static_cast<UINT>(i), top);
      visit(item);
      if (HMENU sub = GetSubMenu(menu, i)) VisitMenu(sub, top, visit);
    }
  }

  HWND hwnd_;
  bool isForm_;
  HWND tooltip_;
};

WindowComponent::WindowComponent(HWND hwnd, HWND tooltip)
    : hwnd_(hwnd), tooltip_(tooltip), kind_(DetectKind(hwnd)) {
  if (GetPropW(hwnd, kFrameProp)) {
    kind_ = ComponentKind::Frame;
    frame_ = std::make_unique<WindowTarget>(hwnd, false, tooltip);
  }
}

TranslationTarget* WindowComponent::AsFrame() { return frame_.get(); }

void WindowComponent::CollectTreeItems() const {
  if (treeCollected_) return;
  treeCollected_ = true;
  // Pre-order: a node, then its children, then its next sibling (absolute index order).
  std::vector<HTREEITEM> stack;
  if (HTREEITEM root = TreeView_GetRoot(hwnd_)) stack.push_back(root);
  while (!stack.empty()) {
    HTREEITEM item = stack.back();
    stack.pop_back();
    treeItems_.push_back(item);
    if (HTREEITEM next = TreeView_GetNextSibling(hwnd_, item)) stack.push_back(next);
    if (HTREEITEM child = TreeView_GetChild(hwnd_, item)) stack.push_back(child);
  }
}

int WindowComponent::ItemCount() const {
  switch (kind_) {
    case ComponentKind::ComboBox: {
      LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
      bool ownerData = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0 &&
                       (style & CBS_HASSTRINGS) == 0;
      if (ownerData) return 0;
      LRESULT n = SendMessageW(hwnd_, CB_GETCOUNT, 0, 0);
      return n > 0 ? static_cast<int>(n) : 0;
    }
    case ComponentKind::PageControl: return std::max(0, TabCtrl_GetItemCount(hwnd_));
    case ComponentKind::TreeView: CollectTreeItems(); return static_cast<int>(treeItems_.size());
    case ComponentKind::ListColumns: {
      HWND header = ListView_GetHeader(hwnd_);
      return header ? std::max(0, Header_GetItemCount(header)) : 0;
    }
    default: return 0;
  }
}

std::u16string WindowComponent::Item(int i) const {
  std::vector<wchar_t> buffer(kTextBuffer, L'\0');
  switch (kind_) {
    case ComponentKind::ComboBox: {
      LRESULT length = SendMessageW(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      if (length == CB_ERR) return {};
      buffer.assign(static_cast<size_t>(length) + 1, L'\0');
      SendMessageW(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(buffer.data()));
      break;
    }
    case ComponentKind::PageControl: {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = buffer.data();
      item.cchTextMax = static_cast<int>(buffer.size());
      TabCtrl_GetItem(hwnd_, i, &item);
      break;
    }
    case ComponentKind::TreeView: {
      CollectTreeItems();
      TVITEMW item{};
      item.mask = TVIF_TEXT;
      item.hItem = treeItems_[static_cast<size_t>(i)];
      item.pszText = buffer.data();
      item.cchTextMax = static_cast<int>(buffer.size());
      TreeView_GetItem(hwnd_, &item);
      break;
    }
    case ComponentKind::ListColumns: {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT;
      column.pszText = buffer.data();
      column.cchTextMax = static_cast<int>(buffer.size());
      ListView_GetColumn(hwnd_, i, &column);
      break;
    }
    default: return {};
  }
  buffer.back() = L'\0';
  return U(buffer.data());
}

void WindowComponent::SetItem(int i, const std::u16string& text) {
  if (text == Item(i)) return;
  std::wstring value = W(text);
  switch (kind_) {
    case ComponentKind::ComboBox: {
      // A combo box item cannot be renamed: replace it, keeping its data and the selection.
      LRESULT data = SendMessageW(hwnd_, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
      LRESULT selected = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
      SendMessageW(hwnd_, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
      SendMessageW(hwnd_, CB_INSERTSTRING, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(value.c_str()));
      SendMessageW(hwnd_, CB_SETITEMDATA, static_cast<WPARAM>(i), data);
      if (selected != CB_ERR) SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
      break;
    }
    case ComponentKind::PageControl: {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = value.data();
      TabCtrl_SetItem(hwnd_, i, &item);
      break;
    }
    case ComponentKind::TreeView: {
      CollectTreeItems();
      TVITEMW item{};
      item.mask = TVIF_TEXT;
      item.hItem = treeItems_[static_cast<size_t>(i)];
      item.pszText = value.data();
      TreeView_SetItem(hwnd_, &item);
      break;
    }
    case ComponentKind::ListColumns: {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT;
      column.pszText = value.data();
      ListView_SetColumn(hwnd_, i, &column);
      break;
    }
    default: break;
  }
}

}  // namespace

void SetTag(HWND control, int tag) {
  if (tag == 0) {
    RemovePropW(control, kTagProp);
  } else {
    SetPropW(control, kTagProp, reinterpret_cast<HANDLE>(static_cast<intptr_t>(tag)));
  }
}

int GetTag(HWND control) {
  return static_cast<int>(reinterpret_cast<intptr_t>(GetPropW(control, kTagProp)));
}

void SetMenuItemTag(HMENU menu, UINT item, bool byPosition, int tag) {
  MENUITEMINFOW mii{};
  mii.cbSize = sizeof(mii);
  mii.fMask = MIIM_DATA;
  mii.dwItemData = static_cast<ULONG_PTR>(static_cast<intptr_t>(tag));
  SetMenuItemInfoW(menu, item, byPosition ? TRUE : FALSE, &mii);
}

int GetMenuItemTag(HMENU menu, UINT position) {
  MENUITEMINFOW mii{};
  mii.cbSize = sizeof(mii);
  mii.fMask = MIIM_DATA;
  if (!GetMenuItemInfoW(menu, position, TRUE, &mii)) return 0;
  return static_cast<int>(static_cast<intptr_t>(mii.dwItemData));
}

void SetTranslationKind(HWND control, ComponentKind kind) {
  SetPropW(control, kKindProp, reinterpret_cast<HANDLE>(static_cast<intptr_t>(kind) + 1));
}

void SetFrame(HWND control, bool isFrame) {
  if (isFrame) {
    SetPropW(control, kFrameProp, reinterpret_cast<HANDLE>(1));
  } else {
    RemovePropW(control, kFrameProp);
  }
}

UINT TranslateSelfMessage() {
  static const UINT message = RegisterWindowMessageW(L"TavolixTranslateSelf");
  return message;
}

void SetTooltipWindow(HWND form, HWND tooltip) { SetPropW(form, kTooltipProp, tooltip); }

std::wstring GetHintText(HWND control) {
  // The tooltip belongs to the form that holds the control.
  HWND form = GetAncestor(control, GA_ROOT);
  return W(HintTextOf(static_cast<HWND>(GetPropW(form, kTooltipProp)), control));
}

void AddPopupMenu(HWND form, HMENU menu) { Extras()[form].popupMenus.push_back(menu); }

void AddComponent(HWND form, TranslatableComponent* component) {
  Extras()[form].components.push_back(component);
}

void RemoveComponent(HWND form, TranslatableComponent* component) {
  auto it = Extras().find(form);
  if (it == Extras().end()) return;
  auto& list = it->second.components;
  list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

void ForgetForm(HWND form) {
  Extras().erase(form);
  RemovePropW(form, kTooltipProp);
}

void Translate(TFTLanguage& language, HWND form) {
  if (!form || !IsWindow(form)) return;
  WindowTarget target(form, true, static_cast<HWND>(GetPropW(form, kTooltipProp)));
  language.Translate(&target);
}

}  // namespace tv
