#pragma once
// The command bar's accessibility object: what its window hands out for WM_GETOBJECT, so that
// screen readers and UI automation, in this process or another, find the bar's tabs, groups and
// buttons with their names, roles, states and places, and can press them. Every element is
// answered from what the bar lists at the moment of the question (RibbonAccessSource); buttons
// and tabs without elements below them are a container's numbered children, the rest are objects
// of their own. Once the bar's window is gone every object it handed out answers
// CO_E_OBJNOTCONNECTED (a client in another process sees its proxy disconnected).
#include <windows.h>

#include <memory>
#include <vector>

#include "platform/text_source.h"
#include "shell/ribbon_access.h"
#include "win/common/com.h"

struct IAccessible;

namespace tv {

class RibbonAccessible {
 public:
  RibbonAccessible(HWND bar, RibbonAccessSource& source, const TextSource& texts);
  ~RibbonAccessible();
  RibbonAccessible(const RibbonAccessible&) = delete;
  RibbonAccessible& operator=(const RibbonAccessible&) = delete;

  // WM_GETOBJECT: the object for OBJID_CLIENT; 0 for every other kind, which the system answers.
  LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
  // The bar changed (its state, its arrangement, the keyboard focus): clients are told what of
  // it concerns them (NotifyWinEvent).
  void Changed();
  // Every object handed out stops answering; the bar's window is going.
  void Disconnect();

  // The child number under which the bar's object (and events about it) name element `key`,
  // wherever it lies in the tree.
  static LONG ChildIdOf(AccessKey key);

  struct Link;

 private:
  std::shared_ptr<Link> link_;
  IAccessible* root_ = nullptr;
  std::vector<AccessElement> last_;
  // Handing the object to another process needs COM on the bar's thread, for as long as the
  // bar lives.
  ComApartment com_;
};

}  // namespace tv
