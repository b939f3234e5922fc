#pragma once
// The options the recorder and the player read, with the defaults a new user gets. They are
// settings of the program: the settings file fills them in once it is read, the settings
// dialog changes them; until then (and for a missing key) these values hold.
#include <cstdint>

namespace tv {

struct RecordingOptions {
  // Section Recording.
  int32_t MinSleepInterval = 500;   // ms: shorter pauses are not recorded as sleeps
  int32_t MouseMoveInterval = 200;  // ms: a move this much later is kept whatever its distance
  int32_t MouseMoveDelta = 5;       // px: a move farther than this is kept whatever its time
  bool MouseUpDownSleep = true;     // a long press becomes press, sleep, release (else a click)
  bool CountSameActions = false;    // equal neighbours add up their counts (wheel turns, clicks)
  bool CleanUp = true;              // trim the recorded block when recording stops
  // Section UI.
  bool MinimizeOnRecord = false;
  bool ShowBubbleHints = true;
};

// Section Playback.
struct PlayerOptions {
  bool PauseOnMouse = true;     // many user mouse moves stop the playback
  bool PauseOnKeys = true;      // a user mouse button or wheel stops the playback
  bool BlockInput = false;      // hold back the user's keyboard and mouse buttons
  bool RestoreMousePos = true;  // put the pointer back where it was when playback started
  bool FixWindowRect = true;    // put focused windows back to their recorded place and size
};

}  // namespace tv
