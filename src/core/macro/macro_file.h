#pragma once
// The macro file (extension "tvx"): a 52-byte header, then the action records in document
// order. Little-endian throughout; no checksum, nothing after the last record.
//
//   0  writer's version number      28  record count N          44  path mode (byte 44 read)
//   4  version a reader needs       32  speed                   48  repeat count (16 bits)
//   8  monitor count                36  five view-filter flags  50  relative-move flag
//  12  virtual desktop l, t, r, b   41  mouse-path flag         51  reserved
//                                   42  reserved (2)            52  N action records
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "macro/action_sequence.h"
#include "macro/macro_action.h"
#include "platform/file_system.h"

namespace tv {

// The version every reader needs at least, and the oldest writer whose files this program reads.
inline constexpr int32_t kMinFileVersion = 1000031;
inline constexpr size_t kMacroFileHeaderSize = 52;
inline constexpr size_t kVersionPairSize = 8;

struct VirtualDesktop {
  int32_t monitorCount = 1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const VirtualDesktop&) const = default;
};

struct MacroFileHeader {
  int32_t writerVersion = 0;
  int32_t neededVersion = kMinFileVersion;
  VirtualDesktop desktop;
  int32_t recordCount = 0;
  int32_t speed = 100;
  uint8_t showMouseMoves = 1;
  uint8_t showMouseClicks = 1;
  uint8_t showKeys = 0;
  uint8_t showSleeps = 1;
  uint8_t showFocus = 1;
  uint8_t saveMousePath = 1;
  uint16_t reserved42 = 0;  // ignored by the reader, written 0
  int32_t pathMode = 0;     // the reader uses only its low byte
  uint16_t docRepeatCount = 1;
  uint8_t relativeMouseMove = 0;
  uint8_t reserved51 = 0;  // ignored by the reader, written 0

  void Encode(uint8_t* out) const;  // kMacroFileHeaderSize bytes
  static MacroFileHeader Decode(const uint8_t* in);
  bool operator==(const MacroFileHeader&) const = default;
};

// What a reader makes of a file's version pair (writer W, needed R).
enum class VersionVerdict { Readable, NeedsNewerProgram, WriterTooOld };
VersionVerdict CheckVersions(int32_t writerVersion, int32_t neededVersion, int32_t ownVersion);

// The raw facts of one record, for tools that check files.
struct RecordInfo {
  size_t index = 0;
  uint64_t offset = 0;
  bool complete = false;
  ActionRecordFacts facts;
  const TMacroAction* action = nullptr;  // as read (also when incomplete)
};

struct MacroFileContents {
  enum class Status {
    Ok,                 // header read; records as far as they go
    HeaderCutShort,     // the file ends inside the header
    NeedsNewerProgram,  // the needed version is above this program's
    WriterTooOld,       // written by a version this program does not read
  };
  Status status = Status::Ok;
  uint64_t fileSize = 0;
  MacroFileHeader header;
  // The complete records, in order. A record cut short by the end of the file is not among
  // them.
  std::vector<std::unique_ptr<TMacroAction>> actions;
  // The file holds fewer complete records than it announces (or announces a negative number).
  bool cutShort = false;
  // Bytes after the announced records (ignored).
  uint64_t trailingBytes = 0;
};

// Reads a macro file. Allocates nothing beyond what the file's own size can hold, and never
// reads past its end. Throws FileError only for errors of the file itself (I/O).
// `onRecord`, when given, sees the raw facts of every record read.
MacroFileContents ReadMacroFile(InputFile& file, int32_t ownVersion,
                                const std::function<void(const RecordInfo&)>& onRecord = {});

// Writes header and records in one pass; the header's record count is the list's size.
void WriteMacroFile(OutputFile& file, const MacroFileHeader& header,
                    const std::vector<std::unique_ptr<TMacroAction>>& actions);
void WriteMacroFile(OutputFile& file, const MacroFileHeader& header, const ActionSequence& actions);

}  // namespace tv
