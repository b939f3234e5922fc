#pragma once
// The command-line switches, the instance command record that carries them to a running
// instance, and the decoding of such records when they arrive from another process.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tv {

// Bits of the 16-bit switch set `CmdExtraData`.
enum SwitchBit : uint16_t {
  kSwExit = 1u << 0,
  kSwLoad = 1u << 1,
  kSwRun = 1u << 2,
  kSwRecord = 1u << 3,
  kSwStop = 1u << 4,
  kSwExport = 1u << 5,
  kSwExportExit = 1u << 6,
  kSwMinimized = 1u << 7,
  kSwShutdown = 1u << 8,
  kSwRestart = 1u << 9,
  kSwSilent = 1u << 10,
};

// Command codes of the instance command record (WM_COPYDATA dwData).
enum InstanceCode : uint32_t {
  kCmdOpen = 0,
  kCmdOpenAndPlay = 1,
  kCmdClose = 2,
  kCmdDeferred = 3,
  kCmdExportPath = 4,
  kCmdTransfer = 13,
  kCmdPathAnswer = 14,
};

struct CommandLine {
  uint16_t switches = 0;
  uint16_t repeatCount = 0;
  std::u16string file;
  bool fileFromRun = false;  // the last file came from "-run="
  std::u16string exportPath;
  bool exportPathGiven = false;
  bool hidden = false;    // first instance only
  bool portable = false;  // first instance only
};

using FileExistsFn = std::function<bool(const std::u16string&)>;

// Parses the arguments (without the program name) by the switch rules, first to last. A second
// start ignores "-hidden" and "-portable". `onExportPath` is called for each "-exportpath=" as it
// is met, so a second start can forward it at once.
CommandLine ParseCommandLine(const std::vector<std::u16string>& args,
                             const FileExistsFn& fileExists, bool firstInstance,
                             const std::function<void(const std::u16string&)>& onExportPath = {});

// One record sent to the running instance.
struct InstanceCommand {
  uint32_t code = kCmdDeferred;
  std::u16string text;
  uint32_t wParam = 0;  // switches | repeat << 16
  bool operator==(const InstanceCommand&) const = default;
};

// What a second start sends, in order: a code 4 record for every non-empty "-exportpath=" at
// the moment it is parsed, then the final record when a file was named or a switch is set.
std::vector<InstanceCommand> PlanForwarding(const std::vector<std::u16string>& args,
                                            const FileExistsFn& fileExists);

// The longest text a record may carry: far beyond any Windows path, far below anything that
// could hurt.
inline constexpr size_t kMaxRecordTextUnits = 32768;

// A record as received. Returns nullopt for a malformed record: data missing for a non-zero
// size, an odd byte count, no terminator inside the data, or a text longer than any path. A
// null or empty payload is a well-formed record without text.
struct ReceivedCommand {
  uint32_t code;
  uint16_t switches;
  uint16_t repeatCount;
  std::u16string text;
};
std::optional<ReceivedCommand> DecodeInstanceCommand(uint32_t code, const void* data,
                                                     uint32_t byteCount, uintptr_t wParam);

// The bytes a record carries for a text: UTF-16LE with a terminating NUL.
std::vector<uint8_t> EncodeRecordText(const std::u16string& text);

}  // namespace tv
