/*
 * Makes the accessible object for a drop list by wrapping the system's standard client object for
 * the same window. The wrapper takes over the standard object's reference and forwards most
 * IAccessible and IDispatch calls to it. It answers some calls itself: no children, a combo box
 * role, the window text as the value, and an expanded or collapsed flag added to the state.
 * DropListAccessibleObject builds the wrapper in answer to WM_GETOBJECT and hands it to the client
 * through LresultFromObject.
 */
#include "win/controls/drop_list_accessible.h"

#include <oleacc.h>

#include <new>
#include <string>

namespace tv {

namespace {

// Only the object itself counts; any child id, and any VARIANT that is not VT_I4, is rejected by
// the methods that check this.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Owns one reference to `standard_` and releases it in the destructor, so the standard object
// lives exactly as long as the wrapper.
class DropListAccessible final : public IAccessible {
 public:
  DropListAccessible(HWND hwnd, IAccessible* standard) : hwnd_(hwnd), standard_(standard) {}
  ~DropListAccessible() { standard_->Release(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    // These three IIDs resolve to the wrapper. Any other IID is handed to the standard object, so
    // the interface the client gets then belongs to that object, not to the wrapper.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
        riid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // The standard object answers for the rest (IOleWindow, IEnumVARIANT).
    return standard_->QueryInterface(riid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  // Deletes the wrapper when the last reference goes, which also releases the standard object
  // through the destructor.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
    return standard_->GetTypeInfo(i, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                                   UINT* arg) override {
    return standard_->Invoke(id, riid, lcid, flags, params, result, info, arg);
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  // Reports no children. This agrees with get_accChild, which refuses every id.
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** out) override {
    if (out) *out = nullptr;
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return standard_->get_accName(child, name);
  }
  // The value is the window's own text rather than what the standard object reports.
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!IsSelf(child)) return E_INVALIDARG;
    // The buffer holds the text length plus the terminator. GetWindowTextW returns the number of
    // characters it actually copied, and the string is cut to that, so a text that shrank between
    // the two calls still gives the right BSTR. For "Red" the buffer is 4 long, the copy returns
    // 3, and the BSTR holds 3 characters.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  // The role is fixed as a combo box for the object itself; for a child id the call fails without
  // setting `role`.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    if (!IsSelf(child)) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_COMBOBOX;
    return S_OK;
  }
  // Starts from the standard object's state. Only for the object itself, and only when that state
  // came back as VT_I4, does it add one flag: expanded when CB_GETDROPPEDSTATE reports the list as
  // open, collapsed otherwise.
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    const HRESULT hr = standard_->get_accState(child, state);
    if (SUCCEEDED(hr) && state && state->vt == VT_I4 && IsSelf(child)) {
      const LRESULT dropped = SendMessageW(hwnd_, CB_GETDROPPEDSTATE, 0, 0);
      state->lVal |= dropped ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return standard_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return standard_->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(x, y, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    return standard_->accHitTest(x, y, hit);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // Starts at 1 for the reference held by DropListAccessibleObject, which drops it after
  // LresultFromObject has taken its own.
  LONG refs_ = 1;
  HWND hwnd_;
  IAccessible* standard_;
};

}  // namespace

// Answers only the client object. For any other object id it returns 0, so the caller can leave
// the message to the default handling.
LRESULT DropListAccessibleObject(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Both sides are cut to 32 bits, because OBJID_CLIENT is a negative LONG while lParam is pointer
  // sized.
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&standard))) ||
      !standard)
    return 0;
  // On allocation failure the standard object's reference would otherwise be lost, so it is
  // released here.
  auto* object = new (std::nothrow) DropListAccessible(hwnd, standard);
  if (!object) {
    standard->Release();
    return 0;
  }
  // LresultFromObject keeps its own reference for the client. The creation reference is dropped
  // right after, so the wrapper's lifetime then rests with the client.
  const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, object);
  object->Release();
  // A failed LresultFromObject returns a negative HRESULT; it is turned into 0, the "none" answer.
  return result < 0 ? 0 : result;
}

}  // namespace tv
