#pragma once
// Macro files for people and scripts: whether a file is well-formed, a readable dump, and JSON
// in both directions. For every well-formed file, building from its JSON gives back the same
// bytes.
//
// The JSON carries every field the program reads. Bytes the program ignores (the reserved
// header bytes, bytes 1..3 of each record's kind field) are not in it and are written as 0; a
// file where they are not 0 is reported as not well-formed, so the round trip holds for every
// file that passes the check.
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "macro/macro_file.h"
#include "platform/file_system.h"

namespace tv::tvx {

struct Inspection {
  MacroFileContents contents;
  // The first reason the file is not well-formed; empty when it is.
  std::string problem;
  bool Readable() const { return contents.status == MacroFileContents::Status::Ok; }
};

// Reads and checks a file. Throws FileError for I/O errors.
Inspection Inspect(InputFile& file);

// One line per header field, then one line per action.
void WriteDump(std::ostream& out, const Inspection& inspection);
// The whole file as JSON, one action per line.
void WriteJson(std::ostream& out, const MacroFileContents& contents);

// A JSON document that is not a macro; `what` says where and why.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BuiltFile {
  MacroFileHeader header;
  std::vector<std::unique_ptr<TMacroAction>> actions;
};
// Throws JsonError.
BuiltFile ParseJson(std::string_view text);

// "1.0.55 (1000055)".
std::string VersionLabel(int32_t number);
// A text as a JSON string literal (UTF-8, escaped); lone surrogates become U+FFFD.
std::string Quoted(const std::u16string& text);
bool IsWellFormedUtf16(const std::u16string& text);

}  // namespace tv::tvx
