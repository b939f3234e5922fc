/*
 * Converts each kind of settings value to and from its text in the settings file. Writers produce
 * one fixed form, such as comma decimals and two hex characters per byte. Readers accept a little
 * more: floats with either separator and surrounding blanks, and hex digits of either case. A
 * failed read gives nothing instead of throwing, or for hex the bytes read so far, so the caller
 * keeps its default.
 */
#include "settings/config_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "util/text.h"

namespace tv {

// Only the space character is dropped; tabs and other blanks stay in the name.
std::u16string ConfigElementName(std::u16string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (char16_t c : name)
    if (c != u' ') out += c;
  return out;
}

std::u16string ConfigBoolText(bool value) { return value ? u"1" : u"0"; }

std::optional<bool> ParseConfigBool(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  // Every non-empty text except exactly "0" is true, so "false" or "00" also read as true.
  return text != u"0";
}

std::u16string ConfigIntegerText(int64_t value) { return ToU16(std::to_string(value)); }

std::optional<int32_t> ParseConfigInteger(std::u16string_view text) {
  // The leading '+' is refused before ParseInt32 sees the text, so "+5" gives nothing.
  if (!text.empty() && text[0] == u'+') return std::nullopt;
  return ParseInt32(text);
}

std::u16string ConfigFloatText(double value) {
  if (std::isnan(value)) return u"NAN";
  if (std::isinf(value)) return value < 0 ? u"-INF" : u"INF";
  if (value == 0) return u"0";
  // 15 significant digits: d.dddddddddddddde±x (the exponent may have two or three digits).
  char buffer[64];
  // Scientific form with 14 digits after the point gives the 15 significant digits: 46000.25
  // becomes "4.60002500000000e+04".
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  std::string s = buffer;
  std::string sign;
  // The sign is set aside so that digit collection and the exponent search work on the unsigned
  // text.
  if (!s.empty() && s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  const size_t e = s.find_first_of("eE");
  if (e == std::string::npos) return ToU16(buffer);
  const int exponent = std::atoi(s.c_str() + e + 1);
  // Collects the mantissa's digits without its point, then drops trailing zeros while keeping at
  // least one: "4.60002500000000" becomes "4600025".
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') digits += s[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = sign;
  // An exponent of 15 or more, or below -5, keeps scientific form: 1.5e20 gives digits "15" and
  // exponent 20, so "1,5E20"; 0.000001 gives "1E-6".
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) {
      out += ',';
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    // Small fractions get -exponent-1 zeros after "0,": 0.005 has exponent -3, so "0," + "00" +
    // "5" gives "0,005".
    out += "0," + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    // whole counts the digits before the comma. 46000.25 has exponent 4, so whole is 5 and
    // "4600025" splits into "46000,25". 1200 has digits "12", padded with two zeros to "1200".
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + "," + digits.substr(whole);
    }
  }
  return ToU16(out);
}

namespace {

// Accepts only an optional sign, digits with at most one separator, and an optional exponent with
// its own sign. Any other character, such as a thousands separator, a second separator or "INF",
// fails the whole text.
std::optional<double> ParseWithSeparator(std::u16string_view text, char16_t separator) {
  // Builds the ASCII form "[-]digits[.digits][e[-]digits]" and lets from_chars convert it.
  std::string ascii;
  size_t i = 0;
  auto digitsFrom = [&](std::string& out) {
    size_t n = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
      out += static_cast<char>(text[i++]);
      ++n;
    }
    return n;
  };
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') ascii += '-';
    ++i;
  }
  size_t mantissaDigits = digitsFrom(ascii);
  if (i < text.size() && text[i] == separator) {
    ++i;
    ascii += '.';
    mantissaDigits += digitsFrom(ascii);
  }
  // At least one mantissa digit is required: ",5" and "5," pass, but a lone sign or separator does
  // not.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    ascii += 'e';
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
      if (text[i] == u'-') ascii += '-';
      ++i;
    }
    if (digitsFrom(ascii) == 0) return std::nullopt;
  }
  // Trailing characters after the number fail the text instead of being ignored.
  if (i != text.size()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // A value from_chars cannot hold, such as "1e999", gives an error or a non-finite result, and
  // either gives nothing.
  if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<double> ParseConfigFloat(std::u16string_view text, char16_t userDecimalSeparator) {
  text = TrimBlanks(text);
  // With '.' as the user's separator, "1,5" fails the first try at the ',' and succeeds on the
  // second as 1.5.
  if (auto v = ParseWithSeparator(text, userDecimalSeparator)) return v;
  return ParseWithSeparator(text, userDecimalSeparator == u'.' ? u',' : u'.');
}

double DateTimeFromCivil(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  // Days from 1970-01-01 by the proleptic Gregorian calendar; 1899-12-30 is day -25569.
  const int y = year - (month <= 2 ? 1 : 0);
  // Treating January and February as the end of the previous year puts the leap day last in each
  // year. Tracing 1970-01-01 gives days 0, so the result is 25569.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
  const double fraction =
      (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
  // The time of day is milliseconds over a whole day: 12:00 adds 0.5.
  return static_cast<double>(days + 25569) + fraction;
}

std::u16string ConfigHexText(const std::vector<uint8_t>& bytes) {
  std::u16string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += HexDigit(b >> 4);
    out += HexDigit(b);
  }
  return out;
}

std::vector<uint8_t> ParseConfigHex(std::u16string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 2);
  // Only whole pairs are read, so an odd final character is ignored. The first pair with a
  // character HexDigitValue rejects ends the read and keeps the bytes before it: "0AZZ10" gives
  // one byte.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = HexDigitValue(text[i]);
    int lo = HexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

}  // namespace tv
