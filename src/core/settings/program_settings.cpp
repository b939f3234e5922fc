/*
 * Moves every TSettings field to and from the settings file by looping over the key table and
 * choosing the read or write by each field's type. It also holds the helpers built around those
 * settings: the recent-file list's text form and pruning, and the sensitivity bar's mapping. The
 * same goes for the choice of settings and temporary folders and the main window's start bounds.
 * Reading leaves a field untouched whenever the file lacks its value or cannot convert it, so
 * TSettings' initial values act as the defaults.
 */
#include "settings/program_settings.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "settings/setting_keys.h"
#include "transfer/export_names.h"
#include "util/text.h"

namespace tv {

namespace {

std::optional<int32_t> ReadOptionalInt(TXMLConfigFile& f, const SettingKey& key) {
  if (!f.ValueExists(key.section, key.name)) return std::nullopt;
  // INT32_MIN marks a value that did not convert, so a stored INT32_MIN also reads as absent and
  // leaves the optional empty.
  constexpr int32_t kMissing = INT32_MIN;
  const int32_t value = f.ReadInteger(key.section, key.name, kMissing);
  if (value == kMissing) return std::nullopt;
  return value;
}

void ReadKey(TXMLConfigFile& f, const SettingKey& key, TSettings& s) {
  const char16_t* section = key.section;
  const char16_t* name = key.name;
  // The variant holds an accessor function; calling it gives a reference to the field, and the
  // field's type picks the branch at compile time.
  std::visit(
      [&](auto field) {
        auto& value = field(s);
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::u16string>) {
          // Passing the current value as the default means an absent key keeps the field
          // unchanged.
          value = f.ReadString(section, name, value);
        } else if constexpr (std::is_same_v<T, std::vector<std::u16string>>) {
          // Only a present key replaces the list; a present but empty value clears it.
          if (f.ValueExists(section, name)) value = SplitRecent(f.ReadString(section, name, u""));
        } else if constexpr (std::is_same_v<T, bool>) {
          value = f.ReadBool(section, name, value);
        } else if constexpr (std::is_same_v<T, int32_t>) {
          value = f.ReadInteger(section, name, value);
        } else if constexpr (std::is_same_v<T, uint16_t>) {
          // Only 16 bits are a hotkey code: anything else stored is none.
          const int32_t code = f.ReadInteger(section, name, value);
          // A stored -1 or 70000 becomes 0, no hotkey, and is not kept as a truncated code.
          value = code >= 0 && code <= 0xFFFF ? static_cast<uint16_t>(code) : uint16_t{0};
        } else if constexpr (std::is_same_v<T, std::optional<int32_t>>) {
          if (auto v = ReadOptionalInt(f, key)) value = v;
        } else {
          // A new alternative added to SettingField fails to compile here until it gets its own
          // branch.
          static_assert(std::is_same_v<T, std::optional<double>>);
          if (f.ValueExists(section, name)) {
            const double missing = -1e300;
            const double read = f.ReadDateTime(section, name, missing);
            // -1e300 marks a failed read, and a non-finite result is also rejected, so NextUpdate
            // stays empty in both cases.
            if (read != missing && std::isfinite(read)) value = read;
          }
        }
      },
      key.field);
}

void WriteKey(TXMLConfigFile& f, const SettingKey& key, TSettings& s) {
  const char16_t* section = key.section;
  const char16_t* name = key.name;
  std::visit(
      [&](auto field) {
        const auto& value = field(s);
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::u16string>) {
          f.WriteString(section, name, value);
        } else if constexpr (std::is_same_v<T, std::vector<std::u16string>>) {
          f.WriteString(section, name, JoinRecent(value));
        } else if constexpr (std::is_same_v<T, bool>) {
          f.WriteBool(section, name, value);
        } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint16_t>) {
          f.WriteInteger(section, name, value);
        } else if constexpr (std::is_same_v<T, std::optional<int32_t>>) {
          // An empty optional writes nothing, whether it is a window bound or NextUpdate.
          if (value) f.WriteInteger(section, name, *value);
        } else {
          static_assert(std::is_same_v<T, std::optional<double>>);
          if (value) f.WriteDateTime(section, name, *value);
        }
      },
      key.field);
}

}  // namespace

void ReadSettings(TXMLConfigFile& f, TSettings& s) {
  // Skipping WriteOnly keys leaves KeysAsChars at its initial value, whatever the file holds.
  for (const SettingKey& key : SettingKeys())
    if (key.store != KeyStore::WriteOnly) ReadKey(f, key, s);
}

void WriteSettings(TXMLConfigFile& f, const TSettings& settings, bool writeLastDocument) {
  // The table reaches the fields of a settings object that may be changed.
  TSettings s = settings;
  for (const SettingKey& key : SettingKeys()) {
    if (key.store == KeyStore::ReadOnly) continue;
    // LastDocument is written only when the caller passes true, for example after
    // ShouldWriteLastDocument.
    if (key.store == KeyStore::WhenAsked && !writeLastDocument) continue;
    WriteKey(f, key, s);
  }
}

bool ShouldWriteLastDocument(const std::u16string& document, const std::u16string& exportPath) {
  // The document's folder keeps its final slash; a bare file name gives an empty folder.
  const size_t slash = document.find_last_of(u"\\/");
  const std::u16string documentFolder =
      slash == std::u16string::npos ? std::u16string() : document.substr(0, slash + 1);
  std::u16string exportFolder;
  if (!exportPath.empty()) {
    // When CheckedExportFolder gives no folder, the path itself is used. A final backslash is then
    // added so that "C:\x" and "C:\x\" compare equal to the document folder "C:\x\".
    exportFolder = CheckedExportFolder(exportPath).value_or(exportPath);
    if (exportFolder.back() != u'\\') exportFolder += u'\\';
  }
  return !SameFileName(documentFolder, exportFolder);
}

std::vector<std::u16string> SplitRecent(std::u16string_view text) {
  std::vector<std::u16string> files;
  while (!text.empty()) {
    const size_t bar = text.find(u'|');
    // Each piece between bars is kept unless empty: "a||b|" gives "a" and "b".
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
  // The last document is inserted before the existence check, so it is pruned like any other entry
  // if its file is gone.
  if (!lastDocument.empty() &&
      std::none_of(recent.begin(), recent.end(),
                   [&](const std::u16string& f) { return SameFileName(f, lastDocument); }))
    recent.insert(recent.begin(), lastDocument);
  std::erase_if(recent, [&](const std::u16string& f) { return f.empty() || !fileExists(f); });
  // Truncation comes after the removal, so missing files do not use up the maxCount slots.
  if (recent.size() > maxCount) recent.resize(maxCount);
}

int MouseSensePosition(int32_t intervalMs) {
  const double step = 2000.0 / kMouseSenseMax;
  // Each position step is 2000/40 = 50 ms. An interval of 200 gives ceil(1800 / 50) = 36.
  // Intervals of 2000 or more clamp to position 1, and 0 or less to 40.
  const int p = static_cast<int>(std::ceil((2000.0 - intervalMs) / step));
  return std::clamp(p, 1, kMouseSenseMax);
}

int32_t MouseSenseInterval(int position) {
  const double step = 2000.0 / kMouseSenseMax;
  // The inverse of MouseSensePosition for steps of 50: position 36 gives 2000 - 1800 = 200 ms, and
  // 40 gives 0.
  return static_cast<int32_t>(std::ceil(2000.0 - step * position));
}

std::u16string MouseSensePercent(int position) {
  // Position 36 gives ceil(3600 / 40) = 90, so "90%".
  const int percent = static_cast<int>(std::ceil(position * 100.0 / kMouseSenseMax));
  return ToU16(std::to_string(percent)) + u"%";
}

SettingsFolders ChooseSettingsFolders(const SettingsFacts& facts) {
  SettingsFolders out;
  auto withoutFinalBackslash = [](std::u16string folder) {
    if (!folder.empty() && folder.back() == u'\\') folder.pop_back();
    return folder;
  };
  // The checks run in order U3, PortableApps, Portable, Normal, so the first one that holds wins.
  // A U3 serial that is present but empty does not count.
  if (facts.u3DeviceSerial && !facts.u3DeviceSerial->empty()) {
    out.mode = SettingsMode::U3;
    // The device's folder may come with or without its final backslash.
    const std::u16string data = withoutFinalBackslash(facts.u3AppDataPath);
    // An empty device data path leaves settingsFolder empty, which means the current folder.
    out.settingsFolder = data.empty() ? data : data + u"\\";
    out.tempFolder = data + u"\\TavolixTemp\\";
  } else if (facts.portableAppsArgument) {
    out.mode = SettingsMode::PortableApps;
    // X:\Suite\App\Prog\ keeps its settings in X:\Suite\Data\.
    std::u16string folder = withoutFinalBackslash(facts.programFolder);
    // Two folder levels are cut off; a path with fewer backslashes stops cutting at the last one
    // found.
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
    // Without an applicationDataFolder function the settings folder is empty, the current folder,
    // as it is when that function returns empty.
    out.settingsFolder = facts.applicationDataFolder ? facts.applicationDataFolder() : u"";
    out.tempFolder = facts.longTempFolder.empty()
                         ? u""
                         : withoutFinalBackslash(facts.longTempFolder) + u"\\TavolixTemp\\";
  }
  return out;
}

PlacementRect PlaceMainWindow(const TSettings& s, const PlacementInput& in) {
  auto scale = [&](int32_t v) {
    // Adding 48 before dividing by 96 rounds to the nearest pixel; the 64-bit product cannot
    // overflow for any int32 size and dpi.
    return static_cast<int32_t>((static_cast<int64_t>(v) * in.dpi + 48) / 96);
  };
  const PlacementRect& mon = in.primaryMonitor;
  const int32_t designedW = scale(in.designedWidth), designedH = scale(in.designedHeight);
  // Centred for the designed size.
  int32_t left = mon.left + (mon.Width() - designedW) / 2;
  int32_t top = mon.top + (mon.Height() - designedH) / 2;
  // On a primary monitor narrower than 820 scaled pixels the default width is 800 scaled.
  int32_t width = mon.Width() < scale(820) ? scale(800) : scale(820);
  int32_t height = designedH;
  if (s.Width) width = *s.Width;
  if (s.Height) height = *s.Height;
  width = std::max(width, scale(600));
  height = std::max(height, scale(540));
  const PlacementRect& desk = in.virtualDesktop;
  // A stored Left is used only if the whole window width then fits inside the virtual desktop. The
  // sum is taken in 64 bits so a huge stored value cannot wrap around; Top is checked the same way
  // against the height.
  if (s.Left && *s.Left >= desk.left && static_cast<int64_t>(*s.Left) + width <= desk.right)
    left = *s.Left;
  if (s.Top && *s.Top >= desk.top && static_cast<int64_t>(*s.Top) + height <= desk.bottom)
    top = *s.Top;
  return {left, top, left + width, top + height};
}

}  // namespace tv
