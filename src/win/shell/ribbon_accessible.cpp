/*
 * Exposes the command bar to accessibility clients through IAccessible. RibbonAccessible creates a
 * root object for the bar when WM_GETOBJECT asks for the client object. It shares a Link with
 * every object handed out: the window, the element source, the texts and the list of objects still
 * alive. Each client call builds an AccessTree from the source's current elements and answers for
 * the element its object's key names, so no object keeps element state between calls. Changed
 * compares the last snapshot with the current elements and raises WinEvents. Disconnect clears the
 * source, after which every call fails with CO_E_OBJNOTCONNECTED.
 */
#include "win/shell/ribbon_accessible.h"

#include <oleacc.h>

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <string>

namespace tv {

namespace {

// Child numbers at and above this name an element anywhere below the bar by its key: events
// about a button in a group reach a client as a child of the bar's own object.
constexpr LONG kKeyChildBase = 0x10000;

// A role outside the listed cases falls back to the client role, which the bar itself also
// reports.
LONG RoleNumber(AccessRole role) {
  switch (role) {
    case AccessRole::Bar: return ROLE_SYSTEM_CLIENT;
    case AccessRole::MenuButton: return ROLE_SYSTEM_BUTTONMENU;
    case AccessRole::TabList: return ROLE_SYSTEM_PAGETABLIST;
    case AccessRole::Tab: return ROLE_SYSTEM_PAGETAB;
    case AccessRole::Group: return ROLE_SYSTEM_GROUPING;
    case AccessRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case AccessRole::CheckButton: return ROLE_SYSTEM_CHECKBUTTON;
    case AccessRole::SpinBox: return ROLE_SYSTEM_SPINBUTTON;
    case AccessRole::ComboBox: return ROLE_SYSTEM_COMBOBOX;
  }
  return ROLE_SYSTEM_CLIENT;
}

// Each flag adds its own bit, so a disabled, checked button gives STATE_SYSTEM_UNAVAILABLE |
// STATE_SYSTEM_CHECKED.
LONG StateBits(const AccessState& s) {
  LONG bits = 0;
  if (s.disabled) bits |= STATE_SYSTEM_UNAVAILABLE;
  if (s.checked) bits |= STATE_SYSTEM_CHECKED;
  if (s.selected) bits |= STATE_SYSTEM_SELECTED;
  if (s.focusable) bits |= STATE_SYSTEM_FOCUSABLE;
  if (s.focused) bits |= STATE_SYSTEM_FOCUSED;
  if (s.hasPopup) bits |= STATE_SYSTEM_HASPOPUP;
  return bits;
}

// Empty text gives S_FALSE with a null BSTR. Otherwise the caller owns the BSTR, and a failed
// allocation leaves it null and returns E_OUTOFMEMORY.
HRESULT GiveText(const std::u16string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  *out = Bstr(text).Release();
  return *out ? S_OK : E_OUTOFMEMORY;
}

void SetI4(VARIANT* v, LONG value) {
  VariantInit(v);
  v->vt = VT_I4;
  v->lVal = value;
}

// No exception leaves a call that arrived from a client.
template <typename F>
HRESULT Guarded(F&& body) {
  // bad_alloc maps to E_OUTOFMEMORY, and any other exception maps to E_FAIL.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace

// Shared by the root and every handed-out object through shared_ptr, so it stays valid while
// clients still hold objects after RibbonAccessible is gone.
struct RibbonAccessible::Link {
  HWND hwnd = nullptr;
  RibbonAccessSource* source = nullptr;  // null once the bar's window is gone
  const TextSource* texts = nullptr;
  // These are raw pointers, not counted references. An object adds itself when constructed and
  // removes itself when destroyed, which lets Disconnect reach all of them.
  std::vector<IUnknown*> live;  // every object handed out that still exists
};

namespace {

using Link = RibbonAccessible::Link;

// One element of the bar (the bar itself for kAccessBar) as an accessibility object.
class AccessObject final : public IAccessible, public IOleWindow {
 public:
  // The new object starts with one reference (refs_ is 1), which belongs to whoever created it.
  AccessObject(std::shared_ptr<Link> link, AccessKey key) : link_(std::move(link)), key_(key) {
    link_->live.push_back(static_cast<IAccessible*>(this));
  }
  AccessObject(const AccessObject&) = delete;
  AccessObject& operator=(const AccessObject&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown and IDispatch resolve to the IAccessible base, the same pointer that is stored in
    // live, so identity checks through IUnknown agree.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (riid == IID_IOleWindow) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    // The last release deletes the object, and its destructor takes it off the live list.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: clients of this object use its IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IOleWindow: the window the bar's elements live in.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override {
    if (!hwnd) return E_POINTER;
    *hwnd = link_->source ? link_->hwnd : nullptr;
    // After Disconnect the window is no longer reported, and the call fails as not connected.
    return link_->source ? S_OK : CO_E_OBJNOTCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    return Call([&](const AccessTree& tree) -> HRESULT {
      // The bar's parent is the window's standard object. Any other element's parent is a new
      // object for its container, and that reference passes to the client.
      if (key_ == kAccessBar) {
        return AccessibleObjectFromWindow(link_->hwnd, static_cast<DWORD>(OBJID_WINDOW),
                                          IID_IDispatch, reinterpret_cast<void**>(parent));
      }
      *parent = NewObject(*tree.Parent(key_));
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return Call([&](const AccessTree& tree) -> HRESULT {
      *count = static_cast<LONG>(tree.Children(key_).size());
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return CallFor(child, [&](const AccessTree& tree, AccessKey key) -> HRESULT {
      // Elements without anything below them are numbered children of their container.
      if (key == key_ || tree.Children(key).empty()) return S_FALSE;
      *out = NewObject(key);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name) *name = nullptr;
    return CallFor(child, [&](const AccessTree& tree, AccessKey key) {
      const AccessElement* e = tree.Find(key);
      // A key with no element is answered as the bar, which has no name, value or shortcut here.
      return GiveText(e ? e->name : u"", name);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (value) *value = nullptr;
    return CallFor(child, [&](const AccessTree& tree, AccessKey key) {
      const AccessElement* e = tree.Find(key);
      return GiveText(e ? e->value : u"", value);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* description) override {
    if (description) *description = nullptr;
    // No descriptions or help are offered: the output is null and the result is S_FALSE.
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    VariantInit(role);
    return CallFor(child, [&](const AccessTree& tree, AccessKey key) -> HRESULT {
      const AccessElement* e = tree.Find(key);
      SetI4(role, RoleNumber(e ? e->role : AccessRole::Bar));
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    VariantInit(state);
    return CallFor(child, [&](const AccessTree& tree, AccessKey key) -> HRESULT {
      LONG bits = 0;
      if (const AccessElement* e = tree.Find(key)) {
        bits = StateBits(e->state);
      } else {
        // The bar: focusable as a whole, focused while none of its elements is.
        bits = STATE_SYSTEM_FOCUSABLE;
        // The bar counts as focused only while its window has keyboard focus and the tree reports
        // no focused element.
        if (GetFocus() == link_->hwnd && !tree.Focused()) bits |= STATE_SYSTEM_FOCUSED;
        if (!IsWindowVisible(link_->hwnd)) bits |= STATE_SYSTEM_INVISIBLE;
      }
      SetI4(state, bits);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
    if (help) *help = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    if (keys) *keys = nullptr;
    return CallFor(child, [&](const AccessTree& tree, AccessKey key) {
      const AccessElement* e = tree.Find(key);
      return GiveText(e ? e->shortcut : u"", keys);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    return Call([&](const AccessTree& tree) -> HRESULT {
      // Focus is reported only while the bar's window has keyboard focus and the focused key is
      // this object or lies below it. When a group is asked about a focused button inside it, the
      // answer is that button's child number.
      if (GetFocus() != link_->hwnd) return S_FALSE;
      const AccessKey focused = tree.Focused().value_or(kAccessBar);
      if (focused != key_ && !tree.IsBelow(focused, key_)) return S_FALSE;
      return Give(tree, focused, focus);
    });
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    return Call([&](const AccessTree& tree) -> HRESULT {
      // Only direct children are searched, and the first selected one is returned, such as the
      // chosen tab among a tab list's children.
      for (AccessKey k : tree.Children(key_)) {
        if (tree.Find(k)->state.selected) return Give(tree, k, selection);
      }
      return S_FALSE;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (action) *action = nullptr;
    return CallFor(child, [&](const AccessTree& tree, AccessKey key) {
      const AccessElement* e = tree.Find(key);
      return GiveText(e ? AccessDefaultAction(*e, *link_->texts) : u"", action);
    });
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return CallFor(child, [&](const AccessTree& tree, AccessKey key) -> HRESULT {
      const AccessElement* e = tree.Find(key);
      // SELFLAG_TAKEFOCUS is passed on to the source. Apart from TAKESELECTION on a tab, every
      // other flag gives DISP_E_MEMBERNOTFOUND.
      if (flags == SELFLAG_TAKEFOCUS) return e && link_->source->AccessFocus(key) ? S_OK : S_FALSE;
      // Choosing a tab is what its default action does.
      if (flags == SELFLAG_TAKESELECTION && e && e->role == AccessRole::Tab)
        return link_->source->AccessDoDefault(key) ? S_OK : S_FALSE;
      return DISP_E_MEMBERNOTFOUND;
    });
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* width, LONG* height,
                                        VARIANT child) override {
    if (!x || !y || !width || !height) return E_POINTER;
    *x = *y = *width = *height = 0;
    return CallFor(child, [&](const AccessTree& tree, AccessKey key) -> HRESULT {
      RECT r{};
      if (const AccessElement* e = tree.Find(key)) {
        r = RECT{e->rect.left, e->rect.top, e->rect.right, e->rect.bottom};
      } else {
        GetClientRect(link_->hwnd, &r);
      }
      // Element rectangles are in the bar's client coordinates and are mapped to the screen here.
      // min and abs cover a mapped rectangle whose left and right are swapped: left 300 and right
      // 200 give x 200 and width 100.
      MapWindowPoints(link_->hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
      *x = std::min(r.left, r.right);
      *y = r.top;
      *width = std::abs(r.right - r.left);
      *height = r.bottom - r.top;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    VariantInit(end);
    using D = AccessTree::Direction;
    std::optional<D> d;
    // The direction is checked before the tree is built, so an unknown direction returns
    // E_INVALIDARG without asking the source.
    switch (direction) {
      case NAVDIR_NEXT: d = D::Next; break;
      case NAVDIR_PREVIOUS: d = D::Previous; break;
      case NAVDIR_FIRSTCHILD: d = D::FirstChild; break;
      case NAVDIR_LASTCHILD: d = D::LastChild; break;
      case NAVDIR_UP: d = D::Up; break;
      case NAVDIR_DOWN: d = D::Down; break;
      case NAVDIR_LEFT: d = D::Left; break;
      case NAVDIR_RIGHT: d = D::Right; break;
      default: return E_INVALIDARG;
    }
    return CallFor(start, [&](const AccessTree& tree, AccessKey key) -> HRESULT {
      // The target of the move is named through Give, and S_FALSE means no element lies in that
      // direction.
      const std::optional<AccessKey> to = tree.Navigate(key, *d);
      return to ? Give(tree, *to, end) : S_FALSE;
    });
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    VariantInit(hit);
    return Call([&](const AccessTree& tree) -> HRESULT {
      POINT p{x, y};
      // Screen coordinates are converted to the bar's client coordinates. A child under the point
      // is returned first, then this object if the point lies inside its own rectangle (the client
      // rectangle for the bar). Otherwise the VARIANT stays empty and the result is S_FALSE.
      ScreenToClient(link_->hwnd, &p);
      const Point at{p.x, p.y};
      if (const std::optional<AccessKey> child = tree.ChildAt(key_, at))
        return Give(tree, *child, hit);
      bool inside = false;
      if (const AccessElement* e = tree.Find(key_)) {
        inside = e->rect.Contains(at);
      } else {
        RECT client{};
        GetClientRect(link_->hwnd, &client);
        inside = PtInRect(&client, p) != FALSE;
      }
      if (!inside) return S_FALSE;
      SetI4(hit, CHILDID_SELF);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return CallFor(child, [&](const AccessTree& tree, AccessKey key) -> HRESULT {
      const AccessElement* e = tree.Find(key);
      // An element without default-action text answers DISP_E_MEMBERNOTFOUND. A disabled element
      // answers E_FAIL without the source being asked.
      if (!e || AccessDefaultAction(*e, *link_->texts).empty()) return DISP_E_MEMBERNOTFOUND;
      if (e->state.disabled) return E_FAIL;
      return link_->source->AccessDoDefault(key) ? S_OK : E_FAIL;
    });
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // The destructor is private, so only Release ends an object.
  ~AccessObject() {
    auto& live = link_->live;
    live.erase(std::remove(live.begin(), live.end(),
                           static_cast<IUnknown*>(static_cast<IAccessible*>(this))),
               live.end());
  }

  // Runs a question on the bar as it is now; the element this object stands for must still be
  // there.
  template <typename F>
  HRESULT Call(F&& body) {
    return Guarded([&]() -> HRESULT {
      // When the bar is disconnected or its window is gone, the call answers CO_E_OBJNOTCONNECTED.
      // When this object's element has disappeared since it was handed out, the call answers
      // E_FAIL.
      if (!link_->source || !IsWindow(link_->hwnd)) return CO_E_OBJNOTCONNECTED;
      const AccessTree tree(link_->source->AccessElements());
      if (!tree.Contains(key_)) return E_FAIL;
      return body(tree);
    });
  }
  // The same for the element a client names: CHILDID_SELF for this one, a number for one of its
  // children, or a key (as events name elements) for any element below it.
  template <typename F>
  HRESULT CallFor(const VARIANT& child, F&& body) {
    return Call([&](const AccessTree& tree) -> HRESULT {
      // Only VT_I4 is accepted. A key-based id names an element only if that element lies below
      // this object: for a group, kKeyChildBase + 5 resolves to key 5 only when key 5 is under
      // that group. Smaller numbers are positional child numbers.
      if (child.vt != VT_I4) return E_INVALIDARG;
      std::optional<AccessKey> key;
      if (child.lVal == CHILDID_SELF) {
        key = key_;
      } else if (child.lVal >= kKeyChildBase) {
        const AccessKey k = static_cast<AccessKey>(child.lVal - kKeyChildBase);
        if (tree.IsBelow(k, key_)) key = k;
      } else {
        key = tree.Child(key_, child.lVal);
      }
      if (!key) return E_INVALIDARG;
      return body(tree, *key);
    });
  }
  // An element as this object names it to a client: itself, a numbered child, or an object.
  HRESULT Give(const AccessTree& tree, AccessKey key, VARIANT* out) {
    if (key == key_) {
      SetI4(out, CHILDID_SELF);
    } else if (key != kAccessBar && tree.Parent(key) == key_ && tree.Children(key).empty()) {
      SetI4(out, tree.ChildNumber(key));
    } else {
      VariantInit(out);
      out->vt = VT_DISPATCH;
      out->pdispVal = NewObject(key);
    }
    return S_OK;
  }
  IDispatch* NewObject(AccessKey key) const {
    return static_cast<IAccessible*>(new AccessObject(link_, key));
  }

  std::shared_ptr<Link> link_;
  AccessKey key_;
  LONG refs_ = 1;
};

}  // namespace

// The source and the texts are held only by pointer, so both must stay alive while clients can
// still make calls.
RibbonAccessible::RibbonAccessible(HWND bar, RibbonAccessSource& source, const TextSource& texts)
    : link_(std::make_shared<Link>()) {
  link_->hwnd = bar;
  link_->source = &source;
  link_->texts = &texts;
}

// Objects that clients still hold answer CO_E_OBJNOTCONNECTED once this object is destroyed.
RibbonAccessible::~RibbonAccessible() { Disconnect(); }

LONG RibbonAccessible::ChildIdOf(AccessKey key) {
  // For example, key 7 gives kKeyChildBase + 7, which CallFor turns back into key 7.
  return key == kAccessBar ? CHILDID_SELF : kKeyChildBase + static_cast<LONG>(key);
}

LRESULT RibbonAccessible::OnGetObject(WPARAM wParam, LPARAM lParam) {
  // Only OBJID_CLIENT is answered. Other object ids, or a request after Disconnect, return 0 so
  // that default handling applies.
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT) || !link_->source) return 0;
  try {
    // The root is created on the first request, and the snapshot taken at the same time gives
    // Changed its starting point.
    if (!root_) {
      root_ = new AccessObject(link_, kAccessBar);
      last_ = link_->source->AccessElements();
    }
  } catch (...) {
    return 0;
  }
  const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, root_);
  // A negative result is a failure HRESULT and is reported as 0. root_ keeps its creation
  // reference either way.
  return result < 0 ? 0 : result;
}

void RibbonAccessible::Changed() {
  // Nothing is sent before a client has asked for the root, because there is no snapshot yet.
  if (!root_ || !link_->source) return;
  try {
    std::vector<AccessElement> now = link_->source->AccessElements();
    const std::vector<AccessNotice> notices = AccessChanges(last_, now);
    // last_ moves forward before the events are sent, so the next Changed compares against this
    // state even if sending fails.
    last_ = std::move(now);
    for (const AccessNotice& n : notices) {
      DWORD event = 0;
      switch (n.event) {
        case AccessEvent::Reorder: event = EVENT_OBJECT_REORDER; break;
        case AccessEvent::NameChange: event = EVENT_OBJECT_NAMECHANGE; break;
        case AccessEvent::StateChange: event = EVENT_OBJECT_STATECHANGE; break;
        case AccessEvent::ValueChange: event = EVENT_OBJECT_VALUECHANGE; break;
        case AccessEvent::Selection: event = EVENT_OBJECT_SELECTION; break;
        case AccessEvent::Focus: event = EVENT_OBJECT_FOCUS; break;
      }
      NotifyWinEvent(event, link_->hwnd, OBJID_CLIENT, ChildIdOf(n.key));
    }
  } catch (...) {
    // A client misses an event; the next question gets the bar as it is.
  }
}

void RibbonAccessible::Disconnect() {
  // The source is cleared first, so any call arriving while disconnecting fails. The live list is
  // copied because releases may erase entries from it, and each object is held during its own
  // disconnection.
  if (!link_->source) return;
  link_->source = nullptr;
  // Cutting a client off releases the references it held, which may end objects: hold each
  // while doing it.
  std::vector<IUnknown*> live = link_->live;
  for (IUnknown* o : live) o->AddRef();
  for (IUnknown* o : live) CoDisconnectObject(o, 0);
  for (IUnknown* o : live) o->Release();
  if (root_) {
    // Drops the creation reference that root_ has held since OnGetObject.
    root_->Release();
    root_ = nullptr;
  }
}

}  // namespace tv
