#pragma once
// Buffered little-endian reading and writing of file records. Fixed-width integers are read and
// written byte by byte, never by casting structures, so the layout is the same on every build.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/file_system.h"

namespace tv {

inline int32_t GetInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}
inline uint16_t GetUInt16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void PutInt32(uint8_t* p, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void PutUInt16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Reads a file from its start through a buffer. Never reads past the end: what is not there is
// reported as a short read.
class ByteReader {
 public:
  explicit ByteReader(InputFile& file, size_t bufferSize = 64 * 1024);

  uint64_t Size() const { return size_; }
  uint64_t Position() const { return position_; }
  uint64_t Remaining() const { return size_ - position_; }
  bool AtEnd() const { return position_ >= size_; }

  // Returns `count` contiguous bytes and moves past them, or nullptr (nothing consumed) when
  // fewer remain in the file. `count` must not exceed the buffer size.
  const uint8_t* Take(size_t count);
  // Copies up to `count` bytes; returns how many there were.
  size_t Read(void* out, size_t count);
  // Moves past up to `count` bytes; returns how many there were.
  uint64_t Skip(uint64_t count);

 private:
  bool Fill(size_t need);

  InputFile& file_;
  std::vector<uint8_t> buffer_;
  size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  size_t end_ = 0;
  uint64_t size_;
  uint64_t position_ = 0;
};

// Writes through a buffer to an output file.
class ByteWriter {
 public:
  explicit ByteWriter(OutputFile& file, size_t bufferSize = 64 * 1024);

  void Write(const void* data, size_t count);
  void WriteInt32(int32_t v) {
    uint8_t b[4];
    PutInt32(b, v);
    Write(b, 4);
  }
  void WriteUInt16(uint16_t v) {
    uint8_t b[2];
    PutUInt16(b, v);
    Write(b, 2);
  }
  void WriteByte(uint8_t v) { Write(&v, 1); }
  // Room for `count` bytes inside the buffer, to be filled at once; count <= buffer size.
  uint8_t* Reserve(size_t count);
  void Flush();
  uint64_t Written() const { return written_; }

 private:
  OutputFile& file_;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  uint64_t written_ = 0;
};

// A byte sink in memory, for writing records to a buffer (tests, the clipboard).
class BufferOutputFile final : public OutputFile {
 public:
  std::vector<uint8_t> bytes;
  void Write(const void* data, size_t count) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + count);
  }
  void Commit() override {}
};

}  // namespace tv
