#pragma once
// The welcome box over an empty macro tree: its HTML text (greeting, recent files, hotkey tip),
// what its links do, and where the box and its label go in the tree.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/text_source.h"

namespace tv {

// At most this many recent files are offered.
inline constexpr size_t kWelcomeRecentFiles = 5;
// The box's colour, 0xRRGGBB.
inline constexpr uint32_t kWelcomeBoxColor = 0xF6F6F6;

// Shown only while the document is empty, has no file name and nothing is being recorded.
bool WelcomeBoxWanted(bool documentEmpty, bool hasFileName, bool recording);

// txt::WelcomeHtml (every "%d" a font size of 18); with recent files txt::WelcomeRecentHtml
// (size 16) and one txt::WelcomeRecentFileHtml per file (its index in the list and its path
// shortened to 28 characters); without recent files and with no hotkey set, the hotkey tip
// txt::WelcomeTipHtml (size 16).
std::u16string BuildWelcomeText(const TextSource& texts, const std::vector<std::u16string>& recent,
                                bool anyHotkeySet);

struct WelcomeLink {
  enum Kind { None, RecentFile, Open, Record, HotkeySettings };
  Kind kind = None;
  size_t recentIndex = 0;
  friend bool operator==(const WelcomeLink&, const WelcomeLink&) = default;
};
// "#open", "#rec", "#hkdef" (any case), or the index of a recent file.
WelcomeLink ParseWelcomeLink(std::u16string_view href);

struct WelcomeGeometry {
  Rect box;    // in the tree's client area
  Rect label;  // in the box
};
// The label's widest allowed width for a tree of this client width (at least one pixel).
int32_t WelcomeLabelMaxWidth(int32_t treeWidth, uint32_t dpi);
// The box is the label plus 60 wide and plus 60 high, centred in the tree (never left of or
// above its corner); the label sits 30 right of and 26 below the box's corner. Lengths are
// designed at 96 dpi.
WelcomeGeometry LayoutWelcomeBox(Size treeClient, Size label, uint32_t dpi);

}  // namespace tv
