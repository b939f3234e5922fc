#pragma once
// An accessibility client, as screen readers and UI automation tools are: it asks a window for
// its accessible object (AccessibleObjectFromWindow) and walks the tree below it with the
// IAccessible methods alone, so the same walk serves from the program's own process and from
// another one.
#include <windows.h>
// windows.h first
#include <oleacc.h>

#include <string>
#include <vector>

#include "win/common/com.h"

namespace tve2e {

// COM on this thread while the object lives (accessibility objects of other processes arrive
// through it).
using ScopedCom = tv::ComApartment;

// An element as a client holds it: an object and a child number on it (CHILDID_SELF for the
// object itself).
class AccessibleRef {
 public:
  AccessibleRef() = default;
  AccessibleRef(IAccessible* object, LONG child);  // takes a reference of its own
  AccessibleRef(const AccessibleRef& o) : AccessibleRef(o.object_, o.child_) {}
  AccessibleRef& operator=(const AccessibleRef& o);
  ~AccessibleRef();
  IAccessible* Object() const { return object_; }
  LONG Child() const { return child_; }
  VARIANT ChildVariant() const;
  explicit operator bool() const { return object_ != nullptr; }

  HRESULT Name(std::wstring& name) const;
  LONG Role() const;   // 0 when it cannot be read
  LONG State() const;  // 0 when it cannot be read
  std::wstring DefaultAction() const;
  std::wstring Shortcut() const;
  std::wstring Value() const;
  RECT Location() const;  // on the screen
  HRESULT DoDefaultAction() const;

 private:
  IAccessible* object_ = nullptr;
  LONG child_ = CHILDID_SELF;
};

// The client-area object of a window; empty (and `result` the failure) when it cannot be had.
AccessibleRef AccessibleOfWindow(HWND hwnd, HRESULT* result = nullptr);

struct AccessibleElement {
  AccessibleRef ref;
  std::wstring path;   // the names of its containers from the top down, "/"-separated
  int container = -1;  // the index of its container in the walk; -1 for the root
  std::wstring name;
  LONG role = 0;
  LONG state = 0;
};

// Every element below `root`, depth first in reading order, found through accChildCount and
// accChild (an element without an object of its own is its container's numbered child).
std::vector<AccessibleElement> WalkAccessible(const AccessibleRef& root);
// The first element of that name and role; null when there is none.
const AccessibleElement* FindAccessible(const std::vector<AccessibleElement>& elements,
                                        const std::wstring& name, LONG role);
// What a client finds at a screen point by asking `root` and then each object it is given,
// down to an element.
AccessibleRef HitTestAccessible(const AccessibleRef& root, POINT p);

}  // namespace tve2e
