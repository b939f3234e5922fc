/*
 * Turns the program's arguments into a switch set, a file and a repeat count. PlanForwarding runs
 * the same parser for a second instance and turns the result into records for the first one. A
 * record carries the switches in the low 16 bits of wParam, the repeat count in the high 16, and
 * its text as little-endian UTF-16 ending in a 0 unit, which EncodeRecordText writes and
 * DecodeInstanceCommand reads back.
 */
#include "app/command_line.h"

#include <cstring>

#include "util/text.h"

namespace tv {

namespace {

struct NamedSwitch {
  const char16_t* name;
  uint16_t bit;
};

// Matched whole and ignoring ASCII case, so "-export" never matches "-exportexit" or
// "-exportpath=".
constexpr NamedSwitch kNamedSwitches[] = {
    {u"-exit", kSwExit},         {u"-run", kSwRun},         {u"-minimized", kSwMinimized},
    {u"-shutdown", kSwShutdown}, {u"-restart", kSwRestart}, {u"-record", kSwRecord},
    {u"-stop", kSwStop},         {u"-export", kSwExport},   {u"-exportexit", kSwExportExit},
    {u"-silent", kSwSilent},
};

// Controls are trimmed first; "70000" gives 65535, while "-3" or "abc" gives 0.
uint16_t RepeatFromText(std::u16string_view text) {
  auto value = ParseInt32(TrimControls(text));
  if (!value || *value < 0) return 0;  // a negative count would wrap to 65535 passes
  return *value > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(*value);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::u16string>& args,
                             const FileExistsFn& fileExists, bool firstInstance,
                             const std::function<void(const std::u16string&)>& onExportPath) {
  CommandLine cl;
  // A later file argument replaces the file, but the file bits add up: "-run=a -load=b" ends with
  // file b, fileFromRun false and both kSwRun and kSwLoad set.
  for (const auto& arg : args) {
    // The "=" forms are tested before the named table; a bare "-run" sets kSwRun without a file.
    if (StartsWithIgnoreAsciiCase(arg, u"-run=")) {
      cl.file = arg.substr(5);
      cl.fileFromRun = true;
      cl.switches |= kSwRun;
      continue;
    }
    if (StartsWithIgnoreAsciiCase(arg, u"-load=") || StartsWithIgnoreAsciiCase(arg, u"-open=")) {
      cl.file = arg.substr(6);
      cl.fileFromRun = false;
      cl.switches |= kSwLoad;
      continue;
    }
    if (StartsWithIgnoreAsciiCase(arg, u"-repeat=")) {
      cl.repeatCount = RepeatFromText(std::u16string_view(arg).substr(8));
      continue;
    }
    bool named = false;
    for (const auto& sw : kNamedSwitches) {
      if (EqualsIgnoreAsciiCase(arg, sw.name)) {
        cl.switches |= sw.bit;
        named = true;
        break;
      }
    }
    if (named) continue;
    // A second instance ignores -hidden and -portable, so they are never forwarded.
    if (EqualsIgnoreAsciiCase(arg, u"-hidden")) {
      if (firstInstance) cl.hidden = true;
      continue;
    }
    if (EqualsIgnoreAsciiCase(arg, u"-portable")) {
      if (firstInstance) cl.portable = true;
      continue;
    }
    if (StartsWithIgnoreAsciiCase(arg, u"-exportpath=")) {
      cl.exportPath = arg.substr(12);
      cl.exportPathGiven = true;
      // Called for each occurrence, even with an empty folder; PlanForwarding skips the empty
      // ones.
      if (onExportPath) onExportPath(cl.exportPath);
      continue;
    }
    // Any other argument counts only as a file that exists; unknown switches and missing files are
    // dropped without a message.
    if (!arg.empty() && fileExists && fileExists(arg)) {
      cl.file = arg;
      cl.fileFromRun = false;
      cl.switches |= kSwLoad;
    }
  }
  return cl;
}

std::vector<InstanceCommand> PlanForwarding(const std::vector<std::u16string>& args,
                                            const FileExistsFn& fileExists) {
  // Export-path records come first, in argument order, followed by at most one record carrying the
  // file and switches.
  std::vector<InstanceCommand> plan;
  CommandLine cl = ParseCommandLine(args, fileExists, false, [&](const std::u16string& folder) {
    if (!folder.empty()) plan.push_back({kCmdExportPath, folder, 0});
  });
  InstanceCommand last;
  if (!cl.file.empty()) {
    last.code = cl.fileFromRun ? kCmdOpenAndPlay : kCmdOpen;
    last.text = cl.file;
  }
  // E.g. switches kSwRun with repeat 3 give wParam = kSwRun | 0x30000.
  last.wParam = cl.switches | (static_cast<uint32_t>(cl.repeatCount) << 16);
  // A repeat count with no file and no switches is not sent.
  if (!last.text.empty() || cl.switches != 0) plan.push_back(last);
  return plan;
}

std::optional<ReceivedCommand> DecodeInstanceCommand(uint32_t code, const void* data,
                                                     uint32_t byteCount, uintptr_t wParam) {
  ReceivedCommand rc{code,
                     static_cast<uint16_t>(wParam & 0xFFFF),
                     static_cast<uint16_t>((wParam >> 16) & 0xFFFF),
                     {}};
  // No data with a nonzero count is malformed; a count of zero gives an empty text.
  if (byteCount == 0 || data == nullptr) {
    if (byteCount != 0) return std::nullopt;
    return rc;
  }
  if (byteCount % 2 != 0) return std::nullopt;
  const size_t units = byteCount / 2;
  // Reads at most kMaxRecordTextUnits + 1 units, so a terminator at index kMaxRecordTextUnits is
  // still found and texts up to kMaxRecordTextUnits units pass.
  const size_t limit = units < kMaxRecordTextUnits + 1 ? units : kMaxRecordTextUnits + 1;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < limit; ++i) {
    char16_t c = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (c == 0) return rc;
    if (i == kMaxRecordTextUnits) break;
    rc.text.push_back(c);
  }
  return std::nullopt;  // no terminator within the data, or longer than any path
}

// Writes the low byte of each unit first and ends with a 0 unit; a text holding a 0 unit comes
// back from decoding cut at that unit.
std::vector<uint8_t> EncodeRecordText(const std::u16string& text) {
  std::vector<uint8_t> out;
  out.reserve((text.size() + 1) * 2);
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

}  // namespace tv
