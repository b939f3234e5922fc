#pragma once
// The program's UI texts in the current language, for code that shows words: UiTexts() is
// the designed English until the Win32 layer connects the language library.
#include "platform/text_source.h"

namespace tv {

const TextSource& UiTexts();
// Replaces the source (not owned; null restores the designed English).
void SetUiTexts(const TextSource* source);

}  // namespace tv
