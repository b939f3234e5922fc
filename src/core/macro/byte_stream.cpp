/*
 * Buffers file bytes for reading and writing records. ByteReader keeps unread bytes in
 * buffer_[begin_, end_); Fill moves them to the front and reads until a request fits, and Take,
 * Read and Skip each advance begin_ and position_ together, capped by Remaining so nothing past
 * size_ is handed out. ByteWriter copies into its buffer and passes full buffers to the file; the
 * caller must call Flush at the end, as no destructor writes the tail.
 */
#include "macro/byte_stream.h"

#include <algorithm>

namespace tv {

ByteReader::ByteReader(InputFile& file, size_t bufferSize)
    : file_(file), buffer_(std::max<size_t>(bufferSize, 64)), size_(file.Size()) {}

bool ByteReader::Fill(size_t need) {
  if (end_ - begin_ >= need) return true;
  // A request larger than the buffer can never be contiguous, so it fails without reading.
  if (need > buffer_.size()) return false;
  // Moving the unread bytes to the front frees room after them: with a 64-byte buffer, begin 60,
  // end 64 and need 8, the 4 bytes go to 0..4 and reading continues at 4.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  while (end_ - begin_ < need) {
    size_t n = file_.Read(buffer_.data() + end_, buffer_.size() - end_);
    if (n == 0) break;
    end_ += n;
  }
  // The file may be shorter than it said when it was opened (truncated meanwhile): the end of
  // what can be read is the end.
  if (end_ - begin_ < need && position_ + (end_ - begin_) < size_)
    size_ = position_ + (end_ - begin_);
  return end_ - begin_ >= need;
}

const uint8_t* ByteReader::Take(size_t count) {
  // The pointer into the buffer stays valid only until the next call that fills it.
  if (count > Remaining() || !Fill(count)) return nullptr;
  const uint8_t* p = buffer_.data() + begin_;
  begin_ += count;
  position_ += count;
  return p;
}

size_t ByteReader::Read(void* out, size_t count) {
  auto* dst = static_cast<uint8_t*>(out);
  size_t done = 0;
  while (done < count && !AtEnd()) {
    // Refills only once the buffered bytes are used up.
    if (begin_ == end_ && !Fill(1)) break;
    size_t n = std::min(count - done, end_ - begin_);
    n = static_cast<size_t>(std::min<uint64_t>(n, Remaining()));
    std::memcpy(dst + done, buffer_.data() + begin_, n);
    begin_ += n;
    position_ += n;
    done += n;
  }
  return done;
}

uint64_t ByteReader::Skip(uint64_t count) {
  uint64_t done = 0;
  while (done < count && !AtEnd()) {
    if (begin_ == end_ && !Fill(1)) break;
    uint64_t n = std::min<uint64_t>(count - done, end_ - begin_);
    n = std::min<uint64_t>(n, Remaining());
    begin_ += static_cast<size_t>(n);
    position_ += n;
    done += n;
  }
  return done;
}

ByteWriter::ByteWriter(OutputFile& file, size_t bufferSize)
    : file_(file), buffer_(std::max<size_t>(bufferSize, 64)) {}

void ByteWriter::Write(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    if (used_ == buffer_.size()) Flush();
    size_t n = std::min(count, buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, p, n);
    used_ += n;
    p += n;
    count -= n;
    written_ += n;
  }
}

uint8_t* ByteWriter::Reserve(size_t count) {
  if (buffer_.size() - used_ < count) Flush();
  uint8_t* p = buffer_.data() + used_;
  used_ += count;
  written_ += count;
  return p;
}

void ByteWriter::Flush() {
  if (used_ == 0) return;
  size_t n = used_;
  used_ = 0;
  file_.Write(buffer_.data(), n);
}

}  // namespace tv
