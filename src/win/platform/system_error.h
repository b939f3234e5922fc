#pragma once
// The system's own text for an error code, in the user's language ("Access is denied.").
#include <windows.h>

#include <string>

namespace tv {

std::u16string SystemErrorText(DWORD error);

}  // namespace tv
