#include "settings/settings_recovery.h"

#include <memory>

#include "settings/xml_text.h"
#include "util/text.h"

namespace tv {

namespace {

std::u16string Decode(const std::vector<uint8_t>& bytes) {
  const size_t n = bytes.size();
  auto utf16 = [&](size_t start, bool bigEndian) {
    std::u16string out;
    for (size_t i = start; i + 1 < n; i += 2)
      out.push_back(static_cast<char16_t>(bigEndian ? (bytes[i] << 8) | bytes[i + 1]
                                                    : bytes[i] | (bytes[i + 1] << 8)));
    return out;
  };
  if (n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return utf16(2, false);
  if (n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return utf16(2, true);
  size_t start = n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, n - start));
}

constexpr size_t kMaxRecoveredDepth = 64;

struct Element {
  std::u16string name;
  std::u16string text;
  std::vector<std::unique_ptr<Element>> children;
  bool whole = false;  // its end tag was read
};

// "&amp;" and the other references in a text; a reference that does not read is kept as it is.
std::u16string Unescape(std::u16string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    // References are short: a text full of '&' is not searched to its end for each of them.
    const size_t near = text[i] == u'&' ? text.substr(i, 12).find(u';') : std::u16string_view::npos;
    const size_t semicolon = near == std::u16string_view::npos ? near : i + near;
    if (semicolon == std::u16string_view::npos) {
      out += text[i++];
      continue;
    }
    const std::u16string_view ref = text.substr(i + 1, semicolon - i - 1);
    char32_t cp = 0;
    if (ref == u"amp") cp = u'&';
    else if (ref == u"lt") cp = u'<';
    else if (ref == u"gt") cp = u'>';
    else if (ref == u"quot") cp = u'"';
    else if (ref == u"apos") cp = u'\'';
    else if (ref.size() > 1 && ref[0] == u'#') {
      const bool hex = ref[1] == u'x' || ref[1] == u'X';
      for (char16_t c : ref.substr(hex ? 2 : 1)) {
        const int digit = hex ? HexDigitValue(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
        if (digit < 0 || cp > 0x10FFFF) {
          cp = 0;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      }
      if (cp > 0x10FFFF) cp = 0;
    }
    if (cp == 0) {
      out += text[i++];
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i = semicolon + 1;
  }
  return out;
}

void Write(const Element& e, std::u16string& out) {
  const std::u16string& name = e.name;
  out += u"<" + name + u">";
  bool anyChild = false;
  for (const auto& child : e.children) {
    // A value cut short is no value; an element that holds others is kept.
    if (!child->whole && child->children.empty()) continue;
    Write(*child, out);
    anyChild = true;
  }
  if (!anyChild && e.whole) out += EscapeXmlText(e.text);
  out += u"</" + name + u">";
}

}  // namespace

std::u16string RecoverXmlText(const std::vector<uint8_t>& bytes) {
  const std::u16string text = Decode(bytes);
  Element top;
  std::vector<Element*> open{&top};
  size_t i = 0;
  const size_t n = text.size();
  // The next '>' at or after i, found once for a run of '<' before it.
  size_t nextClose = text.find(u'>');
  auto startsWith = [&](std::u16string_view s) { return text.compare(i, s.size(), s) == 0; };
  // Skips past `end`; false when the file ends first.
  auto skipPast = [&](std::u16string_view end) {
    const size_t at = text.find(end, i);
    if (at == std::u16string::npos) return false;
    i = at + end.size();
    return true;
  };
  while (i < n) {
    if (text[i] != u'<') {
      const size_t next = text.find(u'<', i);
      const std::u16string_view run(text.data() + i, (next == std::u16string::npos ? n : next) - i);
      if (open.size() > 1) open.back()->text += Unescape(run);
      i = next == std::u16string::npos ? n : next;
      continue;
    }
    if (startsWith(u"<!--")) {
      if (!skipPast(u"-->")) break;
    } else if (startsWith(u"<![CDATA[")) {
      const size_t begin = i + 9;
      if (!skipPast(u"]]>")) break;
      if (open.size() > 1) open.back()->text += text.substr(begin, i - 3 - begin);
    } else if (startsWith(u"<?") || startsWith(u"<!")) {
      if (!skipPast(u">")) break;
    } else {
      // A tag: up to its '>', unless another '<' comes first (then this one is damage).
      if (nextClose != std::u16string::npos && nextClose < i) nextClose = text.find(u'>', i);
      const size_t close = nextClose;
      if (close == std::u16string::npos) break;
      const size_t nextOpen = text.find(u'<', i + 1);
      if (nextOpen < close) {
        i = nextOpen;
        continue;
      }
      std::u16string_view tag(text.data() + i + 1, close - i - 1);
      i = close + 1;
      const bool endTag = !tag.empty() && tag[0] == u'/';
      if (endTag) tag.remove_prefix(1);
      const bool empty = !endTag && !tag.empty() && tag.back() == u'/';
      if (empty) tag.remove_suffix(1);
      size_t nameEnd = 0;
      while (nameEnd < tag.size() && !IsWhiteSpace(tag[nameEnd])) ++nameEnd;
      const std::u16string_view name = tag.substr(0, nameEnd);
      if (!IsXmlName(name) || CleanXmlName(name) != name) continue;
      if (endTag) {
        // Closes the innermost open element of that name; those opened inside it lost their
        // ends to the damage.
        for (size_t k = open.size(); k-- > 1;) {
          if (open[k]->name != name) continue;
          open[k]->whole = true;
          open.resize(k);
          break;
        }
        continue;
      }
      // Elements of the first document element only: whatever follows it is damage. Settings
      // nest a few levels; far deeper nesting is damage too (and would cost stack to write).
      if (open.size() == 1 && !top.children.empty()) continue;
      if (open.size() > kMaxRecoveredDepth) continue;
      auto element = std::make_unique<Element>();
      element->name = name;
      element->whole = empty;
      Element* added = element.get();
      open.back()->children.push_back(std::move(element));
      if (!empty) open.push_back(added);
    }
  }
  if (top.children.empty()) return {};
  const Element& root = *top.children.front();
  if (!root.whole && root.children.empty()) return {};
  std::u16string out;
  Write(root, out);
  return out;
}

std::optional<std::u16string> RecoverDamagedSettings(TXMLConfigFile& file, FileSystem& fs,
                                                     const std::u16string& header) {
  const std::vector<uint8_t>& rejected = file.RejectedBytes();
  if (!file.FailedToLoad() || rejected.empty() || file.FileName().empty()) return std::nullopt;
  const std::u16string recovered = RecoverXmlText(rejected);
  if (!recovered.empty()) file.SetXMLText(recovered);
  if (recovered.empty() || file.FailedToLoad() || !file.RootNode()) file.SetXMLText(header);
  const std::u16string copy = file.FileName() + kDamagedSuffix;
  try {
    auto out = fs.CreateReplacing(copy);
    out->Write(rejected.data(), rejected.size());
    out->Commit();
  } catch (const FileError&) {
    return std::nullopt;
  }
  return copy;
}

}  // namespace tv
