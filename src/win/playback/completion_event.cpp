/*
 * Opens the named event only in order to set it, and returns false when the event is absent or
 * setting it fails.
 */
#include "win/playback/completion_event.h"

#include "win/common/handles.h"

namespace tv {

bool SignalCompletionEvent(const wchar_t* name) {
  UniqueKernelHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, name));
  return event && SetEvent(event.get());
}

}  // namespace tv
