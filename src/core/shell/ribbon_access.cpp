/*
 * Builds a tree of the bar's elements from one flat listing and answers structure, navigation and
 * hit-test queries on it, then compares two listings to find the accessibility events between
 * them. The tree keeps the accepted elements in listing order and, apart from them, one list of
 * child keys for the bar and for each accepted element. All lookups search these lists linearly
 * through Find and Children, so a tree reflects a single listing and a new listing needs a new
 * tree.
 */
#include "shell/ribbon_access.h"

#include <algorithm>
#include <limits>

#include "i18n/text_numbers.h"
#include "shell/ribbon_commands.h"

namespace tv {

namespace {

// A shared empty list lets Children return a reference for a parent that is not in the tree.
const std::vector<AccessKey> kNoChildren;

Point Middle(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

AccessTree::AccessTree(std::vector<AccessElement> elements) {
  children_.push_back({kAccessBar, {}});
  for (AccessElement& e : elements) {
    // Key 0 is the bar itself and a repeated key is dropped, the first one kept.
    if (e.key == kAccessBar || Find(e.key)) continue;
    auto parent = std::find_if(children_.begin(), children_.end(),
                               [&](const auto& entry) { return entry.first == e.parent; });
    // The parent must already be in the tree (the bar or an earlier element); otherwise the
    // element is skipped, and with it every element listed under it.
    if (parent == children_.end()) continue;
    parent->second.push_back(e.key);
    children_.push_back({e.key, {}});
    elements_.push_back(std::move(e));
  }
}

const AccessElement* AccessTree::Find(AccessKey key) const {
  for (const AccessElement& e : elements_) {
    if (e.key == key) return &e;
  }
  return nullptr;
}

const std::vector<AccessKey>& AccessTree::Children(AccessKey parent) const {
  for (const auto& entry : children_) {
    if (entry.first == parent) return entry.second;
  }
  return kNoChildren;
}

std::optional<AccessKey> AccessTree::Parent(AccessKey key) const {
  const AccessElement* e = Find(key);
  if (!e) return std::nullopt;
  return e->parent;
}

std::optional<AccessKey> AccessTree::Child(AccessKey parent, long number) const {
  const std::vector<AccessKey>& children = Children(parent);
  // Numbers count from 1: with three children, 3 gives the last one, and 0 or 4 give nothing.
  if (number < 1 || static_cast<size_t>(number) > children.size()) return std::nullopt;
  return children[static_cast<size_t>(number) - 1];
}

long AccessTree::ChildNumber(AccessKey key) const {
  const AccessElement* e = Find(key);
  if (!e) return 0;
  const std::vector<AccessKey>& siblings = Children(e->parent);
  const auto it = std::find(siblings.begin(), siblings.end(), key);
  return it == siblings.end() ? 0 : static_cast<long>(it - siblings.begin()) + 1;
}

std::optional<AccessKey> AccessTree::Focused() const {
  for (const AccessElement& e : elements_) {
    if (e.state.focused) return e.key;
  }
  return std::nullopt;
}

std::optional<AccessKey> AccessTree::Navigate(AccessKey from, Direction direction) const {
  if (direction == Direction::FirstChild || direction == Direction::LastChild) {
    // The bar passes Contains, so its first and last top-level children can be reached; the
    // sibling moves below need Find and never start from the bar.
    if (!Contains(from)) return std::nullopt;
    const std::vector<AccessKey>& children = Children(from);
    if (children.empty()) return std::nullopt;
    return direction == Direction::FirstChild ? children.front() : children.back();
  }
  const AccessElement* e = Find(from);
  if (!e) return std::nullopt;
  const std::vector<AccessKey>& siblings = Children(e->parent);
  const long at = ChildNumber(from) - 1;
  if (direction == Direction::Next)
    return static_cast<size_t>(at) + 1 < siblings.size()
               ? std::optional(siblings[static_cast<size_t>(at) + 1])
               : std::nullopt;
  if (direction == Direction::Previous)
    return at > 0 ? std::optional(siblings[static_cast<size_t>(at) - 1]) : std::nullopt;
  // The nearest sibling in that direction, by the distance of the middles; one straight that
  // way wins over one as near but off to the side.
  const Point m = Middle(e->rect);
  std::optional<AccessKey> best;
  int64_t bestScore = std::numeric_limits<int64_t>::max();
  for (AccessKey k : siblings) {
    if (k == from) continue;
    const Point o = Middle(Find(k)->rect);
    const int64_t dx = int64_t{o.x} - m.x, dy = int64_t{o.y} - m.y;
    int64_t along = 0, across = 0;
    switch (direction) {
      case Direction::Up: along = -dy, across = dx; break;
      case Direction::Down: along = dy, across = dx; break;
      case Direction::Left: along = -dx, across = dy; break;
      case Direction::Right: along = dx, across = dy; break;
      default: break;
    }
    // A sibling exactly level with the element, or behind it, is never chosen.
    if (along <= 0) continue;
    // Sideways offset weighs four times: 10 straight ahead scores 100, while 8 ahead and 5 aside
    // scores 164 and loses although it is nearer. On a tie the earlier sibling is kept.
    const int64_t score = along * along + 4 * across * across;
    if (score < bestScore) {
      bestScore = score;
      best = k;
    }
  }
  return best;
}

std::optional<AccessKey> AccessTree::ChildAt(AccessKey parent, Point p) const {
  // A child's own rectangle first: a tab holds its groups, which lie outside the tab itself.
  for (AccessKey k : Children(parent)) {
    if (Find(k)->rect.Contains(p)) return k;
  }
  // The second pass searches each child's subtree depth first but returns the child itself, not
  // the deeper element that was hit.
  for (AccessKey k : Children(parent)) {
    if (ChildAt(k, p)) return k;
  }
  return std::nullopt;
}

bool AccessTree::IsBelow(AccessKey key, AccessKey ancestor) const {
  for (std::optional<AccessKey> k = Parent(key); k; k = Parent(*k)) {
    if (*k == ancestor) return true;
    // The walk stops after the bar, so a top-level element counts as below kAccessBar; a key not
    // in the tree, or the ancestor itself, gives false.
    if (*k == kAccessBar) break;
  }
  return false;
}

std::u16string AccessDefaultAction(const AccessElement& element, const TextSource& texts) {
  switch (element.role) {
    case AccessRole::PushButton: return texts.Text(txt::DefaultActionPress);
    case AccessRole::CheckButton:
      // The action names what a press would do, so a checked element offers to uncheck.
      return texts.Text(element.state.checked ? txt::DefaultActionUncheck
                                              : txt::DefaultActionCheck);
    case AccessRole::Tab: return texts.Text(txt::DefaultActionSwitch);
    case AccessRole::MenuButton: return texts.Text(txt::DefaultActionOpen);
    default: return u"";
  }
}

std::u16string AccessName(std::u16string_view label) {
  std::u16string name = RibbonCaptionText(label);
  while (!name.empty() && (name.back() == u':' || name.back() == u' ')) name.pop_back();
  return name;
}

std::vector<AccessNotice> AccessChanges(const std::vector<AccessElement>& before,
                                        const std::vector<AccessElement>& after) {
  std::vector<AccessNotice> notices;
  auto sameArrangement = [&] {
    if (before.size() != after.size()) return false;
    for (size_t i = 0; i < before.size(); ++i) {
      if (before[i].key != after[i].key || before[i].parent != after[i].parent) return false;
    }
    return true;
  };
  // One Reorder for the whole bar when the count differs, or the key or parent at any position
  // does.
  if (!sameArrangement()) notices.push_back({AccessEvent::Reorder, kAccessBar});
  auto find = [](const std::vector<AccessElement>& list, AccessKey key) -> const AccessElement* {
    for (const AccessElement& e : list) {
      if (e.key == key) return &e;
    }
    return nullptr;
  };
  for (const AccessElement& now : after) {
    const AccessElement* was = find(before, now.key);
    // Elements new in this listing get no name, state or value notices; the changed arrangement
    // has already produced a Reorder for them.
    if (!was) continue;
    if (now.name != was->name) notices.push_back({AccessEvent::NameChange, now.key});
    // Only disabled, checked and selected count here; focus is reported in the pass below, and
    // changes of focusable or hasPopup are not reported.
    if (now.state.disabled != was->state.disabled || now.state.checked != was->state.checked ||
        now.state.selected != was->state.selected)
      notices.push_back({AccessEvent::StateChange, now.key});
    if (now.value != was->value) notices.push_back({AccessEvent::ValueChange, now.key});
    if (now.state.selected && !was->state.selected && now.role == AccessRole::Tab)
      notices.push_back({AccessEvent::Selection, now.key});
  }
  // A second pass puts every focus notice after all the other changes; a focused element that is
  // new in this listing is announced too.
  for (const AccessElement& now : after) {
    if (!now.state.focused) continue;
    const AccessElement* was = find(before, now.key);
    if (!was || !was->state.focused) notices.push_back({AccessEvent::Focus, now.key});
  }
  return notices;
}

}  // namespace tv
