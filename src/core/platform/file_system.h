#pragma once
// Files, for the code that reads and writes documents. Reading is sequential from the start;
// writing never touches the target until the whole new content is on disk: a save that fails
// halfway leaves the previous file exactly as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace tv {

// A file operation failed. `reason` is the system's explanation ("Access is denied."), ready
// for the user; `path` the file concerned.
class FileError : public std::runtime_error {
 public:
  enum class Op { Open, Read, Create, Write, Replace, Delete };
  FileError(Op op, std::u16string path, std::u16string reason);
  Op op() const { return op_; }
  const std::u16string& path() const { return path_; }
  const std::u16string& reason() const { return reason_; }

 private:
  Op op_;
  std::u16string path_;
  std::u16string reason_;
};

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `count` bytes; returns fewer only at the end of the file. Throws FileError.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // The size when the file was opened.
  virtual uint64_t Size() const = 0;
};

// A new version of a file, written next to it and put in its place by Commit. Destroying it
// without Commit throws the new content away and leaves the target untouched.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all bytes or throws FileError (disk full, ...).
  virtual void Write(const void* data, size_t count) = 0;
  // Flushes the content to the disk and replaces the target with it. Throws FileError; the
  // target is then unchanged.
  virtual void Commit() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool FileExists(const std::u16string& path) = 0;
  // Throws FileError when the file cannot be opened for reading.
  virtual std::unique_ptr<InputFile> OpenRead(const std::u16string& path) = 0;
  // Starts a new version of `path` (a temporary file in the same folder). Throws FileError when
  // it cannot be created or the target cannot be replaced (read-only).
  virtual std::unique_ptr<OutputFile> CreateReplacing(const std::u16string& path) = 0;
  // Deletes the file. Throws FileError when it exists and cannot be deleted.
  virtual void RemoveFile(const std::u16string& path) = 0;
  // Makes the folder (a trailing separator is allowed) where its parent exists. True when the
  // folder is there afterwards, made now or before.
  virtual bool CreateFolder(const std::u16string& path) = 0;
};

// The real file system of the platform this build runs on.
std::unique_ptr<FileSystem> MakePlatformFileSystem();

// "Cannot open file "x": reason" — the fixed English text the program shows for a failed file
// operation, as the run-time library of a desktop program reports stream errors.
std::u16string DescribeFileError(const FileError& error);

}  // namespace tv
