/*
 * Searches the update server's answer once it is parsed into a tree. Child and Attribute return
 * the first exact-name match. ParseSha256 and Sha256Hex convert between 32 bytes and 64 hex
 * digits. ReadUpdateAnswer walks client/versions to find the newest kind above our version, then
 * installationtype/files for that kind's setup URL and hash. It stops early, with partial results,
 * when no version is newer or no installation type fits.
 */
#include "update/update_answer.h"

#include "app/version.h"
#include "util/text.h"

namespace tv {

const XmlElement* XmlElement::Child(std::u16string_view childName) const {
  for (const auto& c : children)
    if (c.name == childName) return &c;
  return nullptr;
}

std::optional<std::u16string> XmlElement::Attribute(std::u16string_view attributeName) const {
  for (const auto& [k, v] : attributes)
    if (k == attributeName) return v;
  return std::nullopt;
}

std::optional<Sha256> ParseSha256(std::u16string_view hex) {
  hex = TrimControls(hex);
  // After trimming, the text must be exactly 64 digits. Each pair becomes one byte, high digit
  // first, so "ff01…" gives bytes 255 and 1.
  if (hex.size() != 64) return std::nullopt;
  Sha256 out{};
  for (size_t i = 0; i < 32; ++i) {
    int hi = HexDigitValue(hex[2 * i]), lo = HexDigitValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return out;
}

std::string Sha256Hex(const Sha256& hash) {
  std::string out;
  for (uint8_t b : hash) {
    out += static_cast<char>(HexDigit(b >> 4, true));
    out += static_cast<char>(HexDigit(b, true));
  }
  return out;
}

namespace {

std::u16string TextOf(const XmlElement* e) {
  return e ? std::u16string(TrimControls(e->text)) : std::u16string();
}

}  // namespace

UpdateAnswer ReadUpdateAnswer(const XmlElement& root, int32_t ownVersion, bool portable) {
  UpdateAnswer answer;
  if (const XmlElement* interval = root.Child(u"interval")) {
    auto n = ParseInt32(TrimControls(interval->text));
    // An interval element that does not read as a number gives 1; a missing one leaves the default
    // 0.
    answer.interval = n ? *n : 1;
  }
  answer.webpage = TextOf(root.Child(u"webpage"));

  const XmlElement* client = root.Child(u"client");
  const XmlElement* versions = client ? client->Child(u"versions") : nullptr;
  int32_t best = ownVersion;
  if (versions) {
    for (std::u16string_view kind : kVersionKinds) {
      const XmlElement* v = versions->Child(kind);
      if (!v) continue;
      const int32_t number = VersionNumberFromText(Utf16ToUtf8(TrimControls(v->text)));
      // Only a strictly greater number wins, starting from our own version. With own 100 and both
      // majorupdate and minorupdate at 105, the earlier kind, majorupdate, is kept.
      if (number > best) {
        best = number;
        answer.kind = kind;
      }
    }
  }
  // With no kind, nothing is newer: newVersion stays 0, which RunUpdateCheck reads as no update.
  if (answer.kind.empty()) return answer;
  answer.newVersion = best;

  const XmlElement* types = client->Child(u"installationtype");
  const XmlElement* type = types ? types->Child(portable ? u"usb" : u"standard") : nullptr;
  if (!type) return answer;
  answer.updateWebpage = TextOf(type->Child(u"updatewebpage"));
  const XmlElement* files = type->Child(u"files");
  // The file element is named after the winning kind. A missing or unreadable sha256 attribute
  // leaves fileHash empty.
  if (const XmlElement* file = files ? files->Child(answer.kind) : nullptr) {
    answer.fileUrl = TextOf(file);
    if (auto hash = file->Attribute(u"sha256")) answer.fileHash = ParseSha256(*hash);
  }
  return answer;
}

}  // namespace tv
