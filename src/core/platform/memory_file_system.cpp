/*
 * Implements the in-memory file system, with files, read-only marks and folders kept in a map and
 * sets. OpenRead hands out a reader over its own copy of a file's bytes. CreateReplacing hands out
 * an output file that buffers the writes and replaces the stored file through Replace only on
 * Commit. Each write first passes through Consume, which charges the optional free-space budget.
 * Each live output file is counted in openOutputs from construction to destruction.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace tv {

namespace {

// Returns the text before the last slash or backslash. A path without either belongs to the root
// folder "", which the constructor registers.
std::u16string FolderOf(const std::u16string& path) {
  auto pos = path.find_last_of(u"\\/");
  return pos == std::u16string::npos ? std::u16string() : path.substr(0, pos);
}

class OwnedMemoryInputFile final : public InputFile {
 public:
  // bytes_ is declared before reader_, so it is filled first, and the reader points into the
  // vector this object owns.
  explicit OwnedMemoryInputFile(std::vector<uint8_t> bytes)
      : bytes_(std::move(bytes)), reader_(bytes_.data(), bytes_.size()) {}
  size_t Read(void* buffer, size_t count) override { return reader_.Read(buffer, count); }
  uint64_t Size() const override { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  MemoryInputFile reader_;
};

class MemoryOutputFile final : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fs, std::u16string path) : fs_(fs), path_(std::move(path)) {
    ++fs_.openOutputs;
  }
  ~MemoryOutputFile() override { --fs_.openOutputs; }
  void Write(const void* data, size_t count) override {
    // Consume throws before any byte is appended, so a failed write leaves the buffer as it was.
    fs_.Consume(count, path_);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
  }
  void Commit() override {
    // The stored file changes only here. An output destroyed without Commit leaves files_
    // untouched.
    fs_.Replace(path_, std::move(bytes_));
    bytes_.clear();
  }

 private:
  MemoryFileSystem& fs_;
  std::u16string path_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

size_t MemoryInputFile::Read(void* buffer, size_t count) {
  // Clamped to what remains, so a read at the end returns 0.
  size_t n = std::min(count, size_ - pos_);
  if (n) std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return n;
}

MemoryFileSystem::MemoryFileSystem() { folders_.insert(u""); }

void MemoryFileSystem::SetFile(const std::u16string& path, std::vector<uint8_t> bytes) {
  files_[path] = std::move(bytes);
}

const std::vector<uint8_t>* MemoryFileSystem::File(const std::u16string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

void MemoryFileSystem::SetReadOnly(const std::u16string& path, bool readOnly) {
  if (readOnly)
    readOnly_.insert(path);
  else
    readOnly_.erase(path);
}

bool MemoryFileSystem::FileExists(const std::u16string& path) { return files_.count(path) != 0; }

std::unique_ptr<InputFile> MemoryFileSystem::OpenRead(const std::u16string& path) {
  auto it = files_.find(path);
  if (it == files_.end())
    throw FileError(FileError::Op::Open, path, u"The system cannot find the file specified.");
  if (unreadable.count(path))
    throw FileError(FileError::Op::Open, path,
                    u"The process cannot access the file because it is being used by another "
                    u"process.");
  // The reader gets a copy of it->second, so later changes to the stored file do not reach an open
  // reader.
  return std::make_unique<OwnedMemoryInputFile>(it->second);
}

void MemoryFileSystem::RemoveFile(const std::u16string& path) {
  // Removing a missing file is not an error; only a read-only mark makes removal fail.
  if (readOnly_.count(path)) throw FileError(FileError::Op::Delete, path, u"Access is denied.");
  files_.erase(path);
}

bool MemoryFileSystem::CreateFolder(const std::u16string& path) {
  std::u16string folder = path;
  if (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
  if (folders_.count(folder)) return true;
  // The parent must already be known, and no file may have the same name. For example, "a/b/"
  // becomes "a/b" and needs "a".
  if (!folders_.count(FolderOf(folder)) || files_.count(folder)) return false;
  folders_.insert(folder);
  return true;
}

std::unique_ptr<OutputFile> MemoryFileSystem::CreateReplacing(const std::u16string& path) {
  if (!folders_.count(FolderOf(path)))
    throw FileError(FileError::Op::Create, path, u"The system cannot find the path specified.");
  if (readOnly_.count(path))
    throw FileError(FileError::Op::Create, path, u"The file is read-only.");
  return std::make_unique<MemoryOutputFile>(*this, path);
}

void MemoryFileSystem::Consume(uint64_t bytes, const std::u16string& path) {
  if (!freeSpace) return;
  // A write that exceeds the budget uses it up, so every later non-empty write fails too.
  if (bytes > *freeSpace) {
    *freeSpace = 0;
    throw FileError(FileError::Op::Write, path, u"There is not enough space on the disk.");
  }
  *freeSpace -= bytes;
}

void MemoryFileSystem::Replace(const std::u16string& path, std::vector<uint8_t> bytes) {
  files_[path] = std::move(bytes);
  ++commits;
}

}  // namespace tv
