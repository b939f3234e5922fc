#pragma once
// Tells an outside program that a playback ran to its end, through the named event it created.
#include <windows.h>

namespace tv {

inline constexpr wchar_t kCompletionEventName[] = L"Global\\TVErrEvent";

// Sets the event when another program created it; true when it was set. The program never
// creates the event itself: nobody would be waiting for it, and a named object of ours that
// everyone may open and set would be a needless door.
bool SignalCompletionEvent(const wchar_t* name = kCompletionEventName);

}  // namespace tv
