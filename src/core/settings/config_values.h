#pragma once
// How values of the settings file are written as text and read back: names without spaces,
// booleans as "1"/"0", decimal integers, floats with a comma whatever the user's locale,
// dates as days since 30 December 1899, byte streams as hexadecimal. Reads never throw: a
// text that does not convert gives nothing and the caller takes its default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Section and value names become element names without their spaces ("Main Window" is
// "MainWindow").
std::u16string ConfigElementName(std::u16string_view name);

std::u16string ConfigBoolText(bool value);
// Any text other than "0" is true; an empty text (an element without a value) is nothing.
std::optional<bool> ParseConfigBool(std::u16string_view text);

std::u16string ConfigIntegerText(int64_t value);
// Decimal with an optional leading minus, within 32 bits; anything else is nothing.
std::optional<int32_t> ParseConfigInteger(std::u16string_view text);

// The general format with up to 15 significant digits and a comma as decimal separator:
// 46000.25 gives "46000,25", 1.5e20 gives "1,5E20", 0.000001 gives "1E-6".
std::u16string ConfigFloatText(double value);
// First with the user's decimal separator, then with the other of '.' and ','. Blanks around
// the number are allowed; no thousands separators, no infinities or NaN.
std::optional<double> ParseConfigFloat(std::u16string_view text, char16_t userDecimalSeparator);

// A point in time as days since 1899-12-30 00:00, the fraction being the time of day.
double DateTimeFromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int millisecond = 0);

// Upper-case hexadecimal, two characters per byte.
std::u16string ConfigHexText(const std::vector<uint8_t>& bytes);
// Pairs of hexadecimal digits (either case) up to the first character that is not one.
std::vector<uint8_t> ParseConfigHex(std::u16string_view text);

}  // namespace tv
