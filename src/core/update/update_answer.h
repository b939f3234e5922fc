#pragma once
// The update server's answer: an XML document read into a small tree (by the platform's XML
// parser, bounded), then searched for the interval, the web pages, the newest version above
// ours and the setup program to download with its SHA-256.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv {

struct XmlElement {
  std::u16string name;
  std::u16string text;  // the element's own text content, concatenated
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
  std::vector<XmlElement> children;

  // The first child of that name, or null.
  const XmlElement* Child(std::u16string_view childName) const;
  std::optional<std::u16string> Attribute(std::u16string_view attributeName) const;
};

// Limits for the tree a parser builds from an answer: anything larger is no answer of ours.
inline constexpr size_t kMaxAnswerBytes = 256 * 1024;
inline constexpr int kMaxAnswerDepth = 16;
inline constexpr size_t kMaxAnswerElements = 4096;
inline constexpr size_t kMaxAnswerTextUnits = 8192;

using Sha256 = std::array<uint8_t, 32>;
// 64 hexadecimal digits (either case, blanks around allowed); nullopt otherwise.
std::optional<Sha256> ParseSha256(std::u16string_view hex);
std::string Sha256Hex(const Sha256& hash);

// The version kinds of the answer, in the order they are compared.
inline constexpr std::u16string_view kVersionKinds[] = {
    u"newversion", u"majorupdate", u"minorupdate", u"experimentalupdate", u"betaversion"};

struct UpdateAnswer {
  int32_t interval = 0;  // missing: 0; not a number: 1
  std::u16string webpage;
  // The newest version above ours (0: none) and the kind that offered it.
  int32_t newVersion = 0;
  std::u16string kind;
  std::u16string updateWebpage;
  std::u16string fileUrl;          // the setup program of that kind; empty: none
  std::optional<Sha256> fileHash;  // its "sha256" attribute
};

// Reads the answer below the document element (whose name is not examined). `portable` picks
// the "usb" installation type instead of "standard".
UpdateAnswer ReadUpdateAnswer(const XmlElement& root, int32_t ownVersion, bool portable);

}  // namespace tv
