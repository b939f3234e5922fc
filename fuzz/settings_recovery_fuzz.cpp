// A damaged settings file is outside input: whatever bytes it holds, reading what is still whole
// ends, in time linear in its size, and gives a text that the recovery takes as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/settings_recovery.h"
#include "util/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const std::u16string recovered = tv::RecoverXmlText(bytes);
  if (recovered.empty()) return 0;
  // What was recovered is whole: read again, nothing more is lost.
  const std::string again = tv::Utf16ToUtf8(recovered);
  if (tv::RecoverXmlText(std::vector<uint8_t>(again.begin(), again.end())) != recovered) abort();
  return 0;
}
