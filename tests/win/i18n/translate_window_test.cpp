// Translating real windows: every kind of control, menus, hints, exclusions.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "win/app/file_version.h"
#include "win/common/wstr.h"
#include "win/i18n/language_module_win.h"
#include "win/i18n/translate_window.h"
#include "win_test_support.h"

namespace tv {
namespace {

// Counts TranslateSelfMessage arrivals at windows of the TvSelfTranslating class. The test resets
// it before translating.
int gSelfTranslations = 0;

// Only counts the message. All other handling is left to DefWindowProcW.
LRESULT CALLBACK SelfTranslatingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == TranslateSelfMessage()) ++gSelfTranslations;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

using testing::WindowText;

std::wstring MenuText(HMENU menu, UINT position) {
  wchar_t buffer[256] = {};
  GetMenuStringW(menu, position, buffer, 256, MF_BYPOSITION);
  return buffer;
}

// CB_GETLBTEXT copies without a size limit. The 256-character buffer holds the short test items.
std::wstring ComboItem(HWND combo, int i) {
  wchar_t buffer[256] = {};
  SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

std::wstring TabItem(HWND tab, int i) {
  wchar_t buffer[256] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  item.cchTextMax = 256;
  TabCtrl_GetItem(tab, i, &item);
  return buffer;
}

// Reads a single node's text. The node is given by handle, not by position.
std::wstring TreeText(HWND tree, HTREEITEM node) {
  wchar_t buffer[256] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = node;
  item.pszText = buffer;
  item.cchTextMax = 256;
  TreeView_GetItem(tree, &item);
  return buffer;
}

std::wstring ColumnTitle(HWND list, int i) {
  wchar_t buffer[256] = {};
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = buffer;
  column.cchTextMax = 256;
  ListView_GetColumn(list, i, &column);
  return buffer;
}

// Inserts the node at the end of the parent's children. TVI_ROOT as parent makes it a top-level
// node.
HTREEITEM AddNode(HWND tree, HTREEITEM parent, const wchar_t* text) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<wchar_t*>(text);
  return TreeView_InsertItem(tree, &insert);
}

struct TranslateWindowFixture : ::testing::Test {
  Win32LanguageModule module;
  std::vector<std::u16string> boxes;
  // The callback collects every message the language object wants to show, so the tests can count
  // them instead of opening boxes.
  TFTLanguage language{module, [this](const std::u16string& t) { boxes.push_back(t); },
                       U(ExecutableFolder() + L"tvlang_test.dll")};
  HWND form = nullptr;
  HWND tooltip = nullptr;

  // Every child is 100×20 at the origin, visible, and tagged with the text number it should take.
  // A tag of 0 or below leaves the control untouched, as the first test shows. Without a parent
  // the child goes on the form.
  HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, int tag, HWND parent = nullptr) {
    HWND h = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20,
                             parent ? parent : form, nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(h, nullptr) << W(U(cls)).c_str();
    SetTag(h, tag);
    return h;
  }

  void SetUp() override {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TvTranslateTestForm";
    // The classes are registered again for each test. Once a class exists, later registrations
    // fail, and the classes already registered are used.
    RegisterClassW(&wc);
    wc.lpfnWndProc = SelfTranslatingProc;
    wc.lpszClassName = L"TvSelfTranslating";
    RegisterClassW(&wc);
    form = CreateWindowExW(0, L"TvTranslateTestForm", L"Form", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(form, nullptr);
    tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                              form, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Hints set during translation go to this tooltip window.
    SetTooltipWindow(form, tooltip);
    // The test library offers three languages. Index 1 gives the German texts expected below.
    ASSERT_EQ(language.LanguageCount(), 3);
    language.SetCurrentLanguage(1);
  }

  void TearDown() override {
    // The form is forgotten before it is destroyed, so no translation data about it remains for a
    // later test.
    ForgetForm(form);
    DestroyWindow(form);
  }
};

TEST_F(TranslateWindowFixture, CaptionsOfFormAndControls) {
  SetTag(form, 10);
  HWND label = Child(L"Static", L"Label", SS_LEFT, 20);
  // The check box and the radio button share tag 22, so both get the same text.
  HWND check = Child(L"Button", L"Check", BS_AUTOCHECKBOX, 22);
  HWND radio = Child(L"Button", L"Radio", BS_AUTORADIOBUTTON, 22);
  HWND group = Child(L"Button", L"Group", BS_GROUPBOX, 23);
  HWND edit = Child(L"Edit", L"Text", ES_AUTOHSCROLL, 24);
  HWND untagged = Child(L"Button", L"Keep", BS_PUSHBUTTON, 0);
  HWND negative = Child(L"Static", L"Negative", SS_LEFT, -20);
  // Tag 25 has no text in the language, so the control keeps the text it was created with.
  HWND noText = Child(L"Static", L"Designed", SS_LEFT, 25);
  Translate(language, form);
  EXPECT_EQ(WindowText(form), L"Formular");
  EXPECT_EQ(WindowText(label), L"Beschriftung");
  EXPECT_EQ(WindowText(check), L"Kästchen");
  EXPECT_EQ(WindowText(radio), L"Kästchen");
  EXPECT_EQ(WindowText(group), L"Gruppe");
  EXPECT_EQ(WindowText(edit), L"Eingabe");
  EXPECT_EQ(WindowText(untagged), L"Keep");
  EXPECT_EQ(WindowText(negative), L"Negative");
  EXPECT_EQ(WindowText(noText), L"Designed") << "a number without text keeps the designed text";
  // Translating this form reports exactly one message through the fixture's callback.
  EXPECT_TRUE(boxes.size() == 1 && boxes[0] == u"Error reading languages.");
}

TEST_F(TranslateWindowFixture, HintsGoToTheTooltip) {
  // Tag 21 gives both a caption and a hint. The hint is registered with the tooltip, not shown as
  // window text.
  HWND button = Child(L"Button", L"Button", BS_PUSHBUTTON, 21);
  // A track bar and an icon have no caption to change, so for them only the hint is checked.
  HWND bar = Child(TRACKBAR_CLASSW, L"", 0, 40);
  HWND picture = Child(L"Static", L"", SS_ICON, 41);
  Translate(language, form);
  EXPECT_EQ(WindowText(button), L"Knopf");
  EXPECT_EQ(GetHintText(button), L"Der Hinweis");
  EXPECT_EQ(GetHintText(bar), L"Empfindlichkeit");
  EXPECT_EQ(GetHintText(picture), L"Bild");
}

TEST_F(TranslateWindowFixture, ListsTakeTagPlusIndex) {
  // For items, the text number is tag plus item index: 30→"Links", 31→"Rechts", 32→"Mitte". Item 3
  // would need text 33, which does not exist.
  HWND combo = Child(L"ComboBox", L"", CBS_DROPDOWNLIST, 30);
  for (const wchar_t* item : {L"Left", L"Right", L"Middle", L"X1"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  // Item data and the selection are set before translation to check that replacing the texts keeps
  // both.
  SendMessageW(combo, CB_SETITEMDATA, 1, 42);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);

  HWND tab = Child(WC_TABCONTROLW, L"", 0, 30);
  TCITEMW page{};
  page.mask = TCIF_TEXT;
  page.pszText = const_cast<wchar_t*>(L"Left");
  TabCtrl_InsertItem(tab, 0, &page);
  page.pszText = const_cast<wchar_t*>(L"Right");
  TabCtrl_InsertItem(tab, 1, &page);

  // Tree nodes are numbered in display order over the whole tree: root is 30, its child is 31, and
  // the second root is 32. Their depth does not matter.
  HWND tree = Child(WC_TREEVIEWW, L"", 0, 30);
  HTREEITEM root = AddNode(tree, TVI_ROOT, L"Root");
  HTREEITEM child = AddNode(tree, root, L"Child");
  HTREEITEM second = AddNode(tree, TVI_ROOT, L"Second root");

  HWND list = Child(WC_LISTVIEWW, L"", LVS_REPORT, 30);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 50;
  // All three columns start as "Column". Columns 0 and 2 become texts 30 and 32.
  for (int i = 0; i < 3; ++i) {
    column.pszText = const_cast<wchar_t*>(L"Column");
    ListView_InsertColumn(list, i, &column);
  }

  Translate(language, form);
  EXPECT_EQ(ComboItem(combo, 0), L"Links");
  EXPECT_EQ(ComboItem(combo, 1), L"Rechts");
  EXPECT_EQ(ComboItem(combo, 2), L"Mitte");
  EXPECT_EQ(ComboItem(combo, 3), L"X1") << "no text 33: the item keeps its text";
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 42);
  EXPECT_EQ(TabItem(tab, 0), L"Links");
  EXPECT_EQ(TabItem(tab, 1), L"Rechts");
  EXPECT_EQ(TreeText(tree, root), L"Links");
  EXPECT_EQ(TreeText(tree, child), L"Rechts") << "absolute index: the child comes second";
  EXPECT_EQ(TreeText(tree, second), L"Mitte");
  EXPECT_EQ(ColumnTitle(list, 0), L"Links");
  EXPECT_EQ(ColumnTitle(list, 2), L"Mitte");
}

TEST_F(TranslateWindowFixture, MenusExclusionsFramesAndOwnComponents) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 100, L"&Open\tCtrl+O");
  // The file item is tagged by its command ID (false). The menu bar entry below is tagged by
  // position (true).
  SetMenuItemTag(file, 100, false, 51);
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  SetMenuItemTag(bar, 0, true, 50);
  SetMenu(form, bar);

  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, 200, L"&Open");
  SetMenuItemTag(popup, 0, true, 51);
  // The popup belongs to no window's menu bar. It is registered with the form so translation
  // reaches it, and then excluded, so it must keep its text.
  AddPopupMenu(form, popup);
  language.AddExclusion(popup);

  HWND excluded = Child(L"Static", L"Excluded", SS_LEFT, 20);
  language.AddExclusion(excluded);

  HWND frame = Child(L"Static", L"Frame", SS_LEFT, 20);
  // A frame keeps its own caption, but its children are still translated. That is why the label
  // inside it with tag 20 becomes "Beschriftung".
  SetFrame(frame, true);
  HWND inFrame = Child(L"Static", L"In frame", SS_LEFT, 20, frame);

  HWND hotkey = Child(L"TvSelfTranslating", L"Ctrl-A", 0, 40);
  // A hot-key edit is not given a caption. It is sent one TranslateSelfMessage, and its text
  // "Ctrl-A" stays as it is.
  SetTranslationKind(hotkey, ComponentKind::HotkeyEdit);
  gSelfTranslations = 0;

  // Not a window: a component that holds a title for text number 51. The form knows it only
  // through AddComponent.
  FileDialogTitle openTitle(51, u"Open macro");
  AddComponent(form, &openTitle);

  Translate(language, form);
  EXPECT_EQ(MenuText(bar, 0), L"Datei");
  // Only the part before the tab is translated. The expected texts carry no & mnemonic.
  EXPECT_EQ(MenuText(file, 0), L"Öffnen\tCtrl+O") << "the shortcut text stays";
  EXPECT_EQ(MenuText(popup, 0), L"&Open") << "the menu is excluded";
  EXPECT_EQ(WindowText(excluded), L"Excluded");
  EXPECT_EQ(WindowText(inFrame), L"Beschriftung");
  EXPECT_EQ(WindowText(frame), L"Frame") << "a frame gets no caption";
  EXPECT_EQ(gSelfTranslations, 1);
  EXPECT_EQ(WindowText(hotkey), L"Ctrl-A");
  EXPECT_EQ(openTitle.Title(), u"Öffnen");

  // openTitle lives on the stack, so it is removed before it goes out of scope. The popup is
  // destroyed by hand because it is attached to no window. The menu bar goes with the form.
  RemoveComponent(form, &openTitle);
  DestroyMenu(popup);
}

TEST_F(TranslateWindowFixture, NothingChangesWithoutTheLibrary) {
  HWND label = Child(L"Static", L"Label", SS_LEFT, 20);
  // The source now points at a library that does not exist, so translating leaves every designed
  // text as it is.
  language.SetSource(U(ExecutableFolder() + L"missing\\tvlang.dll"));
  Translate(language, form);
  EXPECT_EQ(WindowText(label), L"Label");
}

}  // namespace
}  // namespace tv
