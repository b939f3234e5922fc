/*
 * A gtest fixture and tests that any FileSystem made by MakePlatformFileSystem must pass:
 * replacing writes through CreateReplacing and Commit, reads through OpenRead, removal, existence
 * checks and folder creation. Each test gets its own randomly named folder under the system temp
 * directory, made in SetUp and removed in TearDown. The helpers write and read real files there
 * through std::filesystem and fstreams rather than through the FileSystem under test, so results
 * are checked from outside it.
 */
#pragma once
// What every real file system of the program must do, run against the native one here and
// against the Windows one under Wine: saves replace the target only when complete, and a save
// that cannot happen leaves the old file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tv::testing {

class FileSystemContract : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two random numbers make the folder name unlikely to clash with parallel runs or leftovers.
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("tavolix-fs-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    fs_ = MakePlatformFileSystem();
  }
  void TearDown() override {
    // Owner permissions are added back to every entry before removal, undoing the read-only file
    // one test makes. The error_code overloads keep cleanup from throwing.
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir_, ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  // Paths are handed to the file system as UTF-16 strings.
  std::u16string Path(const char* name) const { return (dir_ / name).u16string(); }
  void Put(const char* name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string Get(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    // Sorted so that the comparisons do not depend on directory iteration order.
    std::sort(names.begin(), names.end());
    return names;
  }
  void Write(OutputFile& out, const std::string& content) {
    out.Write(content.data(), content.size());
  }

  std::filesystem::path dir_;
  std::unique_ptr<FileSystem> fs_;
};

TEST_F(FileSystemContract, ANewFileAppearsOnlyWhenCommitted) {
  {
    auto out = fs_->CreateReplacing(Path("a.tvx"));
    Write(*out, "hello");
    // Before Commit, the target name must not exist yet.
    EXPECT_FALSE(fs_->FileExists(Path("a.tvx")));
    out->Commit();
  }
  EXPECT_EQ(Get("a.tvx"), "hello");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.tvx"});  // no temporary file left behind
}

TEST_F(FileSystemContract, TheOldFileStaysUntilTheNewOneIsComplete) {
  Put("a.tvx", "old content");
  {
    auto out = fs_->CreateReplacing(Path("a.tvx"));
    Write(*out, "new");
    // While the new content is being written, the old content stays readable under the target
    // name.
    EXPECT_EQ(Get("a.tvx"), "old content");
    // Dropped without Commit, as when writing failed halfway.
  }
  EXPECT_EQ(Get("a.tvx"), "old content");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.tvx"});
  {
    auto out = fs_->CreateReplacing(Path("a.tvx"));
    Write(*out, "new");
    out->Commit();
  }
  EXPECT_EQ(Get("a.tvx"), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.tvx"});
}

TEST_F(FileSystemContract, SavesThatCannotHappenAreRefusedBeforeAnythingChanges) {
  Put("ro.tvx", "keep me");
  // Write permission is removed for everyone, so CreateReplacing must throw at once with
  // Op::Create and a reason.
  std::filesystem::permissions(dir_ / "ro.tvx",
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  try {
    fs_->CreateReplacing(Path("ro.tvx"));
    // Reached only if no exception was thrown.
    ADD_FAILURE() << "a read-only file was opened for replacing";
  } catch (const FileError& e) {
    EXPECT_EQ(e.op(), FileError::Op::Create);
    EXPECT_FALSE(e.reason().empty());
  }
  EXPECT_EQ(Get("ro.tvx"), "keep me");

  // A missing parent folder and a folder bearing the target name are refused as well. Names then
  // shows that no refusal left a temporary file behind.
  std::u16string missing = (dir_ / "no such folder" / "x.tvx").u16string();
  EXPECT_THROW(fs_->CreateReplacing(missing), FileError);
  std::filesystem::create_directories(dir_ / "folder.tvx");
  EXPECT_THROW(fs_->CreateReplacing(Path("folder.tvx")), FileError);
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder.tvx", "ro.tvx"}));
}

TEST_F(FileSystemContract, ReadingGivesTheBytesAndClearErrors) {
  std::string content(200000, '\0');
  // i * 7 truncated to char gives a repeating byte pattern that includes zero bytes, so a short or
  // shifted read shows up.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  Put("big.bin", content);
  auto in = fs_->OpenRead(Path("big.bin"));
  EXPECT_EQ(in->Size(), content.size());
  // The buffer is 10 bytes larger than the file, so Read must return the real size; the further
  // read below must return 0 at the end.
  std::string back(content.size() + 10, 'x');
  EXPECT_EQ(in->Read(back.data(), back.size()), content.size());
  back.resize(content.size());
  EXPECT_EQ(back, content);
  EXPECT_EQ(in->Read(back.data(), 1), 0u);

  EXPECT_TRUE(fs_->FileExists(Path("big.bin")));
  EXPECT_FALSE(fs_->FileExists(Path("none.tvx")));
  std::filesystem::create_directories(dir_ / "sub");
  // FileExists is false for a directory.
  EXPECT_FALSE(fs_->FileExists(Path("sub")));
  try {
    fs_->OpenRead(Path("none.tvx"));
    ADD_FAILURE() << "a missing file opened";
  } catch (const FileError& e) {
    EXPECT_EQ(e.op(), FileError::Op::Open);
    EXPECT_EQ(e.path(), Path("none.tvx"));
    EXPECT_FALSE(e.reason().empty());
    // DescribeFileError turns the error into user text that contains the open-failure phrase.
    std::u16string text = DescribeFileError(e);
    EXPECT_NE(text.find(u"Cannot open file"), std::u16string::npos);
  }
}

TEST_F(FileSystemContract, RemovingAFileDeletesItAndAMissingOneIsNoError) {
  Put("gone.xml", "x");
  fs_->RemoveFile(Path("gone.xml"));
  EXPECT_FALSE(fs_->FileExists(Path("gone.xml")));
  // Removing a file that is already gone must not throw, but removing a folder must.
  EXPECT_NO_THROW(fs_->RemoveFile(Path("gone.xml")));
  std::filesystem::create_directories(dir_ / "folder");
  EXPECT_THROW(fs_->RemoveFile(Path("folder")), FileError);
}

TEST_F(FileSystemContract, AFolderIsMadeWhereItsParentIsAndNowhereElse) {
  const std::u16string separator(
      1, static_cast<char16_t>(std::filesystem::path::preferred_separator));
  // CreateFolder returns true for a new folder, for an existing one and for a path ending in a
  // separator. It returns false when the parent is missing or a file has the name, and leaves that
  // file intact.
  EXPECT_TRUE(fs_->CreateFolder(Path("new")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "new"));
  EXPECT_TRUE(fs_->CreateFolder(Path("new"))) << "one that is there already";
  EXPECT_TRUE(fs_->CreateFolder(Path("other") + separator)) << "with the separator at its end";
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "other"));
  EXPECT_FALSE(fs_->CreateFolder(Path("missing") + separator + u"new")) << "no parent";
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
  Put("file", "x");
  EXPECT_FALSE(fs_->CreateFolder(Path("file"))) << "a file of that name";
  EXPECT_EQ(Get("file"), "x");
}

}  // namespace tv::testing
