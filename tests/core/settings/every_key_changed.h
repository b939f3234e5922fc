#pragma once
// Settings that differ from the defaults in every key.
#include "settings/program_settings.h"

namespace tv::testing {

// A value other than the default in every key.
inline TSettings EveryKeyChanged() {
  TSettings s;
  s.LastDocument = u"C:\\m\\a.tvx";
  s.RecentFiles = {u"C:\\m\\b.tvx", u"D:\\c & d.tvx"};
  s.StayOnTop = s.StartMinimized = s.recording.MinimizeOnRecord = s.ShowComments = true;
  s.recording.ShowBubbleHints = s.ShowDelDlg = false;
  s.Language = 3;
  s.Maximized = true;
  s.Left = -1500;
  s.Top = 20;
  s.Width = 900;
  s.Height = 700;
  s.recording.MinSleepInterval = 800;
  s.recording.MouseMoveInterval = 150;
  s.recording.MouseMoveDelta = 12;
  s.recording.MouseUpDownSleep = s.recording.CleanUp = false;
  s.recording.CountSameActions = true;
  s.CharsAsText = s.NoModifierDownCount = s.DefaultSaveMousePath = false;
  s.playback = {false, false, true, false, false};
  s.RecHotkey = 0x0C52;
  s.NewRecHotkey = 0x1274;
  s.PlayHotkey = 0x0850;
  s.CheckUpdates = false;
  s.NextUpdate = 46000.25;
  return s;
}

}  // namespace tv::testing
