/*
 * Helpers that build expected record bytes by hand, run an action through the real writer into
 * memory, and read one record back from a memory buffer. Bytes chains appends into its vector v,
 * so a layout can be spelled field by field and compared with what RecordBytes produced or fed to
 * ReadRecord.
 */
#pragma once
// Building file bytes by hand, little-endian, for reader tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "macro/byte_stream.h"
#include "macro/macro_action.h"
#include "platform/memory_file_system.h"

namespace tv::testing {

struct Bytes {
  std::vector<uint8_t> v;
  Bytes& i32(int32_t x) {
    uint8_t b[4];
    PutInt32(b, x);
    v.insert(v.end(), b, b + 4);
    return *this;
  }
  Bytes& u16(uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
    return *this;
  }
  Bytes& u8(uint8_t x) {
    v.push_back(x);
    return *this;
  }
  Bytes& raw(std::initializer_list<uint8_t> bytes) {
    v.insert(v.end(), bytes);
    return *this;
  }
  // The length prefix counts bytes, not UTF-16 units: u"ab" writes 4, then 61 00 62 00.
  Bytes& text(const std::u16string& s) {
    i32(static_cast<int32_t>(s.size() * 2));
    for (char16_t c : s) u16(static_cast<uint16_t>(c));
    return *this;
  }
  Bytes& append(const std::vector<uint8_t>& more) {
    v.insert(v.end(), more.begin(), more.end());
    return *this;
  }
};

// Flush runs inside the inner scope, so every buffered byte has reached out before out.bytes is
// returned.
inline std::vector<uint8_t> RecordBytes(const TMacroAction& a) {
  BufferOutputFile out;
  {
    ByteWriter w(out);
    a.SaveToStream(w);
    w.Flush();
  }
  return out.bytes;
}

// Reads one record from bytes; `consumed` receives how many bytes the read took.
inline bool ReadRecord(const std::vector<uint8_t>& bytes, TMacroAction& a,
                       uint64_t* consumed = nullptr, size_t bufferSize = 64 * 1024) {
  MemoryInputFile file(bytes.data(), bytes.size());
  ByteReader r(file, bufferSize);
  bool complete = a.LoadFromStream(r);
  // The reader's position after the load, so a caller can check that exactly the given bytes were
  // taken.
  if (consumed) *consumed = r.Position();
  return complete;
}

}  // namespace tv::testing
