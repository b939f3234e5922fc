#pragma once
// The settings dialog's control ids: its own, the ones the table of setting keys binds to, and
// what tests and helpers drive it by.

namespace tv {

// Control ids, for the dialog's own use and for tests.
enum PrefsDlgId : int {
  kPrefsTree = 100,
  kPrefsReset = 101,
  kPrefsHelp = 102,
  kPrefsSavePath = 110,
  kPrefsMinDelta,
  kPrefsMouseSense,
  kPrefsMouseSenseLabel,
  kPrefsMinSleep,
  kPrefsBlock = 120,
  kPrefsPauseOnMouse,
  kPrefsPauseOnKeys,
  kPrefsRestoreMouse,
  kPrefsFixSize,
  kPrefsRelative,
  kPrefsRecHotkey = 130,
  kPrefsNewRecHotkey,
  kPrefsPlayHotkey,
  kPrefsShowDelDlg = 140,
  kPrefsStartMin,
  kPrefsMinOnRec,
  kPrefsHints,
  kPrefsLanguage,
};

}  // namespace tv
