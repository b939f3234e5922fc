/*
 * Drives MacroEditor over the document, tree model and App that TreeFixture supplies, with fake
 * dialog and balloon ports that record each request and give back whatever reply the test has set.
 * The helpers load actions, set the selection and focus, run commands and read back rows,
 * selection and kinds. Each one that changes state calls app.Refresh, so command enabled and
 * visible flags match the new state. Snapshot and Snap capture everything the comparison tests
 * look at, and Describe prints a snapshot for failure messages. RandomEditAction,
 * RandomEditDocument and RandomSetup build documents from a seed, so two fixtures can be given the
 * same state.
 */
#pragma once
// The editing commands over a real document, row model and App, with ports that record what
// was asked and answer as the test says; random documents and snapshots for the comparisons
// with the literal algorithms.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/editing_commands.h"
#include "tree_fixture.h"

namespace tv::testing {

// Stores every check-box dialog request and returns answer, so a test can set the reply before
// running a command and inspect the request afterwards.
class FakeCheckBoxDlg final : public CheckBoxDlgPort {
 public:
  std::vector<CheckBoxDlgRequest> requests;
  // Returned unchanged on every call until the test replaces it; the first field starts at
  // mr::kYes.
  CheckBoxDlgResult answer{mr::kYes, false};
  CheckBoxDlgResult ShowCheckBoxDlg(const CheckBoxDlgRequest& request) override {
    requests.push_back(request);
    return answer;
  }
};

// Stands in for the new-action and edit-action dialogs, recording each call and letting fillNew
// and edit decide the outcome.
class FakeLauncher final : public ActionDialogLauncher {
 public:
  struct NewCall {
    TActionType kind;
    std::optional<ActionPreset> preset;
  };
  std::vector<NewCall> newCalls;
  std::vector<std::u16string> editCaptions;
  // What the dialogs do: fill a new action (null: Cancel), edit one (false: Cancel).
  std::function<bool(TMacroAction&)> fillNew = [](TMacroAction&) { return true; };
  std::function<bool(TMacroAction&)> edit = [](TMacroAction&) { return true; };

  // Builds an action of the requested kind and copies the preset's four params and count into it
  // before fillNew runs, so fillNew sees the preset values; a false from fillNew yields nullptr.
  std::unique_ptr<TMacroAction> ShowNewActionDlg(TActionType kind,
                                                 const ActionPreset* preset) override {
    // The preset is stored by value, so the record does not depend on the caller's preset object
    // after the call.
    newCalls.push_back({kind, preset ? std::optional<ActionPreset>(*preset) : std::nullopt});
    auto a = std::make_unique<TMacroAction>(kind);
    if (preset) {
      a->fParam1 = preset->fParam1;
      a->fParam2 = preset->fParam2;
      a->fParam3 = preset->fParam3;
      a->fParam4 = preset->fParam4;
      a->fCount = preset->fCount;
    }
    if (!fillNew(*a)) return nullptr;
    return a;
  }
  // Records the caption, then leaves both the changes to the action and the result to edit.
  bool ShowEditActionDlg(TMacroAction& action, const std::u16string& caption) override {
    editCaptions.push_back(caption);
    return edit(action);
  }
};

// Returns answer on every call, which is nullopt until a test sets it; shown counts the calls.
class FakeFindRep final : public FindRepDialogPort {
 public:
  std::optional<FindRepTexts> answer;
  int shown = 0;
  std::optional<FindRepTexts> ShowFindRepDlg() override {
    ++shown;
    return answer;
  }
};

// Records each balloon text together with its optional row, in call order.
class FakeBalloon final : public RowBalloonPort {
 public:
  struct Request {
    std::u16string text;
    std::optional<size_t> row;
  };
  std::vector<Request> requests;
  void ShowRowBalloon(const std::u16string& text, std::optional<size_t> row) override {
    requests.push_back({text, row});
  }
};

// The editor is built from app, tree and texts, which belong to the TreeFixture base and so
// already exist when this member is initialised.
struct EditorFixture : TreeFixture {
  MacroEditor editor{app, tree, texts};
  FakeCheckBoxDlg checkBox;
  FakeFindRep findRep;
  FakeBalloon balloon;

  // The ports are attached in the body, after every member is built; the refresh then sets each
  // command's flags with the ports in place.
  EditorFixture() {
    editor.SetCheckBoxDlg(&checkBox);
    editor.SetFindRepDialog(&findRep);
    editor.SetRowBalloon(&balloon);
    app.Refresh();
  }

  // Turns press into 1 or 0 and passes it after the button, followed by the point, to
  // TreeFixture::Action.
  static std::unique_ptr<TMacroAction> Button(int32_t button, bool press, int32_t x = 0,
                                              int32_t y = 0) {
    return Action(atMouseButton, button, press ? 1 : 0, x, y);
  }
  // Builds an action of the given kind whose only set field is fText.
  static std::unique_ptr<TMacroAction> Text(TActionType kind, std::u16string text) {
    auto a = Action(kind);
    a->fText = std::move(text);
    return a;
  }
  // Loads the actions, then selects the rows and focuses one, as the user would.
  void LoadAndSelect(std::vector<std::unique_ptr<TMacroAction>> actions,
                     std::vector<size_t> selectedRows = {},
                     std::optional<size_t> focusedRow = std::nullopt) {
    // Loads first, so the row indices given to SelectRows refer to the freshly built rows.
    Load(std::move(actions));
    SelectRows(selectedRows, focusedRow);
  }
  // The selection is cleared first, so only the listed rows end up selected; a nullopt focus goes
  // straight to SetFocusedRow.
  void SelectRows(const std::vector<size_t>& rows, std::optional<size_t> focusedRow) {
    tree.ClearSelection();
    for (size_t r : rows) tree.SetRowSelected(r, true);
    tree.SetFocusedRow(focusedRow);
    app.Refresh();
  }
  // A command counts as enabled only when it is also visible.
  bool Enabled(CmdId id) { return app.Commands[id].enabled && app.Commands[id].visible; }
  bool Visible(CmdId id) { return app.Commands[id].visible; }
  // Returns Execute's result and refreshes afterwards, so later Enabled and Visible reads see the
  // state the command left behind.
  bool Run(CmdId id) {
    bool ran = app.Commands.Execute(id);
    app.Refresh();
    return ran;
  }
  // The row values, for readable expectations.
  std::vector<std::u16string> Rows() const { return Values(); }
  // Collects the row indices in the order ForEachSelectedRow reports them.
  std::vector<size_t> SelectedRows() const {
    std::vector<size_t> out;
    tree.ForEachSelectedRow([&](size_t row, TMacroAction&) {
      out.push_back(row);
      return true;
    });
    return out;
  }
  // Reads the document list rather than the rows, so actions without a row, such as folded moves,
  // are included.
  std::vector<TActionType> Kinds() const {
    std::vector<TActionType> out;
    for (const auto& a : doc.MacroList()) out.push_back(a->ActionType());
    return out;
  }
};

// Everything the comparisons look at: every action's fields, rows and selection, the focus,
// LastAction and the document's modified mark.
struct Snapshot {
  // A copy of one action, plus whether it had a row and whether its selected mark was set.
  struct Item {
    TMacroAction action;
    bool row = false;
    bool selected = false;
    bool operator==(const Item& o) const {
      // The kind is compared explicitly in addition to action ==, so a kind mismatch fails
      // whatever TMacroAction's equality covers.
      return action == o.action && action.ActionType() == o.action.ActionType() && row == o.row &&
             selected == o.selected;
    }
  };
  std::vector<Item> items;
  std::optional<size_t> focused;
  std::optional<size_t> lastAction;
  bool modified = false;
  // Holds the result of CheckRowMarks, so broken row marks in either fixture show up as a
  // difference.
  bool consistent = false;
  // The defaulted comparison checks every member and uses Item::operator== for the items.
  bool operator==(const Snapshot&) const = default;
};

// The running index i follows the iteration over MacroList, so Marks(i) reads the mark of the
// action just copied. Focus and LastAction are kept as document indices, so snapshots of two
// separate fixtures compare by position rather than by address.
inline Snapshot Snap(const TreeFixture& f) {
  Snapshot s;
  const auto& seq = f.doc.MacroList();
  size_t i = 0;
  for (const auto& a : seq) {
    Snapshot::Item item;
    item.action.Assign(*a);
    item.row = MacroTreeModel::HasRow(*a);
    item.selected = (seq.Marks(i) & kMarkSelected) != 0;
    s.items.push_back(std::move(item));
    ++i;
  }
  if (f.tree.FocusedAction()) s.focused = f.tree.IndexOf(*f.tree.FocusedAction());
  if (f.tree.LastAction) s.lastAction = f.tree.IndexOf(*f.tree.LastAction);
  s.modified = f.doc.Modified();
  s.consistent = f.tree.CheckRowMarks();
  return s;
}

// Prints each action as kind(p1,p2,p3 dDelay cCount), followed by R when it has a row and S when
// it is selected. fParam4, the text, the comment and the consistent flag are not printed, so two
// differing snapshots can print the same.
inline std::string Describe(const Snapshot& s) {
  std::string out;
  for (const auto& item : s.items) {
    const TMacroAction& a = item.action;
    out += std::to_string(static_cast<int>(a.ActionType())) + "(" + std::to_string(a.fParam1) +
           "," + std::to_string(a.fParam2) + "," + std::to_string(a.fParam3) + " d" +
           std::to_string(a.fDelay) + " c" + std::to_string(a.fCount) + ")" +
           (item.row ? "R" : "") + (item.selected ? "S" : "") + " ";
  }
  out += "| focus " + (s.focused ? std::to_string(*s.focused) : "-");
  out += " last " + (s.lastAction ? std::to_string(*s.lastAction) : "-");
  out += s.modified ? " modified" : "";
  return out;
}

// Small random macros in which neighbours often merge: few distinct values, mostly count 1.
inline std::unique_ptr<TMacroAction> RandomEditAction(std::mt19937& random) {
  // Repeated entries weight the draw: of 19 slots, moves, buttons and clicks fill eight.
  static const TActionType kinds[] = {
      atMouseMove, atMouseMove, atMouseMove, atMouseButton, atMouseButton, atMouseButton, atClick,
      atClick,     atSleep,     atSleep,     atFocusWindow, atWheel,       atText,        atChars,
      atKey,       atKey,       atKeyPress,  atNone,        atWaitPixel};
  auto a = std::make_unique<TMacroAction>(kinds[random() % std::size(kinds)]);
  switch (a->ActionType()) {
    case atMouseMove:
      // Each of these params takes only values 0 to 2, so neighbouring moves often match.
      a->fParam1 = static_cast<int32_t>(random() % 3);
      a->fParam3 = static_cast<int32_t>(random() % 3);
      break;
    case atMouseButton:
      a->fParam1 = random() % 3 == 0 ? kButtonRight : kButtonLeft;
      a->fParam2 = static_cast<int32_t>(random() % 2);
      a->fParam3 = static_cast<int32_t>(random() % 2);
      break;
    case atClick: a->fParam1 = random() % 4 == 0 ? kButtonRight : kButtonLeft; break;
    case atSleep:
      // The delay is 100, 200 or 300 and is mirrored in fParam1.
      a->fDelay = 100 * static_cast<int32_t>(1 + random() % 3);
      a->fParam1 = a->fDelay;
      break;
    case atFocusWindow: a->fParam5 = static_cast<int32_t>(random() % 5); break;
    case atWheel:
      a->fParam1 = 0x800;
      a->fParam2 = random() % 2 ? 120 : -120;
      break;
    case atText:
    case atChars: a->fText = std::u16string(1, static_cast<char16_t>(u'a' + random() % 3)); break;
    case atKey:
      a->fParam1 = random() % 2 ? 0x41 : 0x42;
      a->fParam3 = static_cast<int32_t>(random() % 2);
      break;
    default: break;
  }
  // About one action in six gets count 2 and about one in five gets a comment.
  if (random() % 6 == 0) a->fCount = 2;
  if (random() % 5 == 0) a->fComment = u"c";
  return a;
}

inline std::vector<std::unique_ptr<TMacroAction>> RandomEditDocument(std::mt19937& random,
                                                                     size_t count) {
  std::vector<std::unique_ptr<TMacroAction>> out;
  for (size_t i = 0; i < count; ++i) out.push_back(RandomEditAction(random));
  return out;
}

// The same random state on a fixture: document, options, filter, selection and focus.
struct RandomSetup {
  uint32_t seed;
  size_t count;
  bool saveMousePath;
  uint16_t filter;
  // Every value comes from a generator seeded with seed, so applying one setup to two fixtures
  // gives identical state. The order of the draws matters: moving one changes every value after
  // it.
  void ApplyTo(TreeFixture& f) const {
    std::mt19937 random(seed);
    f.doc.SaveMousePath = saveMousePath;
    f.Load(RandomEditDocument(random, count));
    // The filter is applied after Load, and the modified mark is cleared after that, so only later
    // edits set it. The row count is read afterwards, so the selection covers the filtered rows.
    f.doc.SetActiveActions(filter);
    f.doc.SetModified(false);
    const size_t rows = f.tree.RowCount();
    f.tree.ClearSelection();
    if (rows > 0) {
      // With chance from 1 to 4, each row is selected when a draw modulo 8 falls below it, i.e.
      // with probability 1/8 to 4/8.
      const uint32_t chance = 1 + random() % 4;
      for (size_t r = 0; r < rows; ++r)
        if (random() % 8 < chance) f.tree.SetRowSelected(r, true);
      // Four setups in five get a focused row.
      if (random() % 5 != 0) f.tree.SetFocusedRow(random() % rows);
    }
    f.tree.LastAction = nullptr;
    // When the document is not empty, LastAction points at a random action in about half the
    // setups, and otherwise stays null.
    if (f.doc.Count() > 0 && random() % 2) f.tree.LastAction = &f.doc.At(random() % f.doc.Count());
  }
  // count ranges from 0 to maxCount inclusive, and about two setups in three save the mouse path.
  static RandomSetup Make(std::mt19937& random, size_t maxCount) {
    // The default filter takes three of the five slots; each of the other three drops one group of
    // kinds.
    static const uint16_t filters[] = {
        kDefaultActiveActions, kDefaultActiveActions, kDefaultActiveActions & ~kMouseMoveKinds,
        kDefaultActiveActions & ~kSleepKinds, kDefaultActiveActions & ~kMouseClickKinds};
    RandomSetup s;
    s.seed = static_cast<uint32_t>(random());
    s.count = random() % (maxCount + 1);
    s.saveMousePath = random() % 3 != 0;
    s.filter = filters[random() % std::size(filters)];
    return s;
  }
};

}  // namespace tv::testing
