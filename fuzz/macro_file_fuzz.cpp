// Any bytes as a macro file: the program's opener and the tvx tool must take them without a
// crash, a read past the data, or an allocation the data cannot justify (the run limits
// allocations far below what a bogus count or text length would ask for). Two properties:
//  - what the opener loads, written and read again, is the same document;
//  - for a file the checker calls well-formed, building from its JSON gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "app/app.h"
#include "app/document_commands.h"
#include "macro/byte_stream.h"
#include "macro_inspect.h"
#include "platform/memory_file_system.h"

namespace {

using namespace tv;

struct QuietWindow final : MainWindowPort {
  void StartDelayTimer() override {}
  void StopDelayTimer() override {}
  void PostForwardCommand(uint32_t) override {}
  void SetCaption(const std::u16string&) override {}
  void CommandStatesChanged() override {}
  bool IsMainWindowVisible() override { return true; }
  bool IsMainWindowMinimized() override { return false; }
  void MinimizeApplication() override {}
  void ShowMainWindow() override {}
  void BringToFrontAndFocusTree() override {}
  void CloseMainWindow() override {}
  // "Yes" to everything: the save question saves, the download offer opens a page.
  int ShowMessage(const std::u16string&, const std::u16string&, uint32_t) override {
    return mb::kIdYes;
  }
};

struct NoDialogs final : FileDialogs {
  std::optional<std::u16string> ShowFileDialog(const FileDialogRequest&) override {
    return u"saved.tvx";
  }
};

void Require(bool condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "property violated: %s\n", what);
    abort();
  }
}

void OpenAndSave(const uint8_t* data, size_t size) {
  static QuietWindow window;
  static MemoryFileSystem fs;
  static NoDialogs dialogs;
  static App app(window);
  static DocumentCommands commands(app, fs, dialogs, [] {
    DocumentEnvironment env;
    env.currentDesktop = [] { return VirtualDesktop{1, 0, 0, 1920, 1080}; };
    env.nowText = [] { return std::u16string(u"now"); };
    env.openUrl = [](const std::u16string&) {};
    env.text = [](int) { return std::u16string(u"text"); };
    return env;
  }());
  static int turn = 0;
  // A new name each time: opening the current file again does nothing.
  const std::u16string name = (++turn % 2) ? u"a.tvx" : u"b.tvx";
  fs.SetFile(name, std::vector<uint8_t>(data, data + size));
  app.Document.SetModified(false);
  commands.OpenDocument(name);
  if (app.Document.CurrentFileName() != name || app.Document.IsEmpty()) return;

  app.Document.SetModified(true);
  Require(commands.WriteDocument(u"copy.tvx", true), "writing the opened document");
  const auto* written = fs.File(u"copy.tvx");
  Require(written != nullptr, "the copy exists");
  MemoryInputFile in(written->data(), written->size());
  auto again = ReadMacroFile(in, commands.ownVersion);
  Require(
      again.status == MacroFileContents::Status::Ok && !again.cutShort && again.trailingBytes == 0,
      "the written file reads back cleanly");
  Require(again.actions.size() == app.Document.Count(), "same number of actions");
  for (size_t i = 0; i < again.actions.size(); ++i)
    Require(*again.actions[i] == app.Document.At(i), "same actions");
}

void JsonRoundTrip(const uint8_t* data, size_t size) {
  MemoryInputFile in(data, size);
  auto inspection = tvx::Inspect(in);
  std::ostringstream dump;
  tvx::WriteDump(dump, inspection);
  if (!inspection.problem.empty()) return;
  std::ostringstream json;
  tvx::WriteJson(json, inspection.contents);
  auto built = tvx::ParseJson(json.str());
  BufferOutputFile out;
  WriteMacroFile(out, built.header, built.actions);
  Require(out.bytes == std::vector<uint8_t>(data, data + size), "build(json(f)) == f");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OpenAndSave(data, size);
  JsonRoundTrip(data, size);
  return 0;
}
