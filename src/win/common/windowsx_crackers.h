#pragma once
// The message helpers of <windowsx.h> (GET_X_LPARAM and the like) without its macros that take
// common names: IsMinimized and IsMaximized would rename the Desktop seam's members in every
// file compiled after it in the same batch.
#include <windows.h>
#include <windowsx.h>

#undef IsMinimized
#undef IsMaximized
