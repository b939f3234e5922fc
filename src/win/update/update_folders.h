#pragma once
// Where the program keeps a downloaded setup, and how the main window reaches the helper.
#include <string>

namespace tv {

// The temp folder of the normal mode ("<long TEMP>\TavolixTemp\"; empty when TEMP is not set)
// or, with `portable`, "<program folder>TavolixTemp\".
std::u16string UpdateTempFolder(bool portable);
// The long form of the TEMP variable, without a trailing backslash; empty when it is not set.
std::u16string LongTempFolder();

}  // namespace tv
