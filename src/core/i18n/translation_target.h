#pragma once
// What the form translation sees of a window: a form (or a frame inside one) that owns
// components, each with its UI text number as tag and the texts its kind carries. The Win32
// layer adapts real windows, menus and dialogs to this; tests use plain objects.
#include <functional>
#include <string>

namespace tv {

enum class ComponentKind {
  Other,        // only the hint step applies
  Frame,        // translated as a nested form first
  MenuItem,     // Caption
  Edit,         // Text
  Caption,      // labels, buttons, check boxes, radio buttons, group boxes, panels
  PageControl,  // page i takes tag + i
  ComboBox,     // item i takes tag + i
  TreeView,     // node with absolute index i takes tag + i
  ListColumns,  // column title i takes tag + i
  FileDialog,   // Title
  Image,        // Hint
  TrackBar,     // Hint
  HotkeyEdit,   // translates itself
};

class TranslationTarget;

class TranslatableComponent {
 public:
  virtual ~TranslatableComponent() = default;
  virtual ComponentKind Kind() const = 0;
  // The UI text number; a hotkey edit control answers with its HotkeyTag.
  virtual int Tag() const = 0;
  // What an exclusion names: the component itself.
  virtual const void* Identity() const = 0;
  // For a menu item, the menu that holds it (exclusions are tested on it too).
  virtual const void* MenuIdentity() const { return nullptr; }
  // Controls can show a hint; menu items and dialogs cannot.
  virtual bool IsControl() const { return true; }

  // The kind's one text: caption, edit text or dialog title.
  virtual std::u16string Text() const { return {}; }
  virtual void SetText(const std::u16string&) {}
  virtual std::u16string Hint() const { return {}; }
  virtual void SetHint(const std::u16string&) {}
  // Pages, combo box items, tree nodes in absolute order, list view columns.
  virtual int ItemCount() const { return 0; }
  virtual std::u16string Item(int) const { return {}; }
  virtual void SetItem(int, const std::u16string&) {}
  // A hotkey edit control re-reads its key names.
  virtual void TranslateSelf() {}
  // A frame's own components.
  virtual TranslationTarget* AsFrame() { return nullptr; }
};

class TranslationTarget {
 public:
  virtual ~TranslationTarget() = default;
  // A form has a caption of its own; a frame has not.
  virtual bool IsForm() const = 0;
  virtual const void* Identity() const = 0;
  virtual int Tag() const = 0;
  virtual std::u16string Caption() const { return {}; }
  virtual void SetCaption(const std::u16string&) {}
  // Visits every component the target owns, in ownership order.
  virtual void ForEachComponent(const std::function<void(TranslatableComponent&)>& visit) = 0;
};

}  // namespace tv
