// TtvMain: the settings file ("config.xml" in the settings folder), read once while the window
// is created and written when the settings dialog closes with OK and when the window goes; the
// Settings command.
#include "settings/program_settings.h"

#include "hotkeys/global_hotkeys.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "settings/settings_recovery.h"
#include "update/update_controller.h"
#include "util/text.h"
#include "win/common/wstr.h"
#include "win/i18n/program_language.h"
#include "win/settings/msxml_dom.h"
#include "win/settings/prefs_dlg.h"
#include "win/settings/settings_folder.h"
#include "win/shell/main_window.h"
#include "win/update/update_folders.h"

namespace tv {

namespace {

PlacementRect ToPlacement(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

constexpr UINT_PTR kMakeSettingsDialogTimerId = 0x5311;

}  // namespace

struct TtvMain::SettingsParts {
  SettingsFolders folders;
  std::u16string fileName;
  bool fStayOnTop = false;
  bool doMaximize = false;
  bool startedWithExit = false;
  bool fileGiven = false;
  // The copy of a damaged settings file made at start, until the user has been told.
  std::u16string damagedCopy;
};

void TtvMain::SettingsPartsDeleter::operator()(SettingsParts* parts) const { delete parts; }

const std::u16string& TtvMain::SettingsFileName() const { return settings_->fileName; }

std::u16string TtvMain::RecoveryFileName() const {
  const std::u16string folder = settings_ ? settings_->folders.settingsFolder : std::u16string();
  SYSTEMTIME t{};
  GetLocalTime(&t);
  wchar_t stamp[64];
  swprintf(stamp, 64, L"Recovered %04u-%02u-%02u %02u.%02u.%02u", t.wYear, t.wMonth, t.wDay,
           t.wHour, t.wMinute, t.wSecond);
  for (int n = 1;; ++n) {
    std::wstring name = stamp;
    if (n > 1) name += L" (" + std::to_wstring(n) + L")";
    const std::u16string file = folder + U(name) + u".tvx";
    if (n >= 100 || GetFileAttributesW(W(file).c_str()) == INVALID_FILE_ATTRIBUTES) return file;
  }
}

std::u16string TtvMain::DownloadFolder() const {
  return settings_ ? settings_->folders.tempFolder : UpdateTempFolder(app_.doPortable);
}

TSettings TtvMain::CurrentSettings() {
  TSettings s;
  session_->CollectSettings(s);
  s.StayOnTop = settings_->fStayOnTop;
  s.Language = fDefLang || !FTLanguage().HasLanguage() ? 0 : FTLanguage().CurrentLanguage() + 1;
  if (hwnd()) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    RECT r{};
    GetWindowRect(hwnd(), &r);
    s.Maximized = IsZoomed(hwnd()) != FALSE;
    // Maximized or minimized: the bounds it goes back to.
    if ((s.Maximized || IsIconic(hwnd())) && GetWindowPlacement(hwnd(), &wp))
      r = wp.rcNormalPosition;
    s.Left = r.left;
    s.Top = r.top;
    s.Width = r.right - r.left;
    s.Height = r.bottom - r.top;
  }
  return s;
}

void TtvMain::ApplySettings(const TSettings& s) {
  session_->ApplySettings(s);
  fdoBubbleHints = s.recording.ShowBubbleHints;  // the tray's balloons and the notices
  SetStayOnTop(s.StayOnTop);
}

bool TtvMain::StayOnTop() const { return settings_ && settings_->fStayOnTop; }

void TtvMain::SetStayOnTop(bool on) {
  if (!settings_) settings_.reset(new SettingsParts);
  settings_->fStayOnTop = on;
  if (hwnd()) {
    SetWindowPos(hwnd(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  app_.Refresh();
}

void TtvMain::UseSettingsFile(const std::u16string& fileName) {
  if (!settings_) settings_.reset(new SettingsParts);
  settings_->fileName = fileName;
  settings_->fileGiven = true;
}

void TtvMain::ReadSettingsFile(bool portableSwitch) {
  if (!settings_) settings_.reset(new SettingsParts);
  settings_->folders = DecideSettingsFolders(portableSwitch);
  switch (settings_->folders.mode) {
    case SettingsMode::Portable: app_.doPortable = true; break;
    case SettingsMode::PortableApps: app_.doPortableApps = true; break;
    case SettingsMode::U3: app_.doU3 = true; break;
    case SettingsMode::Normal: break;
  }
  if (!settings_->fileGiven)
    settings_->fileName = settings_->folders.settingsFolder + kSettingsFileName;
  settings_->startedWithExit = (app_.CmdExtraData & kSwExit) != 0;
  subs_ += app_.Commands[CmdId::SettingsAct].onExecute.Bind([this] { SettingsActExecute(-1, 0); });

  TSettings s = CurrentSettings();
  s.Left = s.Top = s.Width = s.Height = std::nullopt;
  {
    MsxmlDomFactory dom;
    TXMLConfigFile file(dom, *fileSystem_, settings_->fileName, u"utf-8", kSettingsHeader);
    // What a damaged file still holds is kept, and so are its bytes.
    if (auto copy = RecoverDamagedSettings(file, *fileSystem_, kSettingsHeader))
      settings_->damagedCopy = *copy;
    ReadSettings(file, s);
  }
  // The language: 0 follows Windows; a number outside the list leaves the start-up language.
  TFTLanguage& language = FTLanguage();
  if (s.Language > 0 && s.Language <= language.LanguageCount()) {
    language.SetCurrentLanguage(s.Language - 1);
    fDefLang = false;
  }
  // Placement: a maximized window is maximized once it is first shown.
  settings_->doMaximize = s.Maximized;
  if (hwnd()) {
    const UINT dpi = GetDpiForWindow(hwnd());
    PlacementInput in;
    in.dpi = dpi ? dpi : 96;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    in.primaryMonitor = ToPlacement(mi.rcMonitor);
    const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    in.virtualDesktop = {vx, vy, vx + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         vy + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    if (s.Maximized) s.Left = s.Top = s.Width = s.Height = std::nullopt;
    const PlacementRect r = PlaceMainWindow(s, in);
    SetWindowPos(hwnd(), nullptr, r.left, r.top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The last document is offered in the recent files unless the command line opens one.
  const bool commandLineOpens =
      !app_.CommandLineFile.empty() && fileSystem_->FileExists(app_.CommandLineFile);
  PrepareRecentFiles(
      s.RecentFiles, commandLineOpens ? std::u16string() : s.LastDocument,
      [this](const std::u16string& f) { return fileSystem_->FileExists(f); }, kMaxRecentFiles);
  documents_->RecentFiles = s.RecentFiles;
  if (documents_->onRecentFilesChanged) documents_->onRecentFilesChanged();
  ApplySettings(s);
  app_.Document.SaveMousePath = documents_->fDefSaveMousePath;
}

bool TtvMain::WriteSettingsFile() {
  if (!settings_) return false;
  const TSettings s = CurrentSettings();
  // The last document is kept as stored while the document lies in the export folder.
  const bool writeLast = ShouldWriteLastDocument(s.LastDocument, app_.ExportPath);
  try {
    MsxmlDomFactory dom;
    TXMLConfigFile file(dom, *fileSystem_, settings_->fileName, u"utf-8", kSettingsHeader);
    // Still damaged (or damaged meanwhile): what it holds beyond our keys is kept as well.
    RecoverDamagedSettings(file, *fileSystem_, kSettingsHeader);
    WriteSettings(file, s, writeLast);
    file.UpdateFile(false);
    return true;
  } catch (const FileError& e) {
    if (!app_.IsSilent())
      ShowMessage(DescribeFileError(e), texts_->Text(txt::ErrorCaption), MB_ICONERROR | MB_OK);
  } catch (const std::exception& e) {
    if (!app_.IsSilent())
      ShowMessage(ToU16(e.what()), texts_->Text(txt::ErrorCaption), MB_ICONERROR | MB_OK);
  }
  return false;
}

void TtvMain::WriteSettingsAtEnd() {
  if (settings_ && !settings_->startedWithExit) WriteSettingsFile();
}

void TtvMain::TellOfDamagedSettings() {
  if (!settings_ || settings_->damagedCopy.empty()) return;
  const std::u16string text =
      FormatUiText(texts_->Text(txt::SettingsFileDamaged), {settings_->damagedCopy});
  settings_->damagedCopy.clear();
  // Said at start whether the window shows or not; a balloon stays up longer than most, as
  // the file's name has to be read.
  Notifications().NotifyAnywhere(text, texts_->Text(txt::InformationCaption), MB_ICONINFORMATION | MB_OK, 10000);
}

void TtvMain::MaximizeIfStored() {
  if (settings_ && settings_->doMaximize && hwnd()) {
    settings_->doMaximize = false;
    ShowWindow(hwnd(), SW_MAXIMIZE);
  }
}

void TtvMain::PrepareSettingsDialog() {
  // Made once the program is idle: a timer comes only after the window's painting and any input
  // that waits.
  if (hwnd()) SetTimer(hwnd(), kMakeSettingsDialogTimerId, 100, nullptr);
}

bool TtvMain::HandleSettingsMessage(UINT msg, WPARAM wParam) {
  if (msg != WM_TIMER || wParam != kMakeSettingsDialogTimerId) return false;
  KillTimer(hwnd(), kMakeSettingsDialogTimerId);
  if (!PrefsDlgMade())
    CreatePrefsDlg(hwnd(), PrefsDlgContext{*texts_, FTLanguage(), fDefLang, {}, false, 0, -1, {}});
  return true;
}

void TtvMain::OpenSettingsAt(int balloon, int page) {
  if (PrefsDlgWindow()) {
    ShowPrefsBalloon(balloon);
    return;
  }
  SettingsActExecute(balloon, page);
}

void TtvMain::SettingsActExecute(int balloon, int page) {
  TSettings s = CurrentSettings();
  PrefsDlgContext context{*texts_, FTLanguage(), fDefLang, {}, false, page, balloon, {}};
  context.relativeMouseMove = app_.Document.RelativeMouseMove;
  context.hotkeyActive = [this](uint16_t code) { return Hotkeys().Active(code); };
  context.onLanguageChosen = [this](int item) {
    TFTLanguage& language = FTLanguage();
    if (item == 0) {
      const int index = language.IndexOfLangID(UserInterfacePrimaryLanguage());
      language.SetCurrentLanguage(index >= 0 ? index : 0);
    } else {
      language.SetCurrentLanguage(item - 1);
    }
    TranslateUI(item == 0);
  };
  if (!ShowPrefsDlg(hwnd(), s, context)) return;
  ApplySettings(s);
  // A combination another program held at start may be free by now.
  Hotkeys().RetryRefused();
  MacroDocument& doc = app_.Document;
  doc.RelativeMouseMove = context.relativeMouseMove;
  if (documents_->fDefSaveMousePath) {
    if (!doc.SaveMousePath) doc.SaveMousePath = true;
  } else if (ShowMessage(texts_->Text(txt::StopSavingMousePathsQuestion),
                         texts_->Text(txt::QuestionCaption),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
    doc.SaveMousePath = false;
  }
  WriteSettingsFile();
  app_.Refresh();
}

}  // namespace tv
