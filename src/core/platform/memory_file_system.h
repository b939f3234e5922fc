#pragma once
// Files held in memory, with the failures a real disk has: a missing folder, a read-only file, a
// disk that fills up, a file that cannot be opened. Used where the program's logic must be
// exercised without a disk (tests, the fuzz target).
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tv {

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();

  // Folders are the text before the last '\' or '/'; files can only be created in known ones.
  void AddFolder(const std::u16string& folder) { folders_.insert(folder); }
  void SetFile(const std::u16string& path, std::vector<uint8_t> bytes);
  const std::vector<uint8_t>* File(const std::u16string& path) const;
  void SetReadOnly(const std::u16string& path, bool readOnly);
  // The next writes may add this many bytes in total before the disk is full; nullopt = no limit.
  std::optional<uint64_t> freeSpace;
  // Opening these for reading fails (locked by another program).
  std::set<std::u16string> unreadable;
  // How many temporary files are alive (written but neither committed nor dropped).
  int openOutputs = 0;
  int commits = 0;

  bool FileExists(const std::u16string& path) override;
  std::unique_ptr<InputFile> OpenRead(const std::u16string& path) override;
  std::unique_ptr<OutputFile> CreateReplacing(const std::u16string& path) override;
  void RemoveFile(const std::u16string& path) override;
  bool CreateFolder(const std::u16string& path) override;

  // Used by the output file it hands out.
  void Consume(uint64_t bytes, const std::u16string& path);
  void Replace(const std::u16string& path, std::vector<uint8_t> bytes);

 private:
  std::map<std::u16string, std::vector<uint8_t>> files_;
  std::set<std::u16string> readOnly_;
  std::set<std::u16string> folders_;
};

// Reads from bytes in memory (not copied: they must outlive the reader).
class MemoryInputFile final : public InputFile {
 public:
  MemoryInputFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Read(void* buffer, size_t count) override;
  uint64_t Size() const override { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace tv
