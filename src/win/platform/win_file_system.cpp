// Files on Windows. A save goes to a temporary file in the target's folder, is flushed to the
// disk and only then replaces the target, so a failed save never damages the previous file.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <optional>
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

  // Puts the written temporary file in the target's place; ERROR_SUCCESS or why not. One rename
  // over the target: at every moment the target holds either the old or the new content (a
  // replacement that moves the old file aside first leaves a moment without any).
  DWORD Replace() {
    const std::wstring target = W(target_);
    WIN32_FILE_ATTRIBUTE_DATA old{};
    if (GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &old)) {
      // Asked first whether the target can be replaced now: another program that holds it
      // open without allowing that is waited out (or reported), never half overwritten.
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
      KeepFileDetails(old);
    }
    if (!MoveFileExW(temp_.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return GetLastError();
    return ERROR_SUCCESS;
  }

  // The new file keeps what the user sees of the old one: its creation time and attributes
  // (hidden, for one).
  void KeepFileDetails(const WIN32_FILE_ATTRIBUTE_DATA& old) {
    HANDLE h = CreateFileW(temp_.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      SetFileTime(h, &old.ftCreationTime, nullptr, nullptr);
      CloseHandle(h);
    }
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (old.dwFileAttributes & kKept) SetFileAttributesW(temp_.c_str(), old.dwFileAttributes & kKept);
  }

  UniqueFileHandle h_;
  std::wstring temp_;
  std::u16string target_;
  bool committed_ = false;
};

// "<target>.<process id>-<n>.tmp": the temporary file of a save, named after the process that
// writes it.
std::wstring TemporarySuffix(DWORD process, unsigned n) {
  wchar_t suffix[48];
  swprintf(suffix, 48, L".%lx-%x.tmp", static_cast<unsigned long>(process), n);
  return suffix;
}

// The process id in a temporary file's suffix, or nothing for any other name.
std::optional<DWORD> WriterOf(const std::wstring& suffix) {
  unsigned long process = 0;
  unsigned n = 0;
  if (swscanf(suffix.c_str(), L".%lx-%x", &process, &n) != 2 ||
      suffix != TemporarySuffix(static_cast<DWORD>(process), n))
    return std::nullopt;
  return static_cast<DWORD>(process);
}

bool ProcessHasEnded(DWORD id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  DWORD code = 0;
  const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return ended;
}

// Temporary files of saves of `target` that were cut short (the program was ended while it
// wrote them) are removed by the next save. Those of a process that still runs stay.
void RemoveLeftovers(const std::wstring& target) {
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = target + L".*.tmp";
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
  do {
    const std::wstring file = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || file.size() <= name.size() ||
        CompareStringOrdinal(file.c_str(), static_cast<int>(name.size()), name.c_str(),
                             static_cast<int>(name.size()), TRUE) != CSTR_EQUAL)
      continue;
    const auto writer = WriterOf(file.substr(name.size()));
    if (writer && *writer != GetCurrentProcessId() && ProcessHasEnded(*writer))
      DeleteFileW((folder + file).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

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

  bool CreateFolder(const std::u16string& path) override {
    std::wstring folder = W(path);
    if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    CreateDirectoryW(folder.c_str(), nullptr);
    const DWORD a = GetFileAttributesW(folder.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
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
    RemoveLeftovers(target);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::wstring temp = target + TemporarySuffix(GetCurrentProcessId(), counter++);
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
