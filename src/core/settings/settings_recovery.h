#pragma once
// A settings file that no XML parser takes (cut short by a crash, bytes overwritten) still holds
// settings the user chose. They are read as far as the file is whole, and the rejected bytes are
// kept beside it, so that the next save loses nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "settings/xml_config_file.h"

namespace tv {

// The elements of a damaged XML file as far as they are whole, as a well-formed XML text (one
// document element, the first of the file). Elements the damage left open are closed; an element
// whose end was lost keeps the elements inside it, but a value whose end was lost is dropped
// rather than read cut short. UTF-8 and UTF-16 (with a byte-order mark) are read. Empty when no
// element is left.
std::u16string RecoverXmlText(const std::vector<uint8_t>& bytes);

inline constexpr char16_t kDamagedSuffix[] = u".damaged";

// For a file that failed to parse: takes what can still be read into `file`'s document (the
// `header` document when nothing usable is left) and writes the rejected bytes to
// "<file>.damaged", replacing an earlier copy. Returns the name of that copy; nothing when the
// file was not damaged or the copy could not be written (what was read is taken all the same).
std::optional<std::u16string> RecoverDamagedSettings(TXMLConfigFile& file, FileSystem& fs,
                                                     const std::u16string& header);

}  // namespace tv
