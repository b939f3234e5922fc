#pragma once
// The program's settings as they are kept in "config.xml": their values with the defaults a new
// user gets, read and written by the table of keys (settings/setting_keys.h); where the settings
// folder is; where the main window goes at start; the settings dialog's mouse-sensitivity scale.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/program_options.h"
#include "settings/xml_config_file.h"

namespace tv {

inline constexpr char16_t kSettingsFileName[] = u"config.xml";
// The skeleton of a new or unreadable settings file.
inline constexpr char16_t kSettingsHeader[] = u"<xml>\r\n<tvconfig/>\r\n</xml>";

// The value of every key; a field's initial value is the key's default.
struct TSettings {
  // File
  std::u16string LastDocument;
  std::vector<std::u16string> RecentFiles;
  // UI (MinimizeOnRecord and ShowBubbleHints are kept in `recording`, which reads them)
  bool StayOnTop = false;
  bool StartMinimized = false;
  bool ShowDelDlg = true;
  bool ShowComments = false;
  int32_t Language = 0;  // 0: follow Windows; n: language n - 1
  // Main Window (nothing stored: the designed place)
  bool Maximized = false;
  std::optional<int32_t> Left, Top, Width, Height;
  // Recording
  RecordingOptions recording;
  bool KeysAsChars = true;  // written, never read: always 1
  bool CharsAsText = true;
  bool NoModifierDownCount = true;
  bool DefaultSaveMousePath = true;
  // Playback
  PlayerOptions playback;
  // Hotkeys
  uint16_t RecHotkey = 0;
  uint16_t NewRecHotkey = 0;
  uint16_t PlayHotkey = 0;
  // Updates
  bool CheckUpdates = true;
  std::optional<double> NextUpdate;  // nothing stored: now + 24 hours
  std::u16string UpdateServer;       // read, never written
};

// Reads every key; a missing or unreadable one leaves the field as it is (its default).
void ReadSettings(TXMLConfigFile& file, TSettings& s);
// Writes every key in the table's order. Main Window's bounds and NextUpdate only when known;
// LastDocument only when `writeLastDocument`.
void WriteSettings(TXMLConfigFile& file, const TSettings& s, bool writeLastDocument);

// LastDocument is written only when the folder of the document's file differs (ignoring case)
// from the export folder of the command line, taken as the transfer takes it: "-exportpath=C:\x"
// and "-exportpath=C:\x\" are the same folder. With neither, the stored value stays.
bool ShouldWriteLastDocument(const std::u16string& document, const std::u16string& exportPath);

// Recent files stored joined with "|"; empty entries dropped.
std::vector<std::u16string> SplitRecent(std::u16string_view text);
std::u16string JoinRecent(const std::vector<std::u16string>& files);
// The last document goes to the front of the recent files (unless there already, compared
// without regard to case); then the files that no longer exist are removed.
void PrepareRecentFiles(std::vector<std::u16string>& recent, const std::u16string& lastDocument,
                        const std::function<bool(const std::u16string&)>& fileExists,
                        size_t maxCount);

// The settings dialog's sensitivity bar (positions 1..kMouseSenseMax) and the least time
// between two recorded moves.
inline constexpr int kMouseSenseMax = 40;
int MouseSensePosition(int32_t intervalMs);
int32_t MouseSenseInterval(int position);
// The bar's label: "90%".
std::u16string MouseSensePercent(int position);

// --- the settings folder ---------------------------------------------------------------------
enum class SettingsMode { U3, PortableApps, Portable, Normal };
struct SettingsFacts {
  std::optional<std::u16string> u3DeviceSerial;  // set and not empty counts
  std::u16string u3AppDataPath;
  bool portableAppsArgument = false;  // "-PortableApps" among the arguments
  bool portableSwitch = false;        // "-portable"
  bool removableDrive = false;        // the program runs from a removable or CD-ROM drive
  std::u16string programFolder;       // with its final backslash
  // The user's application-data folder + "\Tavolix\" once created; empty when that failed.
  std::function<std::u16string()> applicationDataFolder;
  std::u16string longTempFolder;  // TEMP in its long form, empty when not set
};
struct SettingsFolders {
  SettingsMode mode = SettingsMode::Normal;
  std::u16string settingsFolder;  // empty: the current folder
  std::u16string tempFolder;
};
SettingsFolders ChooseSettingsFolders(const SettingsFacts& facts);

// --- where the main window goes --------------------------------------------------------------
struct PlacementRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const PlacementRect&) const = default;
};
struct PlacementInput {
  uint32_t dpi = 96;
  PlacementRect primaryMonitor;
  PlacementRect virtualDesktop;
  int32_t designedWidth = 820, designedHeight = 600;  // at 96 dpi
};
// The window's bounds from the stored keys: Width and Height default to 820 (800 on a primary
// monitor narrower than that) and the designed height, scaled, and are raised to the minimum
// of 600 by 540 scaled; Left and Top default to centred on the primary monitor and are used
// only when the window then lies inside the virtual desktop in that direction.
PlacementRect PlaceMainWindow(const TSettings& s, const PlacementInput& in);

}  // namespace tv
