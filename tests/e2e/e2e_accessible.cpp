/*
 * Walks an accessibility tree the way an outside client does. AccessibleOfWindow gets a window's
 * client object. WalkAccessible recurses through accChildCount and accChild into a flat vector,
 * where each element records its container's index and the path of names above it. FindAccessible
 * and HitTestAccessible then pick one element, from that vector or from a screen point.
 * AccessibleRef pairs an IAccessible pointer, on which it holds a reference of its own, with a
 * child number, and each reader passes that number as a VT_I4 VARIANT. A child that answers with
 * no object of its own is kept as its container plus that number, and the walk does not descend
 * into it.
 */
#include "e2e_accessible.h"

namespace tve2e {

namespace {

// Frees the BSTR whether or not the call succeeded, and gives "" for a failed call or a null
// string; SysStringLen keeps any embedded nulls in the text.
std::wstring TakeText(HRESULT hr, BSTR text) {
  std::wstring out;
  if (SUCCEEDED(hr) && text) out.assign(text, SysStringLen(text));
  SysFreeString(text);
  return out;
}

// The IAccessible of an object a client was given as IDispatch; null when it has none.
IAccessible* AccessibleOf(IDispatch* dispatch) {
  IAccessible* object = nullptr;
  // COM sets the out pointer to null when QueryInterface fails, so a missing interface gives null;
  // a pointer it returns carries a reference the caller must release.
  if (dispatch) dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object));
  return object;
}

// Appends the children of `container` with their container set to `index`; each descendant follows
// its parent directly, which makes the vector depth first.
void Walk(const AccessibleRef& container, int index, const std::wstring& path,
          std::vector<AccessibleElement>& out, int depth) {
  LONG count = 0;
  IAccessible* object = container.Object();
  // A call with depth 9 returns at once, so at most nine levels under the root are listed; a
  // container whose child count cannot be read adds nothing.
  if (depth > 8 || FAILED(object->get_accChildCount(&count))) return;
  // Child numbers start at 1, and at most 500 children of one container are read.
  for (LONG i = 1; i <= count && i <= 500; ++i) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = i;
    IDispatch* dispatch = nullptr;
    const HRESULT hr = object->get_accChild(child, &dispatch);
    AccessibleElement e;
    // Only S_OK hands back an IDispatch; S_FALSE or a failure leaves the child as a numbered
    // element of its container.
    IAccessible* own = hr == S_OK ? AccessibleOf(dispatch) : nullptr;
    if (dispatch) dispatch->Release();
    // The ref takes its own reference, which is why the one from AccessibleOf is released on the
    // next line.
    e.ref = own ? AccessibleRef(own, CHILDID_SELF) : AccessibleRef(object, i);
    if (own) own->Release();
    e.ref.Name(e.name);
    e.role = e.ref.Role();
    e.state = e.ref.State();
    e.path = path;
    e.container = index;
    out.push_back(e);
    // Only children with an object of their own are descended into, with the index just pushed as
    // container; the path grows by this child's name, e.g. "Menu" and then "Menu/File".
    if (own)
      Walk(e.ref, static_cast<int>(out.size()) - 1, path.empty() ? e.name : path + L"/" + e.name,
           out, depth + 1);
  }
}

}  // namespace

// Adds a reference of its own, so the caller keeps and later releases the one it passed in.
AccessibleRef::AccessibleRef(IAccessible* object, LONG child) : object_(object), child_(child) {
  if (object_) object_->AddRef();
}

AccessibleRef& AccessibleRef::operator=(const AccessibleRef& o) {
  if (this == &o) return *this;
  // AddRef comes before Release, so assigning a ref holding the same object cannot drop its last
  // reference midway.
  if (o.object_) o.object_->AddRef();
  if (object_) object_->Release();
  object_ = o.object_;
  child_ = o.child_;
  return *this;
}

AccessibleRef::~AccessibleRef() {
  if (object_) object_->Release();
}

// A VT_I4 VARIANT owns nothing, so callers can pass the returned copy without clearing it.
VARIANT AccessibleRef::ChildVariant() const {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = child_;
  return v;
}

HRESULT AccessibleRef::Name(std::wstring& name) const {
  BSTR text = nullptr;
  const HRESULT hr = object_->get_accName(ChildVariant(), &text);
  name = TakeText(hr, text);
  return hr;
}

LONG AccessibleRef::Role() const {
  VARIANT v;
  VariantInit(&v);
  // Anything but a VT_I4 answer, such as a role given as a string, reads as 0.
  if (FAILED(object_->get_accRole(ChildVariant(), &v)) || v.vt != VT_I4) return 0;
  return v.lVal;
}

LONG AccessibleRef::State() const {
  VARIANT v;
  VariantInit(&v);
  if (FAILED(object_->get_accState(ChildVariant(), &v)) || v.vt != VT_I4) return 0;
  return v.lVal;
}

std::wstring AccessibleRef::DefaultAction() const {
  BSTR text = nullptr;
  const HRESULT hr = object_->get_accDefaultAction(ChildVariant(), &text);
  return TakeText(hr, text);
}

std::wstring AccessibleRef::Shortcut() const {
  BSTR text = nullptr;
  const HRESULT hr = object_->get_accKeyboardShortcut(ChildVariant(), &text);
  return TakeText(hr, text);
}

std::wstring AccessibleRef::Value() const {
  BSTR text = nullptr;
  const HRESULT hr = object_->get_accValue(ChildVariant(), &text);
  return TakeText(hr, text);
}

RECT AccessibleRef::Location() const {
  LONG x = 0, y = 0, w = 0, h = 0;
  if (FAILED(object_->accLocation(&x, &y, &w, &h, ChildVariant()))) return RECT{};
  // accLocation gives left, top, width and height; e.g. 10, 20, 30, 40 becomes right 40 and bottom
  // 60. A failed call gives an all-zero RECT.
  return RECT{x, y, x + w, y + h};
}

HRESULT AccessibleRef::DoDefaultAction() const {
  return object_->accDoDefaultAction(ChildVariant());
}

AccessibleRef AccessibleOfWindow(HWND hwnd, HRESULT* result) {
  IAccessible* object = nullptr;
  const HRESULT hr =
      AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object));
  if (result) *result = hr;
  // Only a successful call's object is kept; the reference AccessibleObjectFromWindow returned is
  // released once the ref holds its own.
  AccessibleRef ref(SUCCEEDED(hr) ? object : nullptr, CHILDID_SELF);
  if (object) object->Release();
  return ref;
}

std::vector<AccessibleElement> WalkAccessible(const AccessibleRef& root) {
  std::vector<AccessibleElement> out;
  // An empty root gives an empty list; the root's direct children get container -1 and an empty
  // path.
  if (root) Walk(root, -1, L"", out, 0);
  return out;
}

const AccessibleElement* FindAccessible(const std::vector<AccessibleElement>& elements,
                                        const std::wstring& name, LONG role) {
  for (const AccessibleElement& e : elements) {
    // Exact match on both name and role; the earliest element in walk order wins.
    if (e.name == name && e.role == role) return &e;
  }
  return nullptr;
}

// Follows accHitTest downward: a VT_I4 answer is a child number on the current object
// (CHILDID_SELF when the point is on the object itself), and a VT_DISPATCH answer is another
// object to ask. Any other answer gives an empty ref, and at most ten objects are asked.
AccessibleRef HitTestAccessible(const AccessibleRef& root, POINT p) {
  AccessibleRef at = root;
  for (int depth = 0; at && depth < 10; ++depth) {
    VARIANT v;
    VariantInit(&v);
    // S_FALSE, which means the point lies outside the object, also ends with an empty ref.
    if (at.Object()->accHitTest(p.x, p.y, &v) != S_OK) return {};
    if (v.vt == VT_I4) return AccessibleRef(at.Object(), v.lVal);
    if (v.vt != VT_DISPATCH) {
      VariantClear(&v);
      return {};
    }
    IAccessible* next = AccessibleOf(v.pdispVal);
    VariantClear(&v);
    // The new ref holds its own reference, so the one from AccessibleOf is released after the
    // assignment.
    at = AccessibleRef(next, CHILDID_SELF);
    if (next) next->Release();
  }
  return {};
}

}  // namespace tve2e
