/*
 * Turns document-model nodes back into XML text and encodes that text to bytes. Character data
 * written through the escaping and section helpers passes ForEachXmlChar, which drops code units
 * XML cannot hold, and element, attribute and processing-instruction names pass CleanXmlName.
 * WriteInline writes a node with no added whitespace. WriteFormatted puts elements one per line
 * with two-space indentation, falling back to WriteInline for any element holding text.
 * FormattedDocumentText builds a fresh declaration from the encoding name, and EncodeXmlText
 * encodes by the same name, so the declaration matches the bytes.
 */
#include "settings/xml_text.h"

#include "util/text.h"

namespace tv {

namespace {

// Deeper documents are not written: the parsers that read them back refuse them anyway.
constexpr int kMaxDepth = 512;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Calls out(c) for each code unit XML can hold; unpaired surrogates and forbidden characters
// are skipped.
template <typename Out>
void ForEachXmlChar(std::u16string_view text, Out out) {
  // E.g. "a\x01" then an unpaired 0xD800 then "b" gives "ab"; a high surrogate followed by a low
  // one is passed on as both units.
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (IsHighSurrogate(c)) {
      if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        out(c);
        out(text[++i]);
      }
      continue;
    }
    if (IsLowSurrogate(c)) continue;
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') continue;
    if (c == 0xFFFE || c == 0xFFFF) continue;
    out(c);
  }
}

// The tag is left open, so callers add ">" or "/>". Values are always double-quoted, which is why
// EscapeXmlAttribute escapes '"' but not '\''.
std::u16string ElementStart(const XmlNode& node) {
  std::u16string out = u"<";
  out += CleanXmlName(node.Name());
  for (const auto& a : node.Attributes()) {
    out += u' ';
    out += CleanXmlName(a.name);
    out += u"=\"";
    out += EscapeXmlAttribute(a.value);
    out += u'"';
  }
  return out;
}

// A comment may not hold "--" nor end with "-"; a processing instruction may not hold "?>".
std::u16string CommentText(std::u16string_view value) {
  std::u16string clean;
  ForEachXmlChar(value, [&](char16_t c) {
    // A space goes between two '-', so "--" cannot form, e.g. "a--b" becomes "a- -b".
    if (c == u'-' && !clean.empty() && clean.back() == u'-') clean += u' ';
    clean += c;
  });
  // A trailing '-' would run into the closing "-->", so it gets a space too: "x-" gives "<!--x-
  // -->".
  if (!clean.empty() && clean.back() == u'-') clean += u' ';
  return u"<!--" + clean + u"-->";
}

std::u16string CDataText(std::u16string_view value) {
  std::u16string clean;
  ForEachXmlChar(value, [&](char16_t c) { clean += c; });
  // "]]>" cannot stand inside one section: split it across two.
  std::u16string out = u"<![CDATA[";
  size_t start = 0;
  // Each "]]>" is cut after its "]]", e.g. "a]]>b" gives "<![CDATA[a]]]]><![CDATA[>b]]>", which
  // reads back as "a]]" followed by ">b".
  for (size_t pos; (pos = clean.find(u"]]>", start)) != std::u16string::npos; start = pos + 2)
    out += clean.substr(start, pos + 2 - start) + u"]]><![CDATA[";
  out += clean.substr(start) + u"]]>";
  return out;
}

std::u16string PiText(const XmlNode& node) {
  std::u16string value;
  ForEachXmlChar(node.Value(), [&](char16_t c) { value += c; });
  // Each "?>" gets a space after its '?', e.g. "a?>b" becomes "a? >b". Every insertion removes one
  // occurrence, so the search from the start ends.
  for (size_t pos; (pos = value.find(u"?>")) != std::u16string::npos;)
    value.insert(pos + 1, 1, u' ');
  std::u16string out = u"<?";
  out += CleanXmlName(node.Name());
  if (!value.empty()) {
    out += u' ';
    out += value;
  }
  return out + u"?>";
}

// depth counts levels from where NodeXmlText or WriteFormatted started, so the limit holds for the
// whole document.
void WriteInline(const XmlNode& node, std::u16string& out, int depth) {
  if (depth > kMaxDepth) throw XmlError("The XML document is nested too deeply.");
  switch (node.Kind()) {
    case XmlNodeKind::Element: {
      out += ElementStart(node);
      auto children = node.Children();
      // An element without children is self-closed.
      if (children.empty()) {
        out += u"/>";
        return;
      }
      out += u">";
      for (const auto& child : children) WriteInline(*child, out, depth + 1);
      out += u"</" + CleanXmlName(node.Name()) + u">";
      return;
    }
    case XmlNodeKind::Text:
    // An attribute node written on its own gives just its escaped value.
    case XmlNodeKind::Attribute: out += EscapeXmlText(node.Value()); return;
    case XmlNodeKind::CData: out += CDataText(node.Value()); return;
    case XmlNodeKind::Comment: out += CommentText(node.Value()); return;
    case XmlNodeKind::ProcessingInstruction: out += PiText(node); return;
    case XmlNodeKind::Other: return;
  }
}

bool HoldsText(const std::vector<XmlNodePtr>& children) {
  for (const auto& c : children)
    if (c->Kind() == XmlNodeKind::Text || c->Kind() == XmlNodeKind::CData) return true;
  return false;
}

void WriteFormatted(const XmlNode& node, std::u16string& out, int depth) {
  if (depth > kMaxDepth) throw XmlError("The XML document is nested too deeply.");
  // Two spaces per level, e.g. depth 2 indents by four; each line ends with CRLF.
  out.append(static_cast<size_t>(depth) * 2, u' ');
  if (node.Kind() != XmlNodeKind::Element) {
    WriteInline(node, out, depth);
    out += u"\r\n";
    return;
  }
  auto children = node.Children();
  if (children.empty() || HoldsText(children)) {
    // Text is content: nothing may be added around it.
    WriteInline(node, out, depth);
    out += u"\r\n";
    return;
  }
  // Only elements whose children are all elements, comments or processing instructions get those
  // children on separate lines.
  out += ElementStart(node) + u">\r\n";
  for (const auto& child : children) WriteFormatted(*child, out, depth + 1);
  out.append(static_cast<size_t>(depth) * 2, u' ');
  out += u"</" + CleanXmlName(node.Name()) + u">\r\n";
}

bool IsUtf16(std::u16string_view encoding) {
  // Any other name counts as UTF-8, here and so also in DeclaredEncoding and EncodeXmlText.
  return EqualsIgnoreAsciiCase(encoding, u"utf-16") || EqualsIgnoreAsciiCase(encoding, u"unicode");
}

// The value of `standalone` in a declaration's content, empty when absent.
std::u16string StandaloneOf(std::u16string_view declaration) {
  // E.g. `version="1.0" standalone='yes'` gives "yes". The closing quote must match the opening
  // one, and any value other than yes or no gives empty, so the rebuilt declaration gets no other
  // value.
  size_t pos = declaration.find(u"standalone");
  if (pos == std::u16string_view::npos) return {};
  pos = declaration.find_first_of(u"\"'", pos);
  if (pos == std::u16string_view::npos) return {};
  size_t end = declaration.find(declaration[pos], pos + 1);
  if (end == std::u16string_view::npos) return {};
  std::u16string value(declaration.substr(pos + 1, end - pos - 1));
  return value == u"yes" || value == u"no" ? value : std::u16string();
}

}  // namespace

std::u16string EscapeXmlText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  ForEachXmlChar(text, [&](char16_t c) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      // A carriage return becomes a reference because XML parsers turn a literal CR or CRLF into
      // LF. '>' is escaped so that "]]>" never appears in text.
      case u'\r': out += u"&#13;"; break;
      default: out += c;
    }
  });
  return out;
}

std::u16string EscapeXmlAttribute(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  ForEachXmlChar(text, [&](char16_t c) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      // Tab, LF and CR become references because attribute-value normalisation would turn the
      // literal characters into spaces.
      case u'\t': out += u"&#9;"; break;
      case u'\n': out += u"&#10;"; break;
      case u'\r': out += u"&#13;"; break;
      default: out += c;
    }
  });
  return out;
}

// The first unit must be an ASCII letter, '_', ':' or anything from 0xC0 up; later units may also
// be digits, '-', '.' or 0xB7. E.g. "a1" passes, while "1a" and "" fail.
bool IsXmlName(std::u16string_view name) {
  auto start = [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':' ||
           c >= 0xC0;
  };
  if (name.empty() || !start(name[0])) return false;
  for (char16_t c : name)
    if (!start(c) && !(c >= u'0' && c <= u'9') && c != u'-' && c != u'.' && c != 0xB7) return false;
  return true;
}

// Drops spaces, control characters and the units ForEachXmlChar refuses, without checking that the
// rest is a name, e.g. "my value" gives "myvalue".
std::u16string CleanXmlName(std::u16string_view name) {
  std::u16string out;
  ForEachXmlChar(name, [&](char16_t c) {
    if (c > u' ') out += c;
  });
  return out;
}

std::u16string NodeXmlText(const XmlNode& node) {
  std::u16string out;
  WriteInline(node, out, 0);
  return out;
}

std::u16string FormattedDocumentText(XmlDocument& document, std::u16string_view encoding) {
  // The declaration is rebuilt on each call: version and encoding come from here, and only
  // standalone is carried over from the document's own declaration.
  std::u16string out = u"<?xml version=\"1.0\" encoding=\"" + DeclaredEncoding(encoding) + u"\"";
  for (const auto& node : document.TopLevelNodes()) {
    if (node->Kind() == XmlNodeKind::ProcessingInstruction && node->Name() == u"xml") {
      std::u16string standalone = StandaloneOf(node->Value());
      if (!standalone.empty()) out += u" standalone=\"" + standalone + u"\"";
    }
  }
  out += u"?>\r\n";
  for (const auto& node : document.TopLevelNodes()) {
    if (node->Kind() == XmlNodeKind::ProcessingInstruction && node->Name() == u"xml") continue;
    if (node->Kind() == XmlNodeKind::Text) continue;  // only blanks can stand outside elements
    WriteFormatted(*node, out, 0);
  }
  return out;
}

std::u16string DeclaredEncoding(std::u16string_view encoding) {
  return IsUtf16(encoding) ? u"utf-16" : u"utf-8";
}

std::vector<uint8_t> EncodeXmlText(std::u16string_view text, std::u16string_view encoding) {
  std::vector<uint8_t> bytes;
  if (IsUtf16(encoding)) {
    bytes.reserve(text.size() * 2 + 2);
    // UTF-16 is always written little-endian after the byte-order mark FF FE, one code unit at a
    // time.
    bytes.push_back(0xFF);
    bytes.push_back(0xFE);
    for (char16_t c : text) {
      bytes.push_back(static_cast<uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
  }
  // UTF-8 is written without a byte-order mark.
  std::string utf8 = Utf16ToUtf8(text);
  return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

}  // namespace tv
