/*
 * Builds the reports for failed file operations. FileError's constructor turns the operation, path
 * and reason into the UTF-8 text that what() returns. DescribeFileError builds the UTF-16 sentence
 * shown to the user from the same three fields. Both map the operation to a verb the same way and
 * fall back to "access".
 */
#include "platform/file_system.h"

#include "util/text.h"

namespace tv {

namespace {
std::string WhatText(FileError::Op op, const std::u16string& path, const std::u16string& reason) {
  const char* verb = "access";
  switch (op) {
    case FileError::Op::Open: verb = "open"; break;
    case FileError::Op::Read: verb = "read"; break;
    case FileError::Op::Create: verb = "create"; break;
    case FileError::Op::Write: verb = "write"; break;
    case FileError::Op::Replace: verb = "replace"; break;
    case FileError::Op::Delete: verb = "delete"; break;
  }
  // For Op::Write, path "a.tvx" and reason "Disk full" this gives "cannot write a.tvx: Disk full".
  return std::string("cannot ") + verb + " " + Utf16ToUtf8(path) + ": " + Utf16ToUtf8(reason);
}
}  // namespace

FileError::FileError(Op op, std::u16string path, std::u16string reason)
    : std::runtime_error(WhatText(op, path, reason)),
      op_(op),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

std::u16string DescribeFileError(const FileError& error) {
  const char16_t* verb = u"access";
  switch (error.op()) {
    case FileError::Op::Open: verb = u"open"; break;
    case FileError::Op::Read: verb = u"read"; break;
    case FileError::Op::Create: verb = u"create"; break;
    case FileError::Op::Write: verb = u"write"; break;
    case FileError::Op::Replace: verb = u"replace"; break;
    case FileError::Op::Delete: verb = u"delete"; break;
  }
  std::u16string text = u"Cannot ";
  text += verb;
  text += u" file \"" + error.path() + u"\".";
  // An empty reason leaves the text ending at the quoted path, for example: Cannot open file "x".
  if (!error.reason().empty()) text += u" " + error.reason();
  return text;
}

}  // namespace tv
