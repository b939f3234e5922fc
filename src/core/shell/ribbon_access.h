#pragma once
// The command bar as screen readers and UI automation see it: a tree of elements (the
// application button, the tab row with its tabs, the groups of the active tab and their
// buttons, check boxes, spinners and list), each with a role, a name, states, a place and a
// default action. The bar lists its elements through `RibbonAccessSource`; `AccessTree` answers
// the questions an accessibility client asks (children, parent, neighbours, what lies under a
// point) and `AccessChanges` says which events a change of the bar is worth.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/text_source.h"

namespace tv {

enum class AccessRole : uint8_t {
  Bar,         // the bar itself
  MenuButton,  // opens a menu: the application button, a folded group
  TabList,
  Tab,
  Group,
  PushButton,
  CheckButton,  // a check box, or a button that stays pressed (always on top)
  SpinBox,
  ComboBox,
};

struct AccessState {
  bool disabled = false;
  bool checked = false;
  bool selected = false;   // the active tab
  bool focusable = false;  // the bar's keyboard navigation reaches it
  bool focused = false;    // it has the keyboard focus now
  bool hasPopup = false;
  bool operator==(const AccessState&) const = default;
};

// An element's number, the same for as long as the element is on the bar (an element that
// leaves and comes back, such as a group when its tab is chosen again, has the same number).
using AccessKey = uint32_t;
inline constexpr AccessKey kAccessBar = 0;

struct AccessElement {
  AccessKey key = kAccessBar;
  AccessKey parent = kAccessBar;
  AccessRole role = AccessRole::PushButton;
  std::u16string name;      // the label the user reads, in the current language, without "&"
  std::u16string shortcut;  // the keys that run it ("Ctrl+N"); empty without
  std::u16string value;     // a spinner's number, the list's chosen item
  AccessState state;
  Rect rect;  // in the bar's client area
  bool operator==(const AccessElement&) const = default;
};

// What the accessibility object needs from the bar.
class RibbonAccessSource {
 public:
  virtual ~RibbonAccessSource() = default;
  // Every element now on the bar but the bar itself: parents before their children, siblings in
  // reading order.
  virtual std::vector<AccessElement> AccessElements() const = 0;
  // Does what a click on the element does, soon after the call returns (a menu or a dialog it
  // opens must not hold the client that asked). False when there is nothing to do: the element
  // is gone, disabled or has no default action.
  virtual bool AccessDoDefault(AccessKey key) = 0;
  // Gives the element the keyboard focus; false when it cannot take it.
  virtual bool AccessFocus(AccessKey key) = 0;
};

// The elements of one moment, as a tree under the bar. Elements whose parent is not listed
// before them are left out.
class AccessTree {
 public:
  explicit AccessTree(std::vector<AccessElement> elements);

  // The element, or null when it is not on the bar (the bar itself is never listed).
  const AccessElement* Find(AccessKey key) const;
  bool Contains(AccessKey key) const { return key == kAccessBar || Find(key) != nullptr; }
  const std::vector<AccessKey>& Children(AccessKey parent) const;
  std::optional<AccessKey> Parent(AccessKey key) const;
  // Children are numbered from 1 in reading order, as accessibility clients count them.
  std::optional<AccessKey> Child(AccessKey parent, long number) const;
  // The number of an element among its parent's children, 0 when it is not on the bar.
  long ChildNumber(AccessKey key) const;
  // The element with the keyboard focus, if any.
  std::optional<AccessKey> Focused() const;

  enum class Direction : uint8_t { Next, Previous, FirstChild, LastChild, Up, Down, Left, Right };
  // Next and Previous go through the siblings in reading order; FirstChild and LastChild into
  // the element; Up, Down, Left and Right to the nearest sibling whose middle lies that way.
  std::optional<AccessKey> Navigate(AccessKey from, Direction direction) const;
  // The child of `parent` whose rectangle, or that of an element below it, holds the point
  // (client coordinates); nothing when none does.
  std::optional<AccessKey> ChildAt(AccessKey parent, Point p) const;
  // True when `key` lies below `ancestor`.
  bool IsBelow(AccessKey key, AccessKey ancestor) const;

 private:
  std::vector<AccessElement> elements_;
  std::vector<std::pair<AccessKey, std::vector<AccessKey>>> children_;
};

// The name of an element's default action in the current language ("Press", "Switch"), empty
// when it has none (spinners and the list are worked by typing and choosing).
std::u16string AccessDefaultAction(const AccessElement& element, const TextSource& texts);

// A label as an element's name: "&" marks taken out and a trailing colon left off ("Speed:").
std::u16string AccessName(std::u16string_view label);

// What a change from one listing of the bar to the next tells an accessibility client.
enum class AccessEvent : uint8_t {
  Reorder,  // the elements below the bar changed (a tab chosen, a group folded)
  NameChange,
  StateChange,  // disabled, checked or selected changed
  ValueChange,
  Selection,  // a tab became the active one
  Focus,      // the keyboard focus moved onto the element
};
struct AccessNotice {
  AccessEvent event;
  AccessKey key;
  bool operator==(const AccessNotice&) const = default;
};
// The notices in the order a client is best told them: the new arrangement first, the changes
// of the elements in it next, the focus last.
std::vector<AccessNotice> AccessChanges(const std::vector<AccessElement>& before,
                                        const std::vector<AccessElement>& after);

}  // namespace tv
