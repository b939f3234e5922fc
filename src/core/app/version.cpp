/*
 * Converts version texts to the padded integer form and back, builds a text from file-version
 * words, and reads the program's version and the required hook library's version from build
 * constants.
 */
#include "app/version.h"

#include <charconv>

#include "build_version.h"

namespace tv {

int32_t VersionNumberFromText(std::string_view text) {
  std::string digits(text);
  // Right to left: each dot disappears and the group after it is padded to a multiple of three.
  for (size_t pos = digits.rfind('.'); pos != std::string::npos;
       pos = pos == 0 ? std::string::npos : digits.rfind('.', pos - 1)) {
    size_t groupStart = pos + 1;
    size_t groupEnd = digits.find('.', groupStart);
    if (groupEnd == std::string::npos) groupEnd = digits.size();
    size_t len = groupEnd - groupStart;
    // Each group reaches to the string's end, since the dots to its right are already gone.
    // "1.0.26" becomes "1.00026", then "1000026". An empty group, as in "1.", becomes "000".
    size_t padded = len == 0 ? 3 : (len + 2) / 3 * 3;
    digits.replace(pos, 1, std::string(padded - len, '0'));
  }
  if (digits.empty()) return 0;
  int32_t value = 0;
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  if (*first == '+') ++first;  // a sign is what an integer reader accepts
  auto [ptr, ec] = std::from_chars(first, last, value);
  // Text that overflows int32 or still holds a non-digit gives 0.
  if (ec != std::errc() || ptr != last) return 0;
  return value;
}

std::string VersionTextFromNumber(int64_t number) {
  bool negative = number < 0;
  // Negating number + 1 first avoids overflow for the lowest int64 value.
  uint64_t n = negative ? static_cast<uint64_t>(-(number + 1)) + 1 : static_cast<uint64_t>(number);
  std::string out;
  do {
    std::string group = std::to_string(n % 1000);
    n /= 1000;
    // Groups are not zero-padded: 1000031 splits into 31, 0 and 1, and reads "1.0.31".
    out = out.empty() ? group : group + "." + out;
  } while (n > 0);
  return negative ? "-" + out : out;
}

std::string FileVersionText(uint32_t ms, uint32_t ls) {
  return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFF) + "." +
         std::to_string(ls >> 16);
}

std::string ProgramVersionText() { return TV_VERSION_TEXT; }

int32_t ProgramVersionNumber() { return VersionNumberFromText(TV_VERSION_TEXT); }

int32_t RequiredHookVersionNumber() { return VersionNumberFromText(TV_HOOK_VERSION_TEXT); }

}  // namespace tv
