#pragma once
// The conventions inside a UI text: "#13" line breaks, the "{HINT}" caption/hint separator,
// "%appname%"/"%appver%" replacements, "&" accelerator markers, and the language list that
// string 0 of the language library holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Every text is read into a buffer of 1025 characters: longer texts are cut to 1024.
inline constexpr size_t kMaxUiTextLength = 1024;
inline constexpr std::u16string_view kHintMarker = u"{HINT}";

// Expands "#13" to a carriage return ("##13" stays the literal "#13"), then replaces
// "%appname%" and "%appver%".
std::u16string ProcessText(std::u16string_view text, std::u16string_view appName = {},
                           std::u16string_view appVersion = {});

// The text before "{HINT}" (the whole text when there is no marker).
std::u16string_view CaptionPart(std::u16string_view text);

struct HintReference {
  bool hasMarker = false;
  std::optional<int32_t> number;  // the text number after the marker, if it is a whole number
};
HintReference FindHintReference(std::u16string_view text);

// Drops accelerator markers, scanning from the end: a single "&" is deleted, "&&" becomes "&".
std::u16string RemoveAccelerators(std::u16string_view text);

struct LanguageEntry {
  std::u16string name;
  int32_t offset = 0;       // first string of the language's block
  int32_t number = 9;       // primary language identifier
  bool offsetValid = true;  // false: the offset was not a whole number and reads as 0
};

// Parses "name|offset:number;" entries. An entry is taken while the rest of the list still holds
// a "|", a ":" and a ";"; a last entry without its ";" is ignored.
std::vector<LanguageEntry> ParseLanguageList(std::u16string_view list);

}  // namespace tv
