/*
 * Computes a file's SHA-256 and byte count with the CNG provider, reading 64 KiB at a time.
 * FileDigestOf opens and closes its own handle around HandleDigest.
 */
#include "win/update/file_digest.h"

#include <bcrypt.h>

#include <vector>

#include "win/common/wstr.h"

namespace tv {

std::optional<FileDigest> HandleDigest(HANDLE file) {
  LARGE_INTEGER zero{};
  // The rewind makes the hash cover the whole file even if the handle was read before; the file
  // pointer is left at the end.
  if (!SetFilePointerEx(file, zero, nullptr, FILE_BEGIN)) return std::nullopt;
  std::optional<FileDigest> result;
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // A CNG status of 0 is success.
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
      BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
    std::vector<UCHAR> buffer(64 * 1024);
    uint64_t size = 0;
    bool ok = true;
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
        ok = false;
        break;
      }
      // A read of 0 bytes marks the end of the file.
      if (read == 0) break;
      size += read;
      if (BCryptHashData(hash, buffer.data(), read, 0) != 0) {
        ok = false;
        break;
      }
    }
    FileDigest digest;
    digest.size = size;
    // result is set only when every read and hash step succeeded. An empty file gives size 0.
    if (ok && BCryptFinishHash(hash, digest.hash.data(), static_cast<ULONG>(digest.hash.size()),
                               0) == 0)
      result = digest;
  }
  // Both handles are released on every path.
  if (hash) BCryptDestroyHash(hash);
  if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  return result;
}

std::optional<FileDigest> FileDigestOf(const std::u16string& file) {
  HANDLE in = CreateFileW(W(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return std::nullopt;
  auto digest = HandleDigest(in);
  CloseHandle(in);
  return digest;
}

}  // namespace tv
