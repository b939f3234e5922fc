#include "tvx_tool.h"

#include <new>

#include "macro/byte_stream.h"
#include "macro_inspect.h"
#include "util/text.h"

namespace tv::tvx {

namespace {

constexpr char kUsage[] =
    "Usage: tvx COMMAND ...\n"
    "Reads and writes Tavolix macro files (.tvx).\n"
    "\n"
    "  tvx dump FILE         the header and one line per action, readable\n"
    "  tvx json FILE         the whole file as JSON (one action per line)\n"
    "  tvx build JSON OUT    writes the macro file described by JSON to OUT;\n"
    "                        build of json of a well-formed file gives the same bytes\n"
    "  tvx check FILE        exit 0 when FILE is well-formed, else 1 and the reason\n"
    "  tvx --help            this text\n"
    "\n"
    "Exit codes: 0 success, 1 the file is not well-formed, 2 usage or I/O error.\n"
    "JSON fields the program ignores are not carried: reserved bytes are written as 0.\n";

std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

int Usage(std::ostream& err, const std::string& why) {
  err << "tvx: " << why << "\n\n" << kUsage;
  return kExitError;
}

int Dump(const std::u16string& file, std::ostream& out, FileSystem& fs) {
  auto in = fs.OpenRead(file);
  Inspection inspection = Inspect(*in);
  out << "file:            " << U8(file) << "\n";
  WriteDump(out, inspection);
  return inspection.problem.empty() ? kExitOk : kExitNotWellFormed;
}

int ToJson(const std::u16string& file, std::ostream& out, std::ostream& err, FileSystem& fs) {
  auto in = fs.OpenRead(file);
  Inspection inspection = Inspect(*in);
  if (!inspection.Readable()) {
    err << "tvx: " << U8(file) << ": " << inspection.problem << "\n";
    return kExitNotWellFormed;
  }
  WriteJson(out, inspection.contents);
  if (!inspection.problem.empty()) {
    err << "tvx: warning: " << U8(file) << " is not well-formed (" << inspection.problem
        << "); building from this JSON will not give the same bytes\n";
    return kExitNotWellFormed;
  }
  return kExitOk;
}

int Build(const std::u16string& jsonFile, const std::u16string& outFile, std::ostream& err,
          FileSystem& fs) {
  std::string text;
  {
    auto in = fs.OpenRead(jsonFile);
    // Read what is there, whatever size was announced.
    char buffer[64 * 1024];
    for (size_t n; (n = in->Read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  }
  BuiltFile built;
  try {
    built = ParseJson(text);
  } catch (const JsonError& e) {
    err << "tvx: " << U8(jsonFile) << ": " << e.what() << "\n";
    return kExitError;
  }
  auto out = fs.CreateReplacing(outFile);
  WriteMacroFile(*out, built.header, built.actions);
  out->Commit();
  return kExitOk;
}

int Check(const std::u16string& file, std::ostream& out, FileSystem& fs) {
  auto in = fs.OpenRead(file);
  Inspection inspection = Inspect(*in);
  if (!inspection.problem.empty()) {
    out << U8(file) << ": " << inspection.problem << "\n";
    return kExitNotWellFormed;
  }
  out << U8(file) << ": well-formed, " << inspection.contents.actions.size() << " actions\n";
  return kExitOk;
}

}  // namespace

int RunTvx(const std::vector<std::u16string>& args, std::ostream& out, std::ostream& err,
           FileSystem& fs) {
  if (args.empty()) return Usage(err, "no command given");
  const std::u16string& command = args[0];
  if (command == u"--help" || command == u"-h" || command == u"help" || command == u"/?") {
    out << kUsage;
    return kExitOk;
  }
  auto want = [&](size_t n) { return args.size() == n + 1; };
  try {
    if (command == u"dump" && want(1)) return Dump(args[1], out, fs);
    if (command == u"json" && want(1)) return ToJson(args[1], out, err, fs);
    if (command == u"build" && want(2)) return Build(args[1], args[2], err, fs);
    if (command == u"check" && want(1)) return Check(args[1], out, fs);
  } catch (const FileError& e) {
    err << "tvx: " << U8(DescribeFileError(e)) << "\n";
    return kExitError;
  } catch (const std::bad_alloc&) {
    err << "tvx: not enough memory\n";
    return kExitError;
  } catch (const std::exception& e) {
    err << "tvx: " << e.what() << "\n";
    return kExitError;
  }
  for (const char* known : {"dump", "json", "build", "check"})
    if (command == Utf8ToUtf16(known))
      return Usage(err, "wrong number of arguments for " + U8(command));
  return Usage(err, "unknown command \"" + U8(command) + "\"");
}

}  // namespace tv::tvx
