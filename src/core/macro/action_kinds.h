#pragma once
// Every action kind described once: its name, the mark the document's sequence keeps for it,
// its tree icon, the UI texts that word it, the dialog that edits it and the view-filter command
// that gives it rows. What a kind does (playback, recording, its value text and the parsing of
// an edited value) lives in switches over the kind without `default:`.
//
// Adding a kind: its enumerator in TActionType (and kLastActionType), its row in kActionKinds,
// then the places the compiler names (-Werror=switch).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "i18n/text_numbers.h"
#include "macro/action_sequence.h"
#include "macro/macro_action.h"

namespace tv {

// Row icons: the image index among the macro tree's twelve icons, -1 for none.
inline constexpr int kIconNone = -1;
inline constexpr int kIconFocusWindow = 0;
inline constexpr int kIconSleep = 1;
inline constexpr int kIconMove = 3;
inline constexpr int kIconLeft = 4;
inline constexpr int kIconMiddle = 5;
inline constexpr int kIconRight = 6;
inline constexpr int kIconExtra = 7;
inline constexpr int kIconWheel = 8;
inline constexpr int kTreeIconCount = 12;
// The icon of the action's button (Param1): left, right, middle or extra.
inline constexpr int kIconOfButton = -2;

// The dialogs that edit actions.
enum class ActionDialogKind { MouseBtn, MouseMove, MouseWheel, Key, Sleep, Chars, Window, Pixel };
inline constexpr ActionDialogKind kLastDialogKind = ActionDialogKind::Pixel;

// The view-filter command whose kinds a kind belongs to. kinds of None are in no command's
// set, so they never have rows; Keys is a command that only ever takes its kinds away.
enum class ViewFilterGroup : uint8_t { None, MouseMoves, MouseClicks, Keys, Sleeps, Focus };

// How Description words an action from the UI text numbers of its row.
enum class WordForm : uint8_t {
  Nothing,         // an empty text
  Word,            // first[0]
  ButtonAndPress,  // first[] by button (left, right, any other), then second[0] for a press
                   // (Param2 > 0) or second[1] for a release
  WheelTurn,       // first[] for the horizontal wheel, second[] for any other axis: the wheel's
                   // word, then [1] for a positive distance (Param2) or [2] otherwise
  ClickByCount,    // first[] by button for a click, second[] for a double click (Count 2)
};

struct ActionWords {
  WordForm form = WordForm::Nothing;
  int first[3] = {};
  int second[3] = {};
};

struct ActionKindInfo {
  TActionType kind;
  const char* name;         // for tools and logs ("mouseMove"); empty for an unknown kind
  ActionMarks treeMark;     // the kind mark of ActionSequence (0, or one of kKindMarks)
  int icon;                 // kIcon..., kIconOfButton or kIconNone
  ActionWords words;        // Description (the Action column)
  std::optional<ActionDialogKind> dialog;  // the dialog that edits and inserts it
  ViewFilterGroup shownBy;  // the view-filter command that gives it rows
};

namespace kinds {
constexpr ActionWords Nothing() { return {}; }
constexpr ActionWords Word(int text) { return {WordForm::Word, {text, 0, 0}, {}}; }
constexpr ActionWords ButtonAndPress(int left, int right, int other, int press, int release) {
  return {WordForm::ButtonAndPress, {left, right, other}, {press, release, 0}};
}
constexpr ActionWords WheelTurn(int horizontal, int right, int left, int vertical, int up,
                                int down) {
  return {WordForm::WheelTurn, {horizontal, right, left}, {vertical, up, down}};
}
constexpr ActionWords ClickByCount(int left, int right, int other, int doubleLeft,
                                   int doubleRight, int doubleOther) {
  return {WordForm::ClickByCount, {left, right, other}, {doubleLeft, doubleRight, doubleOther}};
}
}  // namespace kinds

// One row per kind, in the order of TActionType.
inline constexpr ActionKindInfo kActionKinds[] = {
    // kind, name, tree mark, icon, words, dialog, shown by
    {atNone, "none", 0, kIconNone, kinds::Nothing(), std::nullopt, ViewFilterGroup::None},
    {atMouseMove, "mouseMove", kMarkMouseMove, kIconMove, kinds::Word(txt::WordMouseMove),
     ActionDialogKind::MouseMove, ViewFilterGroup::MouseMoves},
    {atMouseButton, "mouseButton", 0, kIconOfButton,
     kinds::ButtonAndPress(txt::WordLeftButton, txt::WordRightButton, txt::WordMiddleButton,
                           txt::WordButtonDown, txt::WordButtonUp),
     ActionDialogKind::MouseBtn, ViewFilterGroup::MouseClicks},
    {atWheel, "wheel", 0, kIconWheel,
     kinds::WheelTurn(txt::WordHorizontalWheel, txt::WordWheelRight, txt::WordWheelLeft,
                      txt::WordWheel, txt::WordWheelUp, txt::WordWheelDown),
     ActionDialogKind::MouseWheel, ViewFilterGroup::MouseClicks},
    {atClick, "click", 0, kIconOfButton,
     kinds::ClickByCount(txt::WordLeftClick, txt::WordRightClick, txt::WordMiddleClick,
                         txt::WordLeftDoubleClick, txt::WordRightDoubleClick,
                         txt::WordMiddleDoubleClick),
     ActionDialogKind::MouseBtn, ViewFilterGroup::MouseClicks},
    {atKey, "key", 0, kIconNone, kinds::Word(txt::WordKey), ActionDialogKind::Key,
     ViewFilterGroup::Keys},
    {atKeyPress, "keyPress", 0, kIconNone, kinds::Word(txt::WordKeyPress), ActionDialogKind::Key,
     ViewFilterGroup::Keys},
    {atChars, "chars", 0, kIconNone, kinds::Word(txt::WordCharacters), ActionDialogKind::Chars,
     ViewFilterGroup::Keys},
    {atSleep, "sleep", 0, kIconSleep, kinds::Word(txt::WordSleep), ActionDialogKind::Sleep,
     ViewFilterGroup::Sleeps},
    {atFocusWindow, "focusWindow", kMarkFocusWindow, kIconFocusWindow,
     kinds::Word(txt::WordFocusWindow), ActionDialogKind::Window, ViewFilterGroup::Focus},
    {atWaitPixel, "waitPixel", 0, kIconNone, kinds::Word(txt::WordWaitForPixel),
     ActionDialogKind::Pixel, ViewFilterGroup::None},
    {atText, "text", 0, kIconNone, kinds::Word(txt::WordCharacters), ActionDialogKind::Chars,
     ViewFilterGroup::Keys},
};

// What a kind this program does not know reads as: a file may carry any kind byte, and such an
// action is kept and written back as it came.
inline constexpr ActionKindInfo kUnknownKind{static_cast<TActionType>(kLastActionType + 1),
                                             "",
                                             0,
                                             kIconNone,
                                             kinds::Nothing(),
                                             std::nullopt,
                                             ViewFilterGroup::None};

constexpr bool IsKnownKind(int kind) { return kind >= atNone && kind <= kLastActionType; }

constexpr const ActionKindInfo& KindInfo(int kind) {
  return IsKnownKind(kind) ? kActionKinds[kind - atNone] : kUnknownKind;
}

namespace kinds {
constexpr bool RowsInKindOrder() {
  for (size_t i = 0; i < std::size(kActionKinds); ++i)
    if (kActionKinds[i].kind != static_cast<int>(i) + atNone) return false;
  return true;
}
}  // namespace kinds
static_assert(std::size(kActionKinds) == kLastActionType - atNone + 1 && kinds::RowsInKindOrder(),
              "kActionKinds holds one row per kind, in the order of TActionType");
// The view filter is a 16-bit set of kinds.
static_assert(kLastActionType < 16);

// The view filter's bit for a kind.
inline constexpr uint16_t KindBit(int kind) { return static_cast<uint16_t>(1u << kind); }

// The kinds one view-filter command shows and hides.
constexpr uint16_t KindsShownBy(ViewFilterGroup group) {
  uint16_t set = 0;
  for (const ActionKindInfo& k : kActionKinds)
    if (k.kind != atNone && k.shownBy == group) set = static_cast<uint16_t>(set | KindBit(k.kind));
  return set;
}

// "none", "mouseMove", ... for tools and logs; empty for a kind this program does not know.
constexpr const char* ActionTypeName(TActionType kind) { return KindInfo(kind).name; }

}  // namespace tv
