#pragma once
// Translation of real windows. Every translatable control carries its UI text number as its
// tag (SetTag); untagged controls keep their designed texts. Translate(language, form) walks
// the form's caption, its child windows (depth first, in creation order), its menu bar and the
// popup menus and other components registered for it:
//   static text, button, check box, radio button, group box  caption (tag)
//   edit                                                      text (tag)
//   combo box                                                 item i (tag + i)
//   tab control                                               page i (tag + i)
//   tree view                                                 node i in pre-order (tag + i)
//   list view                                                 column title i (tag + i)
//   icon or bitmap static                                     hint (tag)
//   track bar                                                 hint (tag), unless "{HINT}" gave one
//   menu item (tag in the item data)                          caption, keeping "\t" + shortcut
//   file dialog title (FileDialogTitle)                       title (tag)
// Hints go to the tooltip window registered for the form (SetTooltipWindow).
#include <windows.h>

#include <string>

#include "i18n/language.h"
#include "i18n/translation_target.h"

namespace tv {

void SetTag(HWND control, int tag);
int GetTag(HWND control);  // 0 when none was set

// Menu item tags live in the item data (MENUITEMINFO::dwItemData).
void SetMenuItemTag(HMENU menu, UINT item, bool byPosition, int tag);
int GetMenuItemTag(HMENU menu, UINT position);

// Custom controls say what they are; others are recognised by their window class.
void SetTranslationKind(HWND control, ComponentKind kind);
// A child window translated as a frame: its own components first, no caption of its own.
void SetFrame(HWND control, bool isFrame);
// A hotkey edit control: translated by sending it this message (registered window message).
UINT TranslateSelfMessage();

// The tooltip control that shows the hints of the form's controls.
void SetTooltipWindow(HWND form, HWND tooltip);
std::wstring GetHintText(HWND control);

// Further components the walk visits: popup menus and non-window components (not owned).
void AddPopupMenu(HWND form, HMENU menu);
void AddComponent(HWND form, TranslatableComponent* component);
void RemoveComponent(HWND form, TranslatableComponent* component);
// Forgets everything registered for the form (call when it is destroyed).
void ForgetForm(HWND form);

// The title of an open or save dialog, owned by the form that shows the dialog.
class FileDialogTitle final : public TranslatableComponent {
 public:
  FileDialogTitle(int tag, std::u16string title) : tag_(tag), title_(std::move(title)) {}
  ComponentKind Kind() const override { return ComponentKind::FileDialog; }
  int Tag() const override { return tag_; }
  const void* Identity() const override { return this; }
  bool IsControl() const override { return false; }
  std::u16string Text() const override { return title_; }
  void SetText(const std::u16string& text) override { title_ = text; }
  const std::u16string& Title() const { return title_; }

 private:
  int tag_;
  std::u16string title_;
};

// Translates the form (a top-level window or any window treated as one).
void Translate(TFTLanguage& language, HWND form);

}  // namespace tv
