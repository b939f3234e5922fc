/*
 * Builds the HTML text of the welcome box, reads back its link targets and places the box and its
 * label in the tree's client area. BuildWelcomeText fills in font sizes and adds up to
 * kWelcomeRecentFiles shortened, HTML-escaped recent paths, each given its list index.
 * ParseWelcomeLink turns a plain number back into a RecentFile index. WelcomeLabelMaxWidth limits
 * the label's width before it is measured, and LayoutWelcomeBox then wraps the measured label in
 * the box.
 */
#include "shell/welcome_box.h"

#include <algorithm>

#include "controls/html_text.h"
#include "i18n/format.h"
#include "i18n/text_numbers.h"
#include "shell/shorten_text.h"
#include "util/text.h"

namespace tv {

namespace {

std::u16string WithFontSize(std::u16string text, int size) {
  const std::u16string value = ToU16(std::to_string(size));
  // The search resumes after the inserted digits, so they are never scanned again; with size 18,
  // "%d px" becomes "18 px".
  for (size_t at = text.find(u"%d"); at != std::u16string::npos; at = text.find(u"%d", at)) {
    text.replace(at, 2, value);
    at += value.size();
  }
  return text;
}

}  // namespace

bool WelcomeBoxWanted(bool documentEmpty, bool hasFileName, bool recording) {
  return documentEmpty && !hasFileName && !recording;
}

std::u16string BuildWelcomeText(const TextSource& texts, const std::vector<std::u16string>& recent,
                                bool anyHotkeySet) {
  std::u16string text = WithFontSize(texts.Text(txt::WelcomeHtml), 18);
  if (!recent.empty()) {
    text += WithFontSize(texts.Text(txt::WelcomeRecentHtml), 16);
    // Only the first kWelcomeRecentFiles entries are listed, even if more are passed.
    const size_t count = std::min(recent.size(), kWelcomeRecentFiles);
    for (size_t i = 0; i < count; ++i) {
      const std::u16string shown = ShortenText(recent[i], 28, 8, u"/\\", 6);
      text += FormatUiText(texts.Text(txt::WelcomeRecentFileHtml), {i, HtmlEscape(shown)});
    }
  } else if (!anyHotkeySet) {
    text += WithFontSize(texts.Text(txt::WelcomeTipHtml), 16);
  }
  return text;
}

WelcomeLink ParseWelcomeLink(std::u16string_view href) {
  if (EqualsIgnoreAsciiCase(href, u"#open")) return {WelcomeLink::Open, 0};
  if (EqualsIgnoreAsciiCase(href, u"#rec")) return {WelcomeLink::Record, 0};
  if (EqualsIgnoreAsciiCase(href, u"#hkdef")) return {WelcomeLink::HotkeySettings, 0};
  // Negative numbers and text that is not a number fall through to a None link.
  if (auto n = ParseInt32(href); n && *n >= 0) {
    return {WelcomeLink::RecentFile, static_cast<size_t>(*n)};
  }
  return {};
}

int32_t WelcomeLabelMaxWidth(int32_t treeWidth, uint32_t dpi) {
  // At 96 dpi a tree 50 wide gives 50 - 72 = -22, which is raised to 1.
  return std::max<int32_t>(1, treeWidth - ScaleForDpi(72, dpi));
}

WelcomeGeometry LayoutWelcomeBox(Size treeClient, Size label, uint32_t dpi) {
  WelcomeGeometry g;
  const Size box{label.width + ScaleForDpi(60, dpi), label.height + ScaleForDpi(60, dpi)};
  // A client 400 wide and a box 300 wide give x = 50; a box wider than the client starts at 0 and
  // runs past the right edge.
  const Point corner{std::max(0, (treeClient.width - box.width) / 2),
                     std::max(0, (treeClient.height - box.height) / 2)};
  g.box = Rect::FromOriginSize(corner, box);
  g.label = Rect::FromOriginSize({ScaleForDpi(30, dpi), ScaleForDpi(26, dpi)}, label);
  return g;
}

}  // namespace tv
