/*
 * Reads and writes macro files: a fixed 52-byte header coded field by field at set offsets, then
 * one record per action. ReadMacroFile reads the 8-byte version pair first and lets CheckVersions
 * decide whether to go on, so the later header bytes of a file it rejects are never read. Only
 * then does it read the rest of the header and load records until the announced count or the end
 * of the file. Both writers share one template that writes the list's size as the record count, so
 * the header matches the records after it.
 */
#include "macro/macro_file.h"

#include <algorithm>

#include "macro/byte_stream.h"

namespace tv {

void MacroFileHeader::Encode(uint8_t* out) const {
  PutInt32(out + 0, writerVersion);
  PutInt32(out + 4, neededVersion);
  PutInt32(out + 8, desktop.monitorCount);
  PutInt32(out + 12, desktop.left);
  PutInt32(out + 16, desktop.top);
  PutInt32(out + 20, desktop.right);
  PutInt32(out + 24, desktop.bottom);
  PutInt32(out + 28, recordCount);
  PutInt32(out + 32, speed);
  out[36] = showMouseMoves;
  out[37] = showMouseClicks;
  out[38] = showKeys;
  out[39] = showSleeps;
  out[40] = showFocus;
  out[41] = saveMousePath;
  PutUInt16(out + 42, reserved42);
  // Written as four bytes, though a reader uses only byte 44.
  PutInt32(out + 44, pathMode);
  PutUInt16(out + 48, docRepeatCount);
  out[50] = relativeMouseMove;
  out[51] = reserved51;
}

MacroFileHeader MacroFileHeader::Decode(const uint8_t* in) {
  MacroFileHeader h;
  h.writerVersion = GetInt32(in + 0);
  h.neededVersion = GetInt32(in + 4);
  h.desktop.monitorCount = GetInt32(in + 8);
  h.desktop.left = GetInt32(in + 12);
  h.desktop.top = GetInt32(in + 16);
  h.desktop.right = GetInt32(in + 20);
  h.desktop.bottom = GetInt32(in + 24);
  h.recordCount = GetInt32(in + 28);
  h.speed = GetInt32(in + 32);
  h.showMouseMoves = in[36];
  h.showMouseClicks = in[37];
  h.showKeys = in[38];
  h.showSleeps = in[39];
  h.showFocus = in[40];
  h.saveMousePath = in[41];
  h.reserved42 = GetUInt16(in + 42);
  h.pathMode = GetInt32(in + 44);
  h.docRepeatCount = GetUInt16(in + 48);
  h.relativeMouseMove = in[50];
  h.reserved51 = in[51];
  return h;
}

VersionVerdict CheckVersions(int32_t writerVersion, int32_t neededVersion, int32_t ownVersion) {
  // The needed version is checked first: own 1000040 with needed 1000050 gives NeedsNewerProgram
  // whatever the writer; own 1000040, needed 1000031, writer 1000020 gives WriterTooOld.
  if (ownVersion < neededVersion) return VersionVerdict::NeedsNewerProgram;
  if (writerVersion >= kMinFileVersion) return VersionVerdict::Readable;
  return VersionVerdict::WriterTooOld;
}

MacroFileContents ReadMacroFile(InputFile& file, int32_t ownVersion,
                                const std::function<void(const RecordInfo&)>& onRecord) {
  MacroFileContents result;
  ByteReader in(file);
  result.fileSize = in.Size();

  // The version pair decides first: a newer program's file may have a different header.
  uint8_t header[kMacroFileHeaderSize] = {};
  // `header` starts zeroed, so Decode of a partly read header gives 0 for every byte not read;
  // under 8 bytes the result keeps the default header.
  if (in.Read(header, kVersionPairSize) < kVersionPairSize) {
    result.status = MacroFileContents::Status::HeaderCutShort;
    return result;
  }
  switch (CheckVersions(GetInt32(header), GetInt32(header + 4), ownVersion)) {
    case VersionVerdict::Readable: break;
    case VersionVerdict::NeedsNewerProgram:
      // Decoded from the version pair and zeros, so only the two versions mean anything here.
      result.header = MacroFileHeader::Decode(header);
      result.status = MacroFileContents::Status::NeedsNewerProgram;
      return result;
    case VersionVerdict::WriterTooOld:
      result.header = MacroFileHeader::Decode(header);
      result.status = MacroFileContents::Status::WriterTooOld;
      return result;
  }
  const size_t rest = kMacroFileHeaderSize - kVersionPairSize;
  if (in.Read(header + kVersionPairSize, rest) < rest) {
    // Fields beyond the bytes actually read decode as 0.
    result.header = MacroFileHeader::Decode(header);
    result.status = MacroFileContents::Status::HeaderCutShort;
    return result;
  }
  result.header = MacroFileHeader::Decode(header);

  const int32_t announced = result.header.recordCount;
  // A negative count loads nothing and reports the file as cut short.
  if (announced < 0) result.cutShort = true;
  const size_t wanted = announced > 0 ? static_cast<size_t>(announced) : 0;
  // Room for what was announced, but never more than the rest of the file can hold.
  result.actions.reserve(std::min<uint64_t>(wanted, in.Remaining() / kActionRecordMinSize) + 1);
  while (result.actions.size() < wanted && !in.AtEnd()) {
    RecordInfo info;
    info.index = result.actions.size();
    info.offset = in.Position();
    auto action = std::make_unique<TMacroAction>();
    // Facts are gathered only when a callback will see them.
    info.complete = action->LoadFromStream(in, onRecord ? &info.facts : nullptr);
    if (onRecord) {
      // The callback also sees an incomplete record, which is freed when the loop leaves, so
      // info.action must not outlive the call.
      info.action = action.get();
      onRecord(info);
    }
    // A partial record ends the read; it is dropped and no later record is tried.
    if (!info.complete) break;
    result.actions.push_back(std::move(action));
  }
  // Covers both an early end of the file and a partial record.
  if (result.actions.size() < wanted) result.cutShort = true;
  result.trailingBytes = in.Remaining();
  return result;
}

namespace {

template <class List>
void WriteHeaderAndRecords(OutputFile& file, const MacroFileHeader& header, const List& actions) {
  ByteWriter out(file);
  MacroFileHeader h = header;
  // The caller's recordCount is ignored; the list's own size is written.
  h.recordCount = static_cast<int32_t>(actions.size());
  h.Encode(out.Reserve(kMacroFileHeaderSize));
  for (const auto& action : actions) action->SaveToStream(out);
  out.Flush();
}

}  // namespace

void WriteMacroFile(OutputFile& file, const MacroFileHeader& header,
                    const std::vector<std::unique_ptr<TMacroAction>>& actions) {
  // Both overloads go through one template, which needs only size() and iteration over
  // pointer-like elements.
  WriteHeaderAndRecords(file, header, actions);
}

void WriteMacroFile(OutputFile& file, const MacroFileHeader& header,
                    const ActionSequence& actions) {
  WriteHeaderAndRecords(file, header, actions);
}

}  // namespace tv
