#include "transfer/transfer.h"

#include "app/version.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "platform/main_window_port.h"
#include "transfer/export_names.h"
#include "util/text.h"

namespace tv {

Transfer::Transfer(App& app, DocumentCommands& documents, CompanionPort& port,
                   const TextSource& texts)
    : app_(app), documents_(documents), port_(port), texts_(texts) {
  subs_ += app_.Commands[CmdId::ExportAct].onExecute.Bind([this] { ExportActExecute(); });
}

Transfer::~Transfer() = default;

std::u16string Transfer::Text(int number) const { return texts_.Text(number); }

int Transfer::Message(const std::u16string& text, int captionNumber, uint32_t flags,
                      int silentAnswer) {
  if (app_.IsSilent()) return silentAnswer;
  return app_.Port().ShowMessage(text, Text(captionNumber), flags);
}

WindowHandle Transfer::FindTarget() {
  for (std::u16string_view cls : {kCompanionDialogClass, kCompanionExpanderClass}) {
    WindowHandle w = port_.FindCompanion(cls);
    if (w != kNoWindow) return w;
  }
  return kNoWindow;
}

Transfer::Outcome Transfer::ExportActExecute() {
  // Stopping a recording can end in a transfer of its own (-export): the one that is running
  // already hands the macro over.
  if (busy_) return Outcome::Busy;
  busy_ = true;
  Outcome outcome = Run();
  busy_ = false;
  app_.Refresh();
  return outcome;
}

Transfer::Outcome Transfer::Run() {
  app_.Stop();
  MacroDocument& doc = app_.Document;
  if (doc.IsEmpty()) return Outcome::Empty;

  const WindowHandle target = FindTarget();
  if (target == kNoWindow) return NoTarget();

  const int64_t version = port_.QueryVersion(target, documents_.ownVersion);
  if (version < 1 || version < kMinCompanionVersion) {
    std::u16string text = FormatUiText(Text(txt::CompanionTooOld),
                                       {ToU16(VersionTextFromNumber(kMinCompanionVersion))});
    if (Message(text, txt::ErrorCaption, mb::kIconError | mb::kYesNo, mb::kIdNo) == mb::kIdYes)
      port_.OpenUrl(kCompanionDownloadPage);
    return Outcome::CompanionTooOld;
  }

  std::u16string name;
  if (!doc.CurrentFileName().empty()) {
    name = FileNameWithoutFolderAndExtension(doc.CurrentFileName());
  } else {
    auto typed = port_.AskMacroName(Text(txt::MacroNameCaption), Text(txt::MacroNamePrompt),
                                    Text(txt::NewMacroName));
    if (!typed) return Outcome::NoName;
    name = *typed;
  }
  name = SafeMacroName(name);
  if (name.empty()) return Outcome::NoName;

  if (app_.ExportPath.empty()) {
    // The answer is a code-4 record that arrives while this call waits; it must not replace
    // the switch set (-exportexit, -silent) the way a forwarded command does.
    app_.fPathQueryPending = true;
    port_.QueryExportPath(target);
    app_.fPathQueryPending = false;
  }
  if (app_.ExportPath.empty()) {
    if (!app_.IsSilent())
      app_.Port().ShowMessage(kUnableToCreateDirectory, app_.ApplicationTitle(), mb::kIconError);
    return Outcome::NoFolder;
  }
  // The folder comes from another process or a command line: only an absolute folder is
  // taken, and the file always lands inside it.
  auto folder = CheckedExportFolder(app_.ExportPath);
  if (!folder || (!port_.FolderExists(*folder) && !port_.CreateFolders(*folder))) {
    if (!folder) {
      // A later transfer asks the companion again instead of failing for ever.
      app_.ExportPath.clear();
    }
    Message(Text(txt::TransferFolderFailed), txt::ErrorCaption, mb::kIconError | mb::kOk,
            mb::kIdOk);
    return Outcome::FolderUnusable;
  }
  const std::u16string file = *folder + name + u".tvx";
  if (!documents_.WriteDocument(file, true)) return Outcome::WriteFailed;

  port_.SetForegroundWindow(target);
  if (port_.SendTransferRecord(target, file) <= 0) return Outcome::NotAccepted;
  if ((app_.CmdExtraData & kSwExportExit) && !port_.IsClosing()) port_.EndProgram();
  return Outcome::Accepted;
}

Transfer::Outcome Transfer::NoTarget() {
  if (port_.IsCompanionInstalled()) {
    if (!app_.IsSilent())
      port_.Notify(Text(txt::StartCompanion), Text(txt::InformationCaption), mb::kIconInformation);
  } else if (Message(Text(txt::CompanionMissing), txt::InformationCaption,
                     mb::kIconQuestion | mb::kYesNo, mb::kIdNo) == mb::kIdYes) {
    port_.OpenUrl(kCompanionDownloadPage);
  }
  return Outcome::NoCompanion;
}

void Transfer::CloseQuestion() {
  MacroDocument& doc = app_.Document;
  if (!(app_.CmdExtraData & kSwExportExit) || doc.IsEmpty()) return;
  if (!doc.Modified() && !doc.ShouldExport) return;
  if (Message(Text(txt::TransferBeforeClosingQuestion), txt::QuestionCaption,
              mb::kIconQuestion | mb::kYesNo, mb::kIdNo) != mb::kIdYes)
    return;
  ExportActExecute();
  doc.SetModified(false);
  doc.ShouldExport = false;
}

}  // namespace tv
