/*
 * Keeps the current text source in one pointer that falls back to the designed English.
 */
#include "i18n/ui_texts.h"

#include "i18n/default_texts.h"

namespace tv {

namespace {
const DefaultTextSource kDesigned;
const TextSource* gSource = &kDesigned;
}  // namespace

const TextSource& UiTexts() { return *gSource; }

void SetUiTexts(const TextSource* source) { gSource = source ? source : &kDesigned; }

}  // namespace tv
