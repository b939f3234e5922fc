/*
 * The settings dialog, made once per owner and kept hidden between uses, with its state in a heap
 * PrefsState reached through g_prefs and the window's DWLP_USER slot. ShowPrefsDlg copies the
 * caller's context, translates and lays out again when the language or resolution has changed,
 * loads the settings into the controls through the SettingKeys table and runs its own modal loop
 * until OK, Cancel or the window's destruction; OK writes the controls back. The tree on the left
 * switches between four pages, each a list of controls shown or hidden together. The state is
 * freed by WM_DESTROY, or by RunModal when destruction comes during a run.
 */
#include "win/settings/prefs_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "i18n/text_numbers.h"
#include "win/common/dpi.h"
#include "win/common/handles.h"
#include "win/common/window_text.h"
#include "win/common/wstr.h"
#include "win/dialogs/dialog_support.h"
#include "hotkeys/hotkey_conflicts.h"
#include "settings/setting_keys.h"
#include "win/hotkeys/hotkey_edit.h"
#include "win/hotkeys/win_hotkeys.h"
#include "win/i18n/translate_window.h"
#include "win/controls/bubble_help.h"
#include "win/controls/help_button.h"
#include "win/controls/spin_edit.h"
#include "win/common/windowsx_crackers.h"

namespace tv {

namespace {

constexpr int kPageCount = 4;
// Page indices follow this array: the tree's nodes, pages and checks, and the pages returned by
// PrefsPageFor all assume recording 0, playback 1, hotkeys 2, interface 3.
constexpr int kPageTags[kPageCount] = {txt::PageRecording, txt::PagePlayback, txt::PageHotkeys,
                                       txt::PageInterface};
constexpr char16_t kHelpKeyword[] = u"settings";
constexpr UINT_PTR kBubbleTimer = 1;
constexpr UINT kBubbleDelayMs = 500;

struct PrefsState {
  // The showing's settings and context (a copy, kept while the dialog waits hidden).
  TSettings* settings = nullptr;
  // The context is copied into `own` and `context` points into that copy, so the caller's context
  // is only touched when RunModal hands results back.
  std::optional<PrefsDlgContext> own;
  PrefsDlgContext* context = nullptr;
  HWND owner = nullptr;
  HWND hwnd = nullptr;
  UniqueGdiObject font;
  // ShowPrefsDlg compares this with the owner's resolution to decide whether a new layout is
  // needed.
  UINT dpi = 0;  // laid out for
  // Set while the tree or the language list is refilled, so the notifications the refill raises do
  // not switch pages or choose a language.
  bool filling = false;
  int page = 0;
  // The modal run: shown, the loop runs, its result; destroyed with its owner meanwhile.
  bool showing = false;
  // `running` is cleared to end the loop; `showing` stays true until RunModal has returned, which
  // tells WM_DESTROY not to free the state that RunModal still uses.
  bool running = false;
  bool destroyed = false;
  INT_PTR result = IDCANCEL;
  HWND balloon = nullptr;  // the balloon this dialog showed, while it may still be current

  HWND tree = nullptr, reset = nullptr, ok = nullptr, cancel = nullptr, help = nullptr;
  HTREEITEM nodes[kPageCount] = {};
  // Recording
  HWND mouseGroup = nullptr, savePath = nullptr, deltaLabel = nullptr, delta = nullptr,
       deltaUnit = nullptr, senseLabel = nullptr, senseLow = nullptr, sense = nullptr,
       senseHigh = nullptr, sensePercent = nullptr, miscGroup = nullptr, sleepLabel = nullptr,
       sleep = nullptr, sleepUnit = nullptr;
  // Playback
  HWND block = nullptr, pauseOnMouse = nullptr, pauseOnKeys = nullptr, relative = nullptr;
  // Hotkeys
  HWND recLabel = nullptr, rec = nullptr, newRecLabel = nullptr, newRec = nullptr,
       playLabel = nullptr, play = nullptr;
  // Interface
  HWND langLabel = nullptr, lang = nullptr;

  // Each page's controls in the order they were made; the tree and the buttons are on no page and
  // so are never hidden.
  std::array<std::vector<HWND>, kPageCount> pages;
  // Each page's check boxes, top to bottom (the playback and interface pages are lists of them).
  std::array<std::vector<HWND>, kPageCount> checks;
  // Per hotkey box (page order): the code last asked about and whether the system refused it.
  std::array<uint16_t, kHotkeyCount> probed{};
  // A zero code means no hotkey and is never reported as taken.
  std::array<bool, kHotkeyCount> taken{};
};

// The dialog, made once for its owner and shown again for each use.
PrefsState* g_prefs = nullptr;

bool Checked(HWND check) { return Button_GetCheck(check) == BST_CHECKED; }
void SetChecked(HWND check, bool on) { Button_SetCheck(check, on ? BST_CHECKED : BST_UNCHECKED); }

TStdSpinEdit& Spin(HWND hwnd) { return *TStdSpinEdit::From(hwnd); }
TVisualHotkeyEdit& HotkeyEdit(HWND hwnd) { return *TVisualHotkeyEdit::From(hwnd); }

std::array<HWND, kHotkeyCount> HotkeyEdits(const PrefsState& st) {
  // This order is the order of probed, taken and the conflict hints.
  return {st.rec, st.newRec, st.play};
}

// The system would give the combination to the program: it holds it already, or a trial
// registration for the dialog succeeds (and is undone at once).
bool HotkeyAvailable(const PrefsState& st, uint16_t code) {
  // A combination the program already holds would fail a trial registration, so the program's own
  // active hotkeys are asked about first.
  if (st.context->hotkeyActive && st.context->hotkeyActive(code)) return true;
  return HotkeyFree(st.hwnd, code);
}

// The warnings of the hotkey page: a box whose combination changed is asked about once; a
// combination the system refuses, or one chosen twice, shows the warning with its reason.
void UpdateHotkeyWarnings(PrefsState& st) {
  const std::array<HWND, kHotkeyCount> edits = HotkeyEdits(st);
  std::array<uint16_t, kHotkeyCount> codes{};
  for (size_t i = 0; i < edits.size(); ++i) {
    // Before the controls exist there is nothing to check.
    if (!edits[i]) return;
    codes[i] = HotkeyEdit(edits[i]).Hotkey();
    // Only a changed code is probed again, so typing in one box does not register trial hotkeys
    // for the others.
    if (codes[i] != st.probed[i]) {
      st.probed[i] = codes[i];
      st.taken[i] = codes[i] != 0 && !HotkeyAvailable(st, codes[i]);
    }
  }
  // Duplicates depend on every box, so all hints are recomputed on each call.
  const auto conflicts = FindHotkeyConflicts(codes, st.taken);
  for (size_t i = 0; i < edits.size(); ++i)
    HotkeyEdit(edits[i]).SetConflictHint(HotkeyConflictHint(st.context->texts, conflicts[i]));
}

void UpdatePercent(PrefsState& st) {
  const int position = static_cast<int>(SendMessageW(st.sense, TBM_GETPOS, 0, 0));
  SetWindowTextW(st.sensePercent, W(MouseSensePercent(position)).c_str());
}

// Which controls are usable follows the check boxes they depend on.
void UpdateEnabled(PrefsState& st) {
  // The distance and sensitivity controls concern recorded mouse paths and are usable only while
  // paths are saved.
  const bool paths = Checked(st.savePath);
  for (HWND c : {st.deltaLabel, st.delta, st.deltaUnit, st.senseLabel, st.senseLow, st.sense,
                 st.senseHigh, st.sensePercent})
    EnableWindow(c, paths);
  // Blocked keys cannot pause a playback.
  EnableWindow(st.pauseOnKeys, !Checked(st.block));
}

void ShowPage(PrefsState& st, int page) {
  // An out-of-range page falls back to the first one.
  if (page < 0 || page >= kPageCount) page = 0;
  st.page = page;
  for (int p = 0; p < kPageCount; ++p)
    for (HWND c : st.pages[static_cast<size_t>(p)]) ShowWindow(c, p == page ? SW_SHOWNA : SW_HIDE);
  // Selecting a node raises TVN_SELCHANGED, which calls ShowPage again; the comparison ends that
  // second call at once.
  if (st.nodes[page] && TreeView_GetSelection(st.tree) != st.nodes[page])
    TreeView_SelectItem(st.tree, st.nodes[page]);
}

void FillTree(PrefsState& st) {
  // Deleting and inserting nodes changes the selection; with `filling` set the handler ignores
  // those changes instead of showing page 0.
  st.filling = true;
  TreeView_DeleteAllItems(st.tree);
  for (int p = 0; p < kPageCount; ++p) {
    std::wstring text = W(WithoutAccelerator(st.context->texts.Text(kPageTags[p])));
    TVINSERTSTRUCTW ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = text.data();
    ins.item.lParam = p;
    st.nodes[p] = TreeView_InsertItem(st.tree, &ins);
  }
  // The selection is made while `filling` is still set, so no page is shown; callers call ShowPage
  // themselves.
  TreeView_SelectItem(st.tree, st.nodes[st.page]);
  st.filling = false;
}

void FillLanguages(PrefsState& st) {
  st.filling = true;
  SendMessageW(st.lang, CB_RESETCONTENT, 0, 0);
  // Entry 0 is the default language and entry n+1 is language n, so a current language with id 2
  // is entry 3.
  SendMessageW(st.lang, CB_ADDSTRING, 0,
               reinterpret_cast<LPARAM>(W(st.context->texts.Text(txt::DefaultLanguage)).c_str()));
  TFTLanguage& language = st.context->language;
  for (int i = 0; i < language.LanguageCount(); ++i)
    SendMessageW(st.lang, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(W(language.LanguageById(i)).c_str()));
  const int item =
      st.context->defaultLanguage || !language.HasLanguage() ? 0 : language.CurrentLanguage() + 1;
  SendMessageW(st.lang, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  st.filling = false;
}

// A key's value into its control, by the field's type: a check box, the sensitivity bar or a
// spin edit, a hotkey edit.
void ShowValue(PrefsState& st, const SettingKey& key, TSettings& s) {
  HWND c = GetDlgItem(st.hwnd, key.control);
  // key.field holds an accessor returning a reference into TSettings; the field's type picks the
  // control kind, and any other type is left alone.
  std::visit(
      [&](auto field) {
        const auto& value = field(s);
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>) {
          SetChecked(c, value);
        } else if constexpr (std::is_same_v<T, int32_t>) {
          // The sensitivity is stored as an interval and shown as a bar position; every other
          // int32_t field is a spin edit.
          if (c == st.sense) {
            SendMessageW(c, TBM_SETPOS, TRUE, MouseSensePosition(value));
          } else {
            Spin(c).SetPosition(value);
          }
        } else if constexpr (std::is_same_v<T, uint16_t>) {
          HotkeyEdit(c).SetHotkey(value);
        }
      },
      key.field);
}

// A control's value into its key's field.
void TakeValue(PrefsState& st, const SettingKey& key, TSettings& s) {
  HWND c = GetDlgItem(st.hwnd, key.control);
  std::visit(
      [&](auto field) {
        auto& value = field(s);
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>) {
          value = Checked(c);
        } else if constexpr (std::is_same_v<T, int32_t>) {
          // The inverse of ShowValue: the bar's position is turned back into an interval.
          value = c == st.sense
                      ? MouseSenseInterval(static_cast<int>(SendMessageW(c, TBM_GETPOS, 0, 0)))
                      : Spin(c).Position();
        } else if constexpr (std::is_same_v<T, uint16_t>) {
          value = HotkeyEdit(c).Hotkey();
        }
      },
      key.field);
}

// Fields to controls.
void LoadSettings(PrefsState& st) {
  // Keys whose control is 0 have no control in this dialog and are left as they are.
  for (const SettingKey& key : SettingKeys())
    if (key.control) ShowValue(st, key, *st.settings);
  UpdatePercent(st);
  // Relative mouse movement lives in the context rather than in the settings, so it is handled
  // separately both ways.
  SetChecked(st.relative, st.context->relativeMouseMove);
  FillLanguages(st);
  // The enabled states follow check boxes that were just set, so they come last.
  UpdateEnabled(st);
}

// Controls to fields.
void SaveSettings(PrefsState& st) {
  for (const SettingKey& key : SettingKeys())
    if (key.control) TakeValue(st, key, *st.settings);
  st.context->relativeMouseMove = Checked(st.relative);
}

// Reset puts back the defaults of the page shown only (the language stays).
void ResetPage(PrefsState& st) {
  const std::vector<HWND>& page = st.pages[static_cast<size_t>(st.page)];
  auto onPage = [&](HWND c) { return std::find(page.begin(), page.end(), c) != page.end(); };
  // A default-constructed TSettings supplies the defaults.
  TSettings defaults;
  for (const SettingKey& key : SettingKeys())
    if (key.control && key.reset == OnReset::Default && onPage(GetDlgItem(st.hwnd, key.control)))
      ShowValue(st, key, defaults);
  if (onPage(st.relative)) SetChecked(st.relative, false);
  UpdatePercent(st);
  UpdateEnabled(st);
}

void Layout(PrefsState& st, UINT dpi) {
  st.dpi = dpi;
  // The message font is made again for the new resolution and sent to every child below.
  st.font.reset(CreateMessageFont(dpi));
  HFONT font = static_cast<HFONT>(st.font.get());
  // The dialog's own controls: the composite ones pass the font on to their parts.
  for (HWND c = GetWindow(st.hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  auto s = [dpi](int v) { return ScaleForDpi(v, dpi); };
  FontMeasure measure(font);
  const int line = measure.LineHeight();
  auto textWidth = [&](HWND c) {
    return measure.Extent(WithoutAccelerator(WindowTextOf(c))).width;
  };
  const int check = CheckBoxHeight(dpi);
  const int checkExtra = CheckGlyphWidth(dpi) + s(4);
  const int margin = s(12), gap = s(6);
  // The buttons are at least s(25) high, or a line plus s(10) when the font is larger.
  const int buttonHeight = std::max(s(25), line + s(10));
  int buttonWidth = s(75);
  for (HWND b : {st.ok, st.cancel, st.help})
    buttonWidth = std::max(buttonWidth, textWidth(b) + s(16));
  const int treeWidth = s(150);
  // Pages start right of the tree: the margin, the tree's width and a gap of s(12).
  const int x0 = margin + treeWidth + s(12);
  int pageWidth = s(380);
  // Wide texts widen the page rather than being cut.
  for (const auto& checks : st.checks)
    for (HWND c : checks) pageWidth = std::max(pageWidth, textWidth(c) + checkExtra + s(24));

  // Recording page.
  const int groupInner = x0 + s(12);
  // The first row sits below the group box's caption line.
  int y = margin + line + s(6);
  PlaceChild(st.savePath, Rect::FromOriginSize({groupInner, y}, {pageWidth - s(24), check}));
  y += check + s(10);
  const int spinHeight = Spin(st.delta).PreferredHeight();
  const int spinWidth = s(70);
  auto spinRow = [&](HWND label, HWND spin, HWND unit, int rowY) {
    const int labelWidth = textWidth(label);
    const int labelY = rowY + (spinHeight - line) / 2;
    PlaceChild(label, Rect::FromOriginSize({groupInner, labelY}, {labelWidth, line}));
    // Each edit sits 6 px right of its label, its unit 6 px right of the edit.
    const int spinX = groupInner + labelWidth + gap;
    PlaceChild(spin, Rect::FromOriginSize({spinX, rowY}, {spinWidth, spinHeight}));
    PlaceChild(unit, Rect::FromOriginSize({spinX + spinWidth + gap, labelY},
                                          {textWidth(unit) + s(2), line}));
  };
  spinRow(st.deltaLabel, st.delta, st.deltaUnit, y);
  y += spinHeight + s(12);
  PlaceChild(st.senseLabel,
             Rect::FromOriginSize({groupInner, y}, {textWidth(st.senseLabel), line}));
  y += line + s(4);
  const int barHeight = s(30);
  const int lowWidth = textWidth(st.senseLow) + s(2);
  const int highWidth = textWidth(st.senseHigh) + s(2);
  const int percentWidth = measure.Extent(u"100%").width + s(4);
  // The bar takes what is left of the inner width (pageWidth less s(24)) after the two end texts,
  // the percent text, three gaps and s(4).
  const int barWidth = pageWidth - s(24) - lowWidth - highWidth - percentWidth - 3 * gap - s(4);
  const int textY = y + (barHeight - line) / 2;
  int x = groupInner;
  PlaceChild(st.senseLow, Rect::FromOriginSize({x, textY}, {lowWidth, line}));
  x += lowWidth + gap;
  PlaceChild(st.sense, Rect::FromOriginSize({x, y}, {barWidth, barHeight}));
  x += barWidth + gap;
  PlaceChild(st.senseHigh, Rect::FromOriginSize({x, textY}, {highWidth, line}));
  x += highWidth + gap;
  PlaceChild(st.sensePercent, Rect::FromOriginSize({x, textY}, {percentWidth, line}));
  y += barHeight + s(10);
  // The group box is placed last because its height is known only once its contents are.
  PlaceChild(st.mouseGroup, Rect::FromOriginSize({x0, margin}, {pageWidth, y - margin}));
  const int miscTop = y + s(8);
  y = miscTop + line + s(6);
  spinRow(st.sleepLabel, st.sleep, st.sleepUnit, y);
  y += spinHeight + s(12);
  PlaceChild(st.miscGroup, Rect::FromOriginSize({x0, miscTop}, {pageWidth, y - miscTop}));
  // pageBottom ends as the bottom of the tallest page; the tree and the buttons are sized and
  // placed from it.
  int pageBottom = y;

  // Playback page.
  y = margin;
  for (HWND c : st.checks[1]) {
    PlaceChild(c, Rect::FromOriginSize({x0, y}, {pageWidth, check}));
    y += check + s(10);
  }
  pageBottom = std::max(pageBottom, y);

  // Hotkeys page: each label above its edit.
  y = margin;
  for (auto [label, edit] : {std::pair{st.recLabel, st.rec}, std::pair{st.newRecLabel, st.newRec},
                             std::pair{st.playLabel, st.play}}) {
    PlaceChild(label, Rect::FromOriginSize({x0, y}, {pageWidth, line}));
    y += line + s(4);
    const int height = HotkeyEdit(edit).PreferredHeight();
    PlaceChild(edit, Rect::FromOriginSize({x0, y}, {pageWidth, height}));
    y += height + s(14);
  }
  pageBottom = std::max(pageBottom, y);

  // Interface page.
  y = margin;
  for (HWND c : st.checks[3]) {
    PlaceChild(c, Rect::FromOriginSize({x0, y}, {pageWidth, check}));
    y += check + s(10);
  }
  y += s(4);
  PlaceChild(st.langLabel, Rect::FromOriginSize({x0, y}, {pageWidth, line}));
  y += line + s(4);
  // The height given to a drop-down list includes its open list; the window's own height read back
  // afterwards is the closed box.
  PlaceChild(st.lang, Rect::FromOriginSize({x0, y}, {std::min(pageWidth, s(260)), s(300)}));
  RECT combo{};
  GetWindowRect(st.lang, &combo);
  y += combo.bottom - combo.top + s(10);
  pageBottom = std::max(pageBottom, y);

  const int client = x0 + pageWidth + margin;
  PlaceChild(st.tree, Rect::FromOriginSize({margin, margin}, {treeWidth, pageBottom - margin}));
  const int buttonsY = pageBottom + s(12);
  int resetWidth = std::max(buttonWidth, textWidth(st.reset) + s(16));
  PlaceChild(st.reset, Rect::FromOriginSize({margin, buttonsY}, {resetWidth, buttonHeight}));
  // Help, Cancel and OK are placed right to left from the right margin, one button width and one
  // gap apart.
  x = client - margin - buttonWidth;
  PlaceChild(st.help, Rect::FromOriginSize({x, buttonsY}, {buttonWidth, buttonHeight}));
  x -= buttonWidth + gap;
  PlaceChild(st.cancel, Rect::FromOriginSize({x, buttonsY}, {buttonWidth, buttonHeight}));
  x -= buttonWidth + gap;
  PlaceChild(st.ok, Rect::FromOriginSize({x, buttonsY}, {buttonWidth, buttonHeight}));
  SetClientSize(st.hwnd, client, buttonsY + buttonHeight + margin, dpi);
  InvalidateRect(st.hwnd, nullptr, TRUE);
}

HWND Labelled(HWND hwnd, const wchar_t* cls, DWORD style, int id, int tag, const TextSource& t,
              DWORD exStyle = 0) {
  // A positive tag supplies the text and is stored on the control so that Translate can change it
  // later; tag 0 leaves the control empty and untagged.
  HWND c = CreateChild(hwnd, cls, tag > 0 ? W(t.Text(tag)) : std::wstring(), style, id, nullptr,
                       exStyle);
  if (tag > 0) SetTag(c, tag);
  return c;
}

void CreateControls(PrefsState& st) {
  HWND h = st.hwnd;
  const TextSource& t = st.context->texts;
  // Every control below goes onto the page being made, in the order of the tab key.
  size_t page = 0;
  auto add = [&](HWND c) {
    st.pages[page].push_back(c);
    return c;
  };
  // A check box goes into both its page's list and its page's check list, which Layout uses for
  // widths and positions.
  auto check = [&](int id, int tag) {
    HWND c = add(Labelled(h, L"Button", BS_AUTOCHECKBOX | WS_TABSTOP, id, tag, t));
    st.checks[page].push_back(c);
    return c;
  };
  auto label = [&](int tag) {
    return add(Labelled(h, L"Static", SS_LEFT | SS_NOPREFIX, -1, tag, t));
  };
  auto group = [&](int tag) { return add(Labelled(h, L"Button", BS_GROUPBOX, -1, tag, t)); };
  auto spin = [&](int id, int min, int max, int def) {
    HWND c = add(TStdSpinEdit::Create(h, id, WS_VISIBLE | WS_TABSTOP));
    TStdSpinEdit& e = Spin(c);
    e.SetMax(max);
    e.SetMin(min);
    e.SetDefaultValue(def);
    e.SetPosition(def);
    return c;
  };
  auto hotkey = [&](int id) {
    return add(TVisualHotkeyEdit::Create(h, id, WS_VISIBLE | WS_TABSTOP));
  };

  st.tree = CreateChild(
      h, WC_TREEVIEWW, L"",
      WS_TABSTOP | WS_BORDER | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | TVS_FULLROWSELECT,
      kPrefsTree, nullptr, WS_EX_CLIENTEDGE);
  SetTag(st.tree, kPageTags[0]);

  // A default RecordingOptions supplies the spin edits' starting values and their default values.
  const RecordingOptions defaults;
  page = 0;
  st.mouseGroup = group(txt::MouseGroup);
  st.savePath = check(kPrefsSavePath, txt::SaveMousePaths);
  st.deltaLabel = label(txt::MinMouseDeltaLabel);
  st.delta = spin(kPrefsMinDelta, 1, 500, defaults.MouseMoveDelta);
  st.deltaUnit = label(txt::PixelsUnit);
  st.senseLabel = label(txt::MouseSensitivityLabel);
  st.senseLow = label(txt::SensitivityLow);
  st.sense = add(CreateChild(h, TRACKBAR_CLASSW, L"", WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS,
                             kPrefsMouseSense, nullptr));
  // The bar runs from 1 to kMouseSenseMax, with a tick at every fourth position.
  SendMessageW(st.sense, TBM_SETRANGE, TRUE, MAKELPARAM(1, kMouseSenseMax));
  SendMessageW(st.sense, TBM_SETTICFREQ, 4, 0);
  st.senseHigh = label(txt::SensitivityHigh);
  // Untagged, so translation leaves it alone; UpdatePercent writes its text.
  st.sensePercent = add(Labelled(h, L"Static", SS_LEFT, kPrefsMouseSenseLabel, 0, t));
  st.miscGroup = group(txt::MiscGroup);
  st.sleepLabel = label(txt::MinSleepIntervalLabel);
  st.sleep = spin(kPrefsMinSleep, 100, 5000, defaults.MinSleepInterval);
  st.sleepUnit = label(txt::MinSleepIntervalUnit);

  page = 1;
  st.block = check(kPrefsBlock, txt::BlockKeys);
  st.pauseOnMouse = check(kPrefsPauseOnMouse, txt::PauseOnMouseMove);
  st.pauseOnKeys = check(kPrefsPauseOnKeys, txt::PauseOnKeys);
  // Controls not kept in PrefsState are reached only by their id, through SettingKeys.
  check(kPrefsRestoreMouse, txt::RestoreMousePosition);
  check(kPrefsFixSize, txt::FixTargetWindow);
  st.relative = check(kPrefsRelative, txt::RelativeMousePositioning);

  page = 2;
  st.recLabel = label(txt::RecordHotkeyLabel);
  st.rec = hotkey(kPrefsRecHotkey);
  st.newRecLabel = label(txt::NewRecordingHotkeyLabel);
  st.newRec = hotkey(kPrefsNewRecHotkey);
  st.playLabel = label(txt::PlayHotkeyLabel);
  st.play = hotkey(kPrefsPlayHotkey);

  page = 3;
  check(kPrefsShowDelDlg, txt::ShowDeleteConfirmation);
  check(kPrefsStartMin, txt::StartMinimized);
  check(kPrefsMinOnRec, txt::MinimizeOnRecord);
  check(kPrefsHints, txt::ShowBubbleHints);
  st.langLabel = label(txt::LanguageLabel);
  st.lang = add(CreateChild(h, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                            kPrefsLanguage, nullptr));

  // The buttons are not added to a page, so they stay visible whichever page is shown.
  st.reset = Labelled(h, L"Button", BS_PUSHBUTTON | WS_TABSTOP, kPrefsReset, txt::ResetSettings, t);
  st.ok = Labelled(h, L"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, txt::ButtonOk, t);
  st.cancel = Labelled(h, L"Button", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, txt::ButtonCancel, t);
  st.help = CreateHelpButton(h, kPrefsHelp, W(t.Text(txt::ButtonHelp)), kHelpKeyword);
  SetTag(st.help, txt::ButtonHelp);
}

// Every tagged control and the hotkey boxes' key names in the current language.
void TranslateTexts(PrefsState& st) {
  Translate(st.context->language, st.hwnd);
  for (HWND h : {st.rec, st.newRec, st.play}) HotkeyEdit(h).Translate();
  // The warnings are texts in the current language, so they are built again.
  UpdateHotkeyWarnings(st);
}

void Retranslate(PrefsState& st) {
  // The texts of the new language: the tree's nodes, the list's first entry, every tagged
  // control, then the layout for the new text widths.
  FillTree(st);
  // The selection is read before FillLanguages rebuilds the list; entry 0 means the default
  // language was chosen.
  const int item = static_cast<int>(SendMessageW(st.lang, CB_GETCURSEL, 0, 0));
  st.context->defaultLanguage = item == 0;
  FillLanguages(st);
  TranslateTexts(st);
  // The layout comes after the texts because widths are measured from them.
  Layout(st, DpiForWindow(st.hwnd));
  ShowPage(st, st.page);
}

HWND BalloonControl(PrefsState& st, int balloon) {
  switch (balloon) {
    // Balloons 0 and 1 are on the playback page and balloon 2 on the hotkeys page, as in
    // PrefsPageFor.
    case 0: return st.pauseOnKeys;
    case 1: return st.pauseOnMouse;
    case 2: return st.rec;
    default: return nullptr;
  }
}

void HideBalloon(PrefsState& st) {
  // The bubble is shared; it is closed only while it is still the one this dialog opened.
  if (st.balloon && CurrentBubbleHelp() == st.balloon) CloseBubbleHelp();
  st.balloon = nullptr;
}

// Shows the prepared balloon at its control (when it and its page are visible); the request is
// then done.
void ShowBalloon(PrefsState& st) {
  const int balloon = st.context->balloon;
  // The request is used up before any check, so a balloon for a hidden control is dropped and not
  // retried.
  st.context->balloon = -1;
  HWND control = BalloonControl(st, balloon);
  HideBalloon(st);
  if (!control || !IsWindowVisible(control) || !IsWindowVisible(GetParent(control))) return;
  ShowBubbleHelpFor(control, st.context->texts.Text(balloon == 2 ? txt::RecordHotkeyHint
                                                                 : txt::PauseOnInputHint));
  st.balloon = CurrentBubbleHelp();
}

// Ends the modal run with this result; the dialog waits hidden for the next one.
void Close(PrefsState& st, INT_PTR result) {
  // Clearing `running` ends RunModal's loop after the current message; the window itself is kept.
  st.result = result;
  st.running = false;
  KillTimer(st.hwnd, kBubbleTimer);
  HideBalloon(st);
}

INT_PTR CALLBACK PrefsDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // DWLP_USER is 0 before WM_INITDIALOG and after WM_DESTROY, hence the checks of `st` below.
  auto* st = reinterpret_cast<PrefsState*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      // The controls, placed for the owner's resolution; every showing fills them.
      st = reinterpret_cast<PrefsState*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      st->hwnd = hwnd;
      SetWindowTextW(hwnd, W(st->context->texts.Text(txt::SettingsCaption)).c_str());
      SetTag(hwnd, txt::SettingsCaption);
      CreateControls(*st);
      // The dialog is not yet on screen, so the owner's resolution is used.
      Layout(*st, DpiForWindow(st->owner ? st->owner : hwnd));
      // FALSE leaves the focus alone; RunModal gives it to the tree.
      return FALSE;
    }
    case WM_TIMER:
      if (!st) break;
      // The timers are one-shot: each is killed before being handled.
      KillTimer(hwnd, wParam);
      if (wParam == kBubbleTimer) ShowBalloon(*st);
      return TRUE;
    case WM_MOVE:
      // The balloon would point at where the control was.
      if (st) HideBalloon(*st);
      break;
    case WM_DPICHANGED: {
      if (!st) break;
      // Layout has already set the client size for the new resolution, so only the position of the
      // suggested rectangle is taken.
      Layout(*st, HIWORD(wParam));
      auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_HELP: ApplicationHelp(kHelpKeyword); return TRUE;
    case WM_HSCROLL:
      // The bar reports its moves to the dialog as WM_HSCROLL, which updates the percent text
      // while dragging.
      if (st && reinterpret_cast<HWND>(lParam) == st->sense) UpdatePercent(*st);
      return TRUE;
    case WM_NOTIFY: {
      if (!st) break;
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->hwndFrom == st->tree) {
        if (hdr->code == TVN_SELCHANGEDW && !st->filling) {
          auto* tv = reinterpret_cast<NMTREEVIEWW*>(lParam);
          int page = 0;
          // The page is found by its node; an unknown node selects page 0.
          for (int p = 0; p < kPageCount; ++p)
            if (st->nodes[p] == tv->itemNew.hItem) page = p;
          ShowPage(*st, page);
        }
        // Nodes cannot be collapsed.
        if (hdr->code == TVN_ITEMEXPANDINGW) {
          // A dialog procedure's own return value only means handled; the TRUE that stops the
          // collapse must go through DWLP_MSGRESULT.
          SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
          return TRUE;
        }
      }
      break;
    }
    case WM_COMMAND: {
      if (!st) break;
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (HelpButtonClicked(reinterpret_cast<HWND>(lParam))) return TRUE;
      switch (id) {
        case IDOK:
          // Outside a run nothing is written to the settings.
          if (!st->running) return TRUE;
          SaveSettings(*st);
          Close(*st, IDOK);
          return TRUE;
        case IDCANCEL: Close(*st, IDCANCEL); return TRUE;
        case kPrefsReset: ResetPage(*st); return TRUE;
        case kPrefsSavePath:
        case kPrefsBlock: UpdateEnabled(*st); return TRUE;
        case kPrefsRecHotkey:
        case kPrefsNewRecHotkey:
        case kPrefsPlayHotkey:
          if (code == EN_CHANGE) UpdateHotkeyWarnings(*st);
          return TRUE;
        case kPrefsLanguage:
          // Changes made while FillLanguages refills the list are ignored.
          if (code == CBN_SELCHANGE && !st->filling) {
            const int item = static_cast<int>(SendMessageW(st->lang, CB_GETCURSEL, 0, 0));
            // The index goes out unchanged: 0 for the default language, n+1 for language n.
            if (item >= 0 && st->context->onLanguageChosen) st->context->onLanguageChosen(item);
            Retranslate(*st);
          }
          return TRUE;
        default: break;
      }
      break;
    }
    case WM_DESTROY:
      // Gone with its owner, perhaps while it runs: the run ends and frees the state.
      if (!st) break;
      HideBalloon(*st);
      if (g_prefs == st) g_prefs = nullptr;
      SetWindowLongPtrW(hwnd, DWLP_USER, 0);
      st->destroyed = true;
      st->running = false;
      // During a run RunModal still uses the state and frees it once its loop ends.
      if (!st->showing) delete st;
      break;
    default: break;
  }
  return FALSE;
}

// Shown modally, as a dialog box runs: the owner disabled while it shows, the dialog's keys
// handled by the dialog manager, a quit message passed on once it is hidden again.
INT_PTR RunModal(PrefsState& st, PrefsDlgContext& caller) {
  HWND owner = st.owner;
  // The owner is re-enabled at the end only if this run disabled it.
  const bool ownerEnabled = owner && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  st.result = IDCANCEL;
  st.running = true;
  st.showing = true;
  ShowWindow(st.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(st.hwnd);
  SetFocus(st.tree);
  // The prepared balloon comes once the dialog is up.
  if (st.context->balloon >= 0) SetTimer(st.hwnd, kBubbleTimer, kBubbleDelayMs, nullptr);
  std::optional<int> quit;
  MSG msg;
  while (st.running) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW returns 0 for WM_QUIT: its exit code is kept and posted again after the run so
    // the outer loop still ends; -1, an error, also ends the loop.
    if (got == 0) quit = static_cast<int>(msg.wParam);
    if (got <= 0) break;
    // The dialog manager handles Tab, Enter and Escape, which turn into IDOK and IDCANCEL
    // commands.
    if (!IsDialogMessageW(st.hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // A dialog destroyed during the run always counts as cancelled.
  const INT_PTR result = st.destroyed ? IDCANCEL : st.result;
  st.showing = false;
  st.running = false;
  // What the run changed in its copy of the context.
  caller.relativeMouseMove = st.context->relativeMouseMove;
  caller.defaultLanguage = st.context->defaultLanguage;
  caller.balloon = st.context->balloon;
  // The owner may have been destroyed during the run.
  if (ownerEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (st.destroyed) {
    delete &st;
  } else {
    // The foreground goes back to the owner before hiding, so activation does not pass to another
    // program.
    if (GetActiveWindow() == st.hwnd && owner) SetForegroundWindow(owner);
    SetWindowPos(st.hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
  if (quit) PostQuitMessage(*quit);
  return result;
}

}  // namespace

void CreatePrefsDlg(HWND owner, const PrefsDlgContext& context) {
  // The same owner keeps its dialog. For another owner a hidden dialog is destroyed, and its
  // WM_DESTROY clears g_prefs, while a showing one stays and nothing new is made.
  if (g_prefs && g_prefs->owner == owner) return;
  if (g_prefs && !g_prefs->showing) DestroyWindow(g_prefs->hwnd);
  if (g_prefs) return;
  auto* st = new PrefsState;
  st->owner = owner;
  st->own.emplace(context);
  st->context = &*st->own;
  if (!CreateEmptyDialog(owner, PrefsDlgProc, reinterpret_cast<LPARAM>(st))) {
    // The state is freed here because WM_DESTROY never ran for it; g_prefs stays null.
    delete st;
    return;
  }
  g_prefs = st;
}

bool ShowPrefsDlg(HWND owner, TSettings& settings, PrefsDlgContext& context) {
  if (g_prefs && g_prefs->showing) {
    // A second request while the dialog shows only brings it forward and counts as not confirmed.
    SetForegroundWindow(g_prefs->hwnd);
    return false;
  }
  CreatePrefsDlg(owner, context);
  if (!g_prefs) return false;
  PrefsState& st = *g_prefs;
  st.settings = &settings;
  st.own.emplace(context);
  st.context = &*st.own;
  // The language may have changed since the dialog was last shown, and the resolution with the
  // owner's monitor.
  const UINT dpi = DpiForWindow(owner ? owner : st.hwnd);
  // The caption is compared with its text in the current language to tell whether the language has
  // changed.
  const bool otherLanguage = WindowTextOf(st.hwnd) != context.texts.Text(txt::SettingsCaption);
  if (otherLanguage) TranslateTexts(st);
  if (otherLanguage || dpi != st.dpi) Layout(st, dpi);
  // A balloon's page wins over the requested page; when neither gives a valid page, the first one
  // is shown.
  st.page = PrefsPageFor(context.balloon, context.page);
  if (st.page < 0) st.page = 0;
  FillTree(st);
  LoadSettings(st);
  // Every combination is asked about again: another program may have taken or let go of one.
  st.probed = {};
  UpdateHotkeyWarnings(st);
  ShowPage(st, st.page);
  CenterOnOwner(st.hwnd, owner);
  // True only when the run ended with OK.
  return RunModal(st, context) == IDOK;
}

bool PrefsDlgMade() { return g_prefs != nullptr; }

HWND PrefsDlgWindow() { return g_prefs && g_prefs->showing ? g_prefs->hwnd : nullptr; }

// PrefsPageFor(2, 0) is 2 and PrefsPageFor(-1, 5) is -1.
int PrefsPageFor(int balloon, int page) {
  switch (balloon) {
    case 0:
    case 1: return 1;
    case 2: return 2;
    default: return page >= 0 && page < kPageCount ? page : -1;
  }
}

void ShowPrefsBalloon(int balloon) {
  HWND dialog = PrefsDlgWindow();
  if (!dialog) return;
  PrefsState* st = g_prefs;
  SetForegroundWindow(dialog);
  // On a dialog already showing, the balloon comes at once, after its page is switched to, without
  // the delay timer.
  st->context->balloon = balloon;
  const int page = PrefsPageFor(balloon, -1);
  if (page >= 0) ShowPage(*st, page);
  ShowBalloon(*st);
}

HWND PrefsBalloonWindow() {
  if (!PrefsDlgWindow()) return nullptr;
  PrefsState* st = g_prefs;
  // The balloon is reported only while it is still the current bubble.
  return st->balloon == CurrentBubbleHelp() ? st->balloon : nullptr;
}

}  // namespace tv
