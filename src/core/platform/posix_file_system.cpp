// The file system of POSIX systems (the native build: tests and the tvx tool). The Windows
// build has its own in the Win32 layer.
#if !defined(_WIN32)
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <random>

#include "platform/file_system.h"
#include "util/text.h"

namespace tv {

namespace {

// Turns the strerror text for the error number into UTF-16, for use as FileError's reason.
std::u16string Reason(int err) { return Utf8ToUtf16(std::strerror(err)); }

// Paths are handed to the system calls as UTF-8.
std::string Native(const std::u16string& path) { return Utf16ToUtf8(path); }

class PosixInputFile final : public InputFile {
 public:
  PosixInputFile(int fd, uint64_t size, std::u16string path)
      : fd_(fd), size_(size), path_(std::move(path)) {}
  ~PosixInputFile() override { ::close(fd_); }

  // Loops because read may return fewer bytes than asked, and retries after EINTR. Only a 0 return
  // ends the loop early, so a short result means the end of the file was reached.
  size_t Read(void* buffer, size_t count) override {
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::read(fd_, out + done, count - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw FileError(FileError::Op::Read, path_, Reason(errno));
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }
  uint64_t Size() const override { return size_; }

 private:
  int fd_;
  uint64_t size_;
  std::u16string path_;
};

class PosixOutputFile final : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string tempPath, std::u16string target)
      : fd_(fd), tempPath_(std::move(tempPath)), target_(std::move(target)) {}
  // A failed or skipped Commit deletes the temporary file here and leaves the target as it was.
  // Commit sets fd_ to -1 before closing, so the descriptor is not closed twice.
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(tempPath_.c_str());
  }

  // Keeps writing until every byte is out, continuing after a partial write and retrying after
  // EINTR.
  void Write(const void* data, size_t count) override {
    const auto* in = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::write(fd_, in + done, count - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw FileError(FileError::Op::Write, target_, Reason(errno));
      }
      done += static_cast<size_t>(n);
    }
  }

  void Commit() override {
    // The content reaches the disk before the rename, so the target is never replaced by data that
    // exists only in the cache.
    if (::fsync(fd_) != 0) throw FileError(FileError::Op::Write, target_, Reason(errno));
    int fd = fd_;
    // fd_ is cleared before close, so the destructor does not close it again, even when close
    // fails.
    fd_ = -1;
    if (::close(fd) != 0) throw FileError(FileError::Op::Write, target_, Reason(errno));
    // The temporary file sits in the target's folder, so rename swaps the target in one step.
    if (::rename(tempPath_.c_str(), Native(target_).c_str()) != 0)
      throw FileError(FileError::Op::Replace, target_, Reason(errno));
    // From here the destructor skips the unlink. A failure to sync the folder afterwards is
    // ignored.
    committed_ = true;
    // Make the new directory entry durable too.
    std::string native = Native(target_);
    auto slash = native.find_last_of('/');
    // "/x" gives "/", "x" gives ".", and "a/b" gives "a".
    std::string dir =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }

 private:
  int fd_;
  std::string tempPath_;
  std::u16string target_;
  bool committed_ = false;
};

class PosixFileSystem final : public FileSystem {
 public:
  bool FileExists(const std::u16string& path) override {
    struct stat st {};
    // Only a regular file counts; an empty path or a directory gives false.
    return !path.empty() && ::stat(Native(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  std::unique_ptr<InputFile> OpenRead(const std::u16string& path) override {
    int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(FileError::Op::Open, path, Reason(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      int err = errno;
      ::close(fd);
      throw FileError(FileError::Op::Open, path, Reason(err));
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      // A directory is reported with the text of EISDIR, and any other non-regular file with that
      // of EINVAL.
      throw FileError(FileError::Op::Open, path, Reason(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    }
    return std::make_unique<PosixInputFile>(fd, static_cast<uint64_t>(st.st_size), path);
  }

  void RemoveFile(const std::u16string& path) override {
    // A file that is already missing counts as removed.
    if (::unlink(Native(path).c_str()) != 0 && errno != ENOENT)
      throw FileError(FileError::Op::Delete, path, Reason(errno));
  }

  bool CreateFolder(const std::u16string& path) override {
    std::string folder = Native(path);
    // A lone "/" keeps its slash.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    ::mkdir(folder.c_str(), 0777);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  std::unique_ptr<OutputFile> CreateReplacing(const std::u16string& path) override {
    std::string native = Native(path);
    struct stat st {};
    bool exists = ::stat(native.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) throw FileError(FileError::Op::Create, path, Reason(EISDIR));
    // A file without any write permission is read-only for us even when the process could
    // override it (as root can): it is never replaced.
    if (exists && (st.st_mode & 0222) == 0)
      throw FileError(FileError::Op::Create, path, u"The file is read-only.");
    // The counter separates names within this process and the random part separates them across
    // processes. For example: "doc.tvx.tmp123456-0".
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string temp =
          native + ".tmp" + std::to_string(random() % 1000000) + "-" + std::to_string(counter++);
      // O_EXCL refuses an existing name, so a clash leads to a fresh name instead of opening that
      // file. After 100 clashes the call fails with EEXIST.
      int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        throw FileError(FileError::Op::Create, path, Reason(errno));
      }
      // The replacement takes over the old file's permission bits. A failure to set them is
      // ignored.
      if (exists) (void)::fchmod(fd, st.st_mode & 07777);
      return std::make_unique<PosixOutputFile>(fd, temp, path);
    }
    throw FileError(FileError::Op::Create, path, Reason(EEXIST));
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakePlatformFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace tv
#endif
