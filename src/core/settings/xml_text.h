#pragma once
// Writing XML text from a document model: escaping, the declaration, the layout of the settings
// file (every element on a line of its own, two spaces per level) and the encoding of the text
// as the bytes of the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml_dom.h"

namespace tv {

// Character data: "&", "<", ">" become references, and so does a carriage return (a parser
// would turn it into a line feed). Characters that XML 1.0 cannot hold at all (most control
// characters, unpaired surrogates, U+FFFE, U+FFFF) are left out, so that whatever is written
// can be read again.
std::u16string EscapeXmlText(std::u16string_view text);
// An attribute value in double quotes: as text, plus the quote and tab and line feed, which a
// parser would otherwise normalise to blanks.
std::u16string EscapeXmlAttribute(std::u16string_view text);
// A name as written: characters XML cannot hold are left out as in EscapeXmlText.
std::u16string CleanXmlName(std::u16string_view name);
// Whether the text can be an element name (a letter, "_" or ":" first, then also digits, "-",
// "."; characters above U+00BF are taken as letters). Models that would accept anything (some
// builds of the platform's) must not write a file that cannot be read again.
bool IsXmlName(std::u16string_view name);

// The node and everything below it, on one line, as the node's own XML text.
std::u16string NodeXmlText(const XmlNode& node);

// The whole document laid out as the settings file: the declaration (version "1.0", the given
// encoding, the standalone flag of the document's own declaration if it had one), then each
// element on a line of its own, indented by two spaces per level of nesting. An element that
// holds text keeps its content on its line exactly. Lines end with CR LF.
std::u16string FormattedDocumentText(XmlDocument& document, std::u16string_view encoding);

// The text as the bytes of a file in the encoding: UTF-16 (little-endian with a byte-order
// mark) for "utf-16" and "unicode", UTF-8 without a byte-order mark for everything else.
std::vector<uint8_t> EncodeXmlText(std::u16string_view text, std::u16string_view encoding);
// The encoding a text written for `encoding` declares ("utf-8" unless it is UTF-16).
std::u16string DeclaredEncoding(std::u16string_view encoding);

}  // namespace tv
