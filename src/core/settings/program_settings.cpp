#include "settings/program_settings.h"

#include <algorithm>
#include <cmath>

#include "transfer/export_names.h"
#include "util/text.h"

namespace tv {

namespace {

constexpr char16_t kFile[] = u"File";
constexpr char16_t kUI[] = u"UI";
constexpr char16_t kMainWindow[] = u"Main Window";
constexpr char16_t kRecording[] = u"Recording";
constexpr char16_t kPlayback[] = u"Playback";
constexpr char16_t kHotkeys[] = u"Hotkeys";
constexpr char16_t kUpdates[] = u"Updates";

void ReadBool(TXMLConfigFile& f, const char16_t* section, const char16_t* name, bool& field) {
  field = f.ReadBool(section, name, field);
}
void ReadInt(TXMLConfigFile& f, const char16_t* section, const char16_t* name, int32_t& field) {
  field = f.ReadInteger(section, name, field);
}
std::optional<int32_t> ReadOptionalInt(TXMLConfigFile& f, const char16_t* section,
                                       const char16_t* name) {
  if (!f.ValueExists(section, name)) return std::nullopt;
  constexpr int32_t kMissing = INT32_MIN;
  const int32_t value = f.ReadInteger(section, name, kMissing);
  if (value == kMissing) return std::nullopt;
  return value;
}
uint16_t ReadHotkey(TXMLConfigFile& f, const char16_t* name, uint16_t field) {
  // Only 16 bits are a hotkey code: anything else stored is none.
  const int32_t value = f.ReadInteger(kHotkeys, name, field);
  return value >= 0 && value <= 0xFFFF ? static_cast<uint16_t>(value) : uint16_t{0};
}

bool SameFileName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void ReadSettings(TXMLConfigFile& f, TSettings& s) {
  s.LastDocument = f.ReadString(kFile, u"LastDocument", s.LastDocument);
  if (f.ValueExists(kFile, u"Recent"))
    s.RecentFiles = SplitRecent(f.ReadString(kFile, u"Recent", u""));
  ReadBool(f, kUI, u"StayOnTop", s.StayOnTop);
  ReadBool(f, kUI, u"ShowBubbleHints", s.ShowBubbleHints);
  ReadBool(f, kUI, u"StartMinimized", s.StartMinimized);
  ReadBool(f, kUI, u"MinimizeOnRecord", s.MinimizeOnRecord);
  ReadBool(f, kUI, u"ShowDelDlg", s.ShowDelDlg);
  ReadBool(f, kUI, u"ShowComments", s.ShowComments);
  ReadInt(f, kUI, u"Language", s.Language);
  ReadBool(f, kMainWindow, u"Maximized", s.Maximized);
  if (auto v = ReadOptionalInt(f, kMainWindow, u"Left")) s.Left = v;
  if (auto v = ReadOptionalInt(f, kMainWindow, u"Top")) s.Top = v;
  if (auto v = ReadOptionalInt(f, kMainWindow, u"Width")) s.Width = v;
  if (auto v = ReadOptionalInt(f, kMainWindow, u"Height")) s.Height = v;
  RecordingOptions& r = s.recording;
  ReadInt(f, kRecording, u"MinSleepInterval", r.MinSleepInterval);
  ReadInt(f, kRecording, u"MouseMoveInterval", r.MouseMoveInterval);
  ReadInt(f, kRecording, u"MouseMoveDelta", r.MouseMoveDelta);
  ReadBool(f, kRecording, u"MouseUpDownSleep", r.MouseUpDownSleep);
  ReadBool(f, kRecording, u"CharsAsText", s.CharsAsText);
  ReadBool(f, kRecording, u"NoModifierDownCount", s.NoModifierDownCount);
  ReadBool(f, kRecording, u"CleanUp", r.CleanUp);
  ReadBool(f, kRecording, u"DefaultSaveMousePath", s.DefaultSaveMousePath);
  ReadBool(f, kRecording, u"CountSameActions", r.CountSameActions);
  r.MinimizeOnRecord = s.MinimizeOnRecord;
  r.ShowBubbleHints = s.ShowBubbleHints;
  PlayerOptions& p = s.playback;
  ReadBool(f, kPlayback, u"PauseOnMouse", p.PauseOnMouse);
  ReadBool(f, kPlayback, u"PauseOnKeys", p.PauseOnKeys);
  ReadBool(f, kPlayback, u"BlockInput", p.BlockInput);
  ReadBool(f, kPlayback, u"RestoreMousePos", p.RestoreMousePos);
  ReadBool(f, kPlayback, u"FixWindowRect", p.FixWindowRect);
  s.RecHotkey = ReadHotkey(f, u"RecordStartStop", s.RecHotkey);
  s.NewRecHotkey = ReadHotkey(f, u"NewRecord", s.NewRecHotkey);
  s.PlayHotkey = ReadHotkey(f, u"PlayPause", s.PlayHotkey);
  ReadBool(f, kUpdates, u"CheckUpdates", s.CheckUpdates);
  if (f.ValueExists(kUpdates, u"NextUpdate")) {
    const double missing = -1e300;
    const double next = f.ReadDateTime(kUpdates, u"NextUpdate", missing);
    if (next != missing && std::isfinite(next)) s.NextUpdate = next;
  }
  s.UpdateServer = f.ReadString(kUpdates, u"UpdateServer", s.UpdateServer);
}

void WriteSettings(TXMLConfigFile& f, const TSettings& s, bool writeLastDocument) {
  if (writeLastDocument) f.WriteString(kFile, u"LastDocument", s.LastDocument);
  f.WriteString(kFile, u"Recent", JoinRecent(s.RecentFiles));
  f.WriteBool(kUI, u"StayOnTop", s.StayOnTop);
  f.WriteBool(kUI, u"ShowBubbleHints", s.ShowBubbleHints);
  f.WriteBool(kUI, u"StartMinimized", s.StartMinimized);
  f.WriteBool(kUI, u"MinimizeOnRecord", s.MinimizeOnRecord);
  f.WriteBool(kUI, u"ShowDelDlg", s.ShowDelDlg);
  f.WriteBool(kUI, u"ShowComments", s.ShowComments);
  f.WriteInteger(kUI, u"Language", s.Language);
  f.WriteBool(kMainWindow, u"Maximized", s.Maximized);
  if (s.Left) f.WriteInteger(kMainWindow, u"Left", *s.Left);
  if (s.Top) f.WriteInteger(kMainWindow, u"Top", *s.Top);
  if (s.Width) f.WriteInteger(kMainWindow, u"Width", *s.Width);
  if (s.Height) f.WriteInteger(kMainWindow, u"Height", *s.Height);
  const RecordingOptions& r = s.recording;
  f.WriteInteger(kRecording, u"MinSleepInterval", r.MinSleepInterval);
  f.WriteInteger(kRecording, u"MouseMoveInterval", r.MouseMoveInterval);
  f.WriteInteger(kRecording, u"MouseMoveDelta", r.MouseMoveDelta);
  f.WriteBool(kRecording, u"MouseUpDownSleep", r.MouseUpDownSleep);
  f.WriteBool(kRecording, u"KeysAsChars", true);
  f.WriteBool(kRecording, u"CharsAsText", s.CharsAsText);
  f.WriteBool(kRecording, u"NoModifierDownCount", s.NoModifierDownCount);
  f.WriteBool(kRecording, u"CleanUp", r.CleanUp);
  f.WriteBool(kRecording, u"DefaultSaveMousePath", s.DefaultSaveMousePath);
  f.WriteBool(kRecording, u"CountSameActions", r.CountSameActions);
  const PlayerOptions& p = s.playback;
  f.WriteBool(kPlayback, u"PauseOnMouse", p.PauseOnMouse);
  f.WriteBool(kPlayback, u"PauseOnKeys", p.PauseOnKeys);
  f.WriteBool(kPlayback, u"BlockInput", p.BlockInput);
  f.WriteBool(kPlayback, u"RestoreMousePos", p.RestoreMousePos);
  f.WriteBool(kPlayback, u"FixWindowRect", p.FixWindowRect);
  f.WriteInteger(kHotkeys, u"RecordStartStop", s.RecHotkey);
  f.WriteInteger(kHotkeys, u"NewRecord", s.NewRecHotkey);
  f.WriteInteger(kHotkeys, u"PlayPause", s.PlayHotkey);
  f.WriteBool(kUpdates, u"CheckUpdates", s.CheckUpdates);
  if (s.NextUpdate) f.WriteDateTime(kUpdates, u"NextUpdate", *s.NextUpdate);
}

bool ShouldWriteLastDocument(const std::u16string& document, const std::u16string& exportPath) {
  const size_t slash = document.find_last_of(u"\\/");
  const std::u16string documentFolder =
      slash == std::u16string::npos ? std::u16string() : document.substr(0, slash + 1);
  std::u16string exportFolder;
  if (!exportPath.empty()) {
    exportFolder = CheckedExportFolder(exportPath).value_or(exportPath);
    if (exportFolder.back() != u'\\') exportFolder += u'\\';
  }
  return !SameFileName(documentFolder, exportFolder);
}

std::vector<std::u16string> SplitRecent(std::u16string_view text) {
  std::vector<std::u16string> files;
  while (!text.empty()) {
    const size_t bar = text.find(u'|');
    std::u16string_view part = text.substr(0, bar);
    if (!part.empty()) files.emplace_back(part);
    if (bar == std::u16string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  return files;
}

std::u16string JoinRecent(const std::vector<std::u16string>& files) {
  std::u16string text;
  for (const auto& file : files) {
    if (file.empty()) continue;
    if (!text.empty()) text += u'|';
    text += file;
  }
  return text;
}

void PrepareRecentFiles(std::vector<std::u16string>& recent, const std::u16string& lastDocument,
                        const std::function<bool(const std::u16string&)>& fileExists,
                        size_t maxCount) {
  if (!lastDocument.empty() &&
      std::none_of(recent.begin(), recent.end(),
                   [&](const std::u16string& f) { return SameFileName(f, lastDocument); }))
    recent.insert(recent.begin(), lastDocument);
  std::erase_if(recent, [&](const std::u16string& f) { return f.empty() || !fileExists(f); });
  if (recent.size() > maxCount) recent.resize(maxCount);
}

int MouseSensePosition(int32_t intervalMs) {
  const double step = 2000.0 / kMouseSenseMax;
  const int p = static_cast<int>(std::ceil((2000.0 - intervalMs) / step));
  return std::clamp(p, 1, kMouseSenseMax);
}

int32_t MouseSenseInterval(int position) {
  const double step = 2000.0 / kMouseSenseMax;
  return static_cast<int32_t>(std::ceil(2000.0 - step * position));
}

std::u16string MouseSensePercent(int position) {
  const int percent = static_cast<int>(std::ceil(position * 100.0 / kMouseSenseMax));
  return ToU16(std::to_string(percent)) + u"%";
}

SettingsFolders ChooseSettingsFolders(const SettingsFacts& facts) {
  SettingsFolders out;
  auto withoutFinalBackslash = [](std::u16string folder) {
    if (!folder.empty() && folder.back() == u'\\') folder.pop_back();
    return folder;
  };
  if (facts.u3DeviceSerial && !facts.u3DeviceSerial->empty()) {
    out.mode = SettingsMode::U3;
    // The device's folder may come with or without its final backslash.
    const std::u16string data = withoutFinalBackslash(facts.u3AppDataPath);
    out.settingsFolder = data.empty() ? data : data + u"\\";
    out.tempFolder = data + u"\\TavolixTemp\\";
  } else if (facts.portableAppsArgument) {
    out.mode = SettingsMode::PortableApps;
    // X:\Suite\App\Prog\ keeps its settings in X:\Suite\Data\.
    std::u16string folder = withoutFinalBackslash(facts.programFolder);
    for (int level = 0; level < 2; ++level) {
      const size_t slash = folder.rfind(u'\\');
      if (slash == std::u16string::npos) break;
      folder.resize(slash);
    }
    out.settingsFolder = folder + u"\\Data\\";
    out.tempFolder = folder + u"\\Data\\TavolixTemp\\";
  } else if (facts.portableSwitch || facts.removableDrive) {
    out.mode = SettingsMode::Portable;
    out.settingsFolder = facts.programFolder;
    out.tempFolder = withoutFinalBackslash(facts.programFolder) + u"\\TavolixTemp\\";
  } else {
    out.mode = SettingsMode::Normal;
    out.settingsFolder = facts.applicationDataFolder ? facts.applicationDataFolder() : u"";
    out.tempFolder = facts.longTempFolder.empty()
                         ? u""
                         : withoutFinalBackslash(facts.longTempFolder) + u"\\TavolixTemp\\";
  }
  return out;
}

PlacementRect PlaceMainWindow(const TSettings& s, const PlacementInput& in) {
  auto scale = [&](int32_t v) {
    return static_cast<int32_t>((static_cast<int64_t>(v) * in.dpi + 48) / 96);
  };
  const PlacementRect& mon = in.primaryMonitor;
  const int32_t designedW = scale(in.designedWidth), designedH = scale(in.designedHeight);
  // Centred for the designed size.
  int32_t left = mon.left + (mon.Width() - designedW) / 2;
  int32_t top = mon.top + (mon.Height() - designedH) / 2;
  int32_t width = mon.Width() < scale(820) ? scale(800) : scale(820);
  int32_t height = designedH;
  if (s.Width) width = *s.Width;
  if (s.Height) height = *s.Height;
  width = std::max(width, scale(600));
  height = std::max(height, scale(540));
  const PlacementRect& desk = in.virtualDesktop;
  if (s.Left && *s.Left >= desk.left && static_cast<int64_t>(*s.Left) + width <= desk.right)
    left = *s.Left;
  if (s.Top && *s.Top >= desk.top && static_cast<int64_t>(*s.Top) + height <= desk.bottom)
    top = *s.Top;
  return {left, top, left + width, top + height};
}

}  // namespace tv
