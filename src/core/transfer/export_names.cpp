#include "transfer/export_names.h"

#include <algorithm>
#include <vector>

#include "app/document_commands.h"
#include "util/text.h"

namespace tv {

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Characters that no file or folder name can hold.
bool IsForbiddenInName(char16_t c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' ||
         c == u'*';
}

// One step of a folder path: not empty, not "." or "..", no forbidden characters, no device.
bool IsUsableStep(std::u16string_view step) {
  if (step.empty() || step == u"." || step == u"..") return false;
  for (char16_t c : step)
    if (IsForbiddenInName(c)) return false;
  // Windows drops trailing dots and blanks: "a." and "a" are one folder, ". ." is "..".
  if (step.back() == u'.' || step.back() == u' ') return false;
  return !IsDeviceName(step);
}

std::vector<std::u16string_view> Steps(std::u16string_view path) {
  std::vector<std::u16string_view> steps;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsPathSeparator(path[i])) {
      steps.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return steps;
}

}  // namespace

bool IsDeviceName(std::u16string_view name) {
  // The part before the first dot, without trailing blanks, is what Windows compares.
  auto dot = name.find(u'.');
  std::u16string_view base = name.substr(0, dot);
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  const std::u16string lower = AsciiLower(base);
  for (std::u16string_view device : {u"con", u"prn", u"aux", u"nul", u"conin$", u"conout$"})
    if (lower == device) return true;
  if (lower.size() == 4 && (lower.starts_with(u"com") || lower.starts_with(u"lpt"))) {
    const char16_t digit = lower[3];
    // COM¹, COM², COM³ are devices too.
    return (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
           digit == u'\u00B3';
  }
  return false;
}

std::u16string SafeMacroName(std::u16string_view name) {
  std::u16string safe = SafeFileName(name);
  std::u16string out;
  out.reserve(safe.size());
  for (char16_t c : safe)
    if (c >= 0x20 && c != 0x7F) out += c;
  while (!out.empty() && (out.back() == u'.' || out.back() == u' ')) out.pop_back();
  size_t lead = 0;
  while (lead < out.size() && out[lead] == u' ') ++lead;
  out.erase(0, lead);
  if (out.empty()) return out;
  if (IsDeviceName(out)) out.insert(out.begin(), u'_');
  return out;
}

std::optional<std::u16string> CheckedExportFolder(std::u16string_view folder) {
  std::u16string path(folder);
  for (auto& c : path)
    if (c == u'/') c = u'\\';
  std::u16string_view rest;
  std::u16string root;
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == u':' && path[2] == u'\\') {
    root = path.substr(0, 3);
    rest = std::u16string_view(path).substr(3);
  } else if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
    // \\server\share\...: the server and the share are the root; "\\.\" and "\\?\" name
    // devices or bypass the path rules and are no folders of a user.
    auto steps = Steps(std::u16string_view(path).substr(2));
    if (steps.size() < 2 || steps[0] == u"." || steps[0] == u"?" || !IsUsableStep(steps[0]) ||
        !IsUsableStep(steps[1]))
      return std::nullopt;
    root = u"\\\\" + std::u16string(steps[0]) + u"\\" + std::u16string(steps[1]) + u"\\";
    rest = std::u16string_view(path).substr(std::min(path.size(), root.size()));
  } else {
    return std::nullopt;
  }
  std::u16string out = root;
  if (!rest.empty()) {
    auto steps = Steps(rest);
    // One trailing separator is the documented form; anything else between steps is not.
    if (steps.back().empty()) steps.pop_back();
    for (auto step : steps) {
      if (!IsUsableStep(step)) return std::nullopt;
      out += step;
      out += u'\\';
    }
  }
  // Far beyond any folder a companion would choose; keeps the file name below the path limit.
  if (out.size() > 32000) return std::nullopt;
  return out;
}

std::optional<std::u16string> ExportFileName(std::u16string_view folder, std::u16string_view name) {
  auto checked = CheckedExportFolder(folder);
  if (!checked) return std::nullopt;
  std::u16string safe = SafeMacroName(name);
  if (safe.empty()) return std::nullopt;
  return *checked + safe + u".tvx";
}

}  // namespace tv
