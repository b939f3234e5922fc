/*
 * Builds a PNG file in memory and writes it in one go. WritePng puts a zero filter byte before
 * each row, wraps the rows in stored deflate blocks inside a zlib stream with its running
 * checksum, then emits the signature and the IHDR, IDAT and IEND chunks, each closed by a CRC from
 * Crc32.
 */
#pragma once
// Minimal PNG writer for test tooling: 24-bit RGB, stored (uncompressed) deflate blocks.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tvtest {

// Returns the register without the final inversion, so a running CRC can be continued by passing
// it back in; callers invert the result themselves.
inline uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// rgb: width*height*3 bytes, top row first.
inline bool WritePng(const std::wstring& path, int width, int height,
                     const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> raw;
  // Each row gains one filter byte: a 2x2 image gives 2*(6+1) = 14 raw bytes.
  raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgb.begin() + static_cast<size_t>(y) * width * 3,
               rgb.begin() + static_cast<size_t>(y + 1) * width * 3);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block holds at most 65535 bytes, so 100000 raw bytes become blocks of 65535 and
  // 34465; the pos == 0 test still emits one empty final block when height is 0.
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    size_t len = raw.size() - pos > 65535 ? 65535 : raw.size() - pos;
    bool last = pos + len >= raw.size();
    z.push_back(last ? 1 : 0);
    // Length little-endian, then its ones' complement.
    z.push_back(len & 0xFF);
    z.push_back(len >> 8);
    z.push_back(~len & 0xFF);
    z.push_back((~len >> 8) & 0xFF);
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + len);
    pos += len;
    if (last) break;
  }
  uint32_t adler = (b << 16) | a;
  for (int s = 24; s >= 0; s -= 8) z.push_back((adler >> s) & 0xFF);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto be32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back((v >> s) & 0xFF);
  };
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    be32(static_cast<uint32_t>(data.size()));
    // The CRC covers type and data but not the length, so start is taken after be32.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(Crc32(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
  };
  std::vector<uint8_t> ihdr;
  auto push32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back((v >> s) & 0xFF);
  };
  push32(width);
  push32(height);
  // Bit depth 8 and colour type 2 (RGB), with default compression and filter and no interlace.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", ihdr);
  chunk("IDAT", z);
  chunk("IEND", {});
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
  return fclose(f) == 0 && ok;
}

}  // namespace tvtest
