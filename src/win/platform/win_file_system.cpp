// Files on Windows. A save goes to a temporary file in the target's folder, is flushed to the
// disk and only then replaces the target, so a failed save never damages the previous file.
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/file_system.h"
#include "win/common/handles.h"
#include "win/common/wstr.h"
#include "win/platform/system_error.h"

namespace tv {

namespace {

class WinInputFile final : public InputFile {
 public:
  WinInputFile(HANDLE h, uint64_t size, std::u16string path)
      : h_(h), size_(size), path_(std::move(path)) {}
  size_t Read(void* buffer, size_t count) override {
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(h_.get(), out + done, chunk, &got, nullptr))
        throw FileError(FileError::Op::Read, path_, SystemErrorText(GetLastError()));
      if (got == 0) break;
      done += got;
    }
    return done;
  }
  uint64_t Size() const override { return size_; }

 private:
  UniqueFileHandle h_;
  uint64_t size_;
  std::u16string path_;
};

class WinOutputFile final : public OutputFile {
 public:
  WinOutputFile(HANDLE h, std::wstring temp, std::u16string target)
      : h_(h), temp_(std::move(temp)), target_(std::move(target)) {}
  ~WinOutputFile() override {
    h_.reset();
    if (!committed_) DeleteFileW(temp_.c_str());
  }

  void Write(const void* data, size_t count) override {
    const auto* in = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < count) {
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
      DWORD put = 0;
      if (!WriteFile(h_.get(), in + done, chunk, &put, nullptr) || put == 0)
        throw FileError(FileError::Op::Write, target_, SystemErrorText(GetLastError()));
      done += put;
    }
  }

  void Commit() override {
    if (!FlushFileBuffers(h_.get()))
      throw FileError(FileError::Op::Write, target_, SystemErrorText(GetLastError()));
    h_.reset();
    // Another program that has the target open for a moment (a virus scanner, a search indexer,
    // a backup, a viewer reading it) makes replacing fail with a sharing error; the same save
    // succeeds a little later, so it is tried again for a while before the user is told.
    constexpr DWORD kRetryForMs = 2000, kStepMs = 50;
    for (DWORD waited = 0;; waited += kStepMs) {
      const DWORD error = Replace();
      if (error == ERROR_SUCCESS) {
        committed_ = true;
        return;
      }
      if (!IsSharingError(error) || waited >= kRetryForMs)
        throw FileError(FileError::Op::Replace, target_, SystemErrorText(error));
      Sleep(kStepMs);
    }
  }

 private:
  static bool IsSharingError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
  }

  // Puts the written temporary file in the target's place; ERROR_SUCCESS or why not.
  DWORD Replace() {
    const std::wstring target = W(target_);
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      // Asked first whether the target can be replaced now: a ReplaceFileW that fails may leave
      // its backup copy behind in the user's folder.
      HANDLE probe = CreateFileW(target.c_str(), DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (probe == INVALID_HANDLE_VALUE) {
        const DWORD probeError = GetLastError();
        if (probeError == ERROR_SHARING_VIOLATION || probeError == ERROR_LOCK_VIOLATION)
          return probeError;
      } else {
        CloseHandle(probe);
      }
      // Keeps the target's attributes, security and creation time.
      if (ReplaceFileW(target.c_str(), temp_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                       nullptr, nullptr))
        return ERROR_SUCCESS;
      DWORD replaceError = GetLastError();
      // ReplaceFileW is missing some cases (file systems without its support); a plain move
      // over the target is still all or nothing.
      if (replaceError == ERROR_ACCESS_DENIED || replaceError == ERROR_SHARING_VIOLATION ||
          replaceError == ERROR_USER_MAPPED_FILE)
        return replaceError;
    }
    if (!MoveFileExW(temp_.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return GetLastError();
    return ERROR_SUCCESS;
  }

  UniqueFileHandle h_;
  std::wstring temp_;
  std::u16string target_;
  bool committed_ = false;
};

class WinFileSystem final : public FileSystem {
 public:
  bool FileExists(const std::u16string& path) override {
    if (path.empty()) return false;
    DWORD a = GetFileAttributesW(W(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::unique_ptr<InputFile> OpenRead(const std::u16string& path) override {
    HANDLE h = CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
      throw FileError(FileError::Op::Open, path, SystemErrorText(GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) {
      DWORD err = GetLastError();
      CloseHandle(h);
      throw FileError(FileError::Op::Open, path, SystemErrorText(err));
    }
    return std::make_unique<WinInputFile>(h, static_cast<uint64_t>(size.QuadPart), path);
  }

  void RemoveFile(const std::u16string& path) override {
    if (!DeleteFileW(W(path).c_str())) {
      DWORD err = GetLastError();
      if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND)
        throw FileError(FileError::Op::Delete, path, SystemErrorText(err));
    }
  }

  std::unique_ptr<OutputFile> CreateReplacing(const std::u16string& path) override {
    const std::wstring target = W(path);
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw FileError(FileError::Op::Create, path, SystemErrorText(ERROR_ACCESS_DENIED));
      if (attributes & FILE_ATTRIBUTE_READONLY)
        throw FileError(FileError::Op::Create, path, u"The file is read-only.");
    }
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      wchar_t suffix[48];
      swprintf(suffix, 48, L".%lx%x.tmp", GetCurrentProcessId(), counter++);
      std::wstring temp = target + suffix;
      HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
      if (h != INVALID_HANDLE_VALUE) return std::make_unique<WinOutputFile>(h, temp, path);
      DWORD err = GetLastError();
      if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS)
        throw FileError(FileError::Op::Create, path, SystemErrorText(err));
    }
    throw FileError(FileError::Op::Create, path, SystemErrorText(ERROR_FILE_EXISTS));
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakePlatformFileSystem() { return std::make_unique<WinFileSystem>(); }

}  // namespace tv
