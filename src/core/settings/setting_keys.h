#pragma once
// Every key of the settings file, described once: its section and name, the field of TSettings
// that holds it (the field's type is the key's type, its initial value the key's default), how
// it is stored, and the settings dialog's control that shows it. Reading and writing the file,
// filling the dialog, taking its values back and the dialog's Reset are loops over this table.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "settings/program_settings.h"

namespace tv {

// The field a key fills, by its type: a text; a list of files (stored joined with "|"); a
// boolean; an integer; a hotkey code (16 bits: any other stored number is none); an integer or
// a date and time, each written only when known.
using SettingField =
    std::variant<std::u16string& (*)(TSettings&), std::vector<std::u16string>& (*)(TSettings&),
                 bool& (*)(TSettings&), int32_t& (*)(TSettings&), uint16_t& (*)(TSettings&),
                 std::optional<int32_t>& (*)(TSettings&), std::optional<double>& (*)(TSettings&)>;

// The field at the end of a path of members:
//   Field<&TSettings::playback, &PlayerOptions::BlockInput>
// clang-format off
template <auto... Path>
inline constexpr auto Field = +[](TSettings& s) -> auto& { return (s .* ... .* Path); };
// clang-format on

enum class KeyStore : uint8_t {
  Always,
  ReadOnly,   // read, never written
  WriteOnly,  // written, never read
  WhenAsked,  // read; written only when the caller asks
};

// What the settings dialog's Reset does to the key's control.
enum class OnReset : uint8_t { Default, Kept };

struct SettingKey {
  const char16_t* section;
  const char16_t* name;
  SettingField field;
  // The settings dialog's control (PrefsDlgId) that shows it, by the field's type: a check box,
  // a spin edit (the sensitivity bar for the move interval) or a hotkey edit; 0: not shown.
  int control = 0;
  KeyStore store = KeyStore::Always;
  OnReset reset = OnReset::Default;
};

// In the order the file holds them.
std::span<const SettingKey> SettingKeys();

}  // namespace tv
