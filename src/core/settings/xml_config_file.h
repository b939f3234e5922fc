#pragma once
// TXMLConfigFile: named values in an XML file, grouped in sections like an INI file. The
// document element holds one root node (in the settings file `xml` holds `tvconfig`); a section
// is a child element of the root node, a value a child element of its section whose text is the
// value. Typed reads and writes convert to and from text (config_values.h).
//
// The file is outside input: it is read whole, bounded in size, and parsed by the document model
// with document type definitions refused; a file that cannot be read or parsed gives an empty
// document from the header, and every read its default. Nothing reaches the disk before
// UpdateFile, which writes a complete new file next to the old one and only then replaces it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/xml_dom.h"

namespace tv {

// A larger settings file is not read: no setting needs that much.
inline constexpr uint64_t kMaxConfigFileSize = 4u * 1024 * 1024;

class TXMLConfigFile {
 public:
  // Opens `fileName` if it exists. A file that cannot be read or parsed sets FailedToLoad and
  // the document is made from `header`, as it is for a file that does not exist. The
  // declaration written later carries `encoding`.
  TXMLConfigFile(XmlDomFactory& dom, FileSystem& fs, std::u16string fileName,
                 std::u16string encoding, const std::u16string& header);
  // A document from an XML text, without a file; a text that does not parse sets FailedToLoad
  // and leaves the document empty.
  TXMLConfigFile(XmlDomFactory& dom, const std::u16string& xmlData);
  TXMLConfigFile(const TXMLConfigFile&) = delete;
  TXMLConfigFile& operator=(const TXMLConfigFile&) = delete;

  const std::u16string& FileName() const { return fFileName; }
  bool FailedToLoad() const { return fFailedToLoad; }
  // Floats are read with this decimal separator first (the user's; '.' until told).
  void SetUserDecimalSeparator(char16_t separator) { decimalSeparator_ = separator; }
  // Why the file could not be used (for the user), empty when it could.
  const std::u16string& LoadError() const { return loadError_; }
  // The bytes of a file that failed to parse, so that the caller can keep a copy of it.
  const std::vector<uint8_t>& RejectedBytes() const { return rejected_; }
  // The first child element of the document element; null when there is none.
  XmlNodePtr RootNode();
  // The whole document as it would be written; setting it parses the text (FailedToLoad tells
  // whether that worked).
  std::u16string XMLText();
  void SetXMLText(const std::u16string& text);

  // Reads give Default when the section or value does not exist or does not convert; nothing
  // is created by a read.
  std::u16string ReadString(const std::u16string& section, const std::u16string& name,
                            const std::u16string& def);
  int32_t ReadInteger(const std::u16string& section, const std::u16string& name, int32_t def);
  bool ReadBool(const std::u16string& section, const std::u16string& name, bool def);
  double ReadFloat(const std::u16string& section, const std::u16string& name, double def);
  double ReadDateTime(const std::u16string& section, const std::u16string& name, double def);
  // The value element's own XML text.
  std::u16string ReadXML(const std::u16string& section, const std::u16string& name,
                         const std::u16string& def);
  // The decoded bytes; empty when the value is missing or empty.
  std::vector<uint8_t> ReadBinaryStream(const std::u16string& section, const std::u16string& name);

  // Writes create the section and the value element when missing (each as the last child).
  // They throw XmlError when the document has no root node or the model refuses a name.
  void WriteString(const std::u16string& section, const std::u16string& name,
                   const std::u16string& value);
  void WriteInteger(const std::u16string& section, const std::u16string& name, int32_t value);
  void WriteBool(const std::u16string& section, const std::u16string& name, bool value);
  void WriteFloat(const std::u16string& section, const std::u16string& name, double value);
  void WriteDateTime(const std::u16string& section, const std::u16string& name, double value);
  // The value element's children become a copy of the document element of `xml`; throws
  // XmlError when `xml` does not parse.
  void WriteXML(const std::u16string& section, const std::u16string& name,
                const std::u16string& xml);
  void WriteBinaryStream(const std::u16string& section, const std::u16string& name,
                         const std::vector<uint8_t>& bytes);
  // Always appends a new value element, so that one name can hold a list.
  void AddString(const std::u16string& section, const std::u16string& name,
                 const std::u16string& value);

  bool ValueExists(const std::u16string& section, const std::u16string& name);
  // These four take the names exactly as given (no spaces removed).
  bool SectionExists(const std::u16string& section);
  void DeleteSection(const std::u16string& section);
  void DeleteValue(const std::u16string& section, const std::u16string& name);
  // Calls `callback` for each child node of the section in document order until it returns
  // true.
  void IterateSection(const std::u16string& section,
                      const std::function<bool(const XmlNodePtr&)>& callback);

  // XPath expressions evaluated from the document element (empty: the document element).
  bool PathExists(const std::u16string& path);
  XmlNodePtr FindNode(const std::u16string& path);
  // The selected node's value as text: an element's text, an attribute's value.
  std::u16string SelectXPath(const std::u16string& path);
  // Under the node the path selects, finds or appends the child `name` (spaces removed) and
  // sets its text when `value` is not empty; nothing when the path selects nothing.
  void WriteValue(const std::u16string& path, const std::u16string& name,
                  const std::u16string& value);
  // Under the node `parentPath` selects, removes the child element named `node`.
  void DeleteNode(const std::u16string& parentPath, const std::u16string& node);
  // Each part of the "/"-separated path (one leading "/" ignored) is found, or appended, as a
  // child element, starting at the document element; returns the last.
  XmlNodePtr ForceNodes(const std::u16string& path);

  // Writes the document to its file, laid out one element per line. With DeleteIfEmpty and a
  // document element without children the file is deleted instead. Throws FileError (the
  // previous file is then untouched) or XmlError. Nothing happens without a file name.
  void UpdateFile(bool deleteIfEmpty);

 private:
  void LoadFile();
  void LoadHeader(const std::u16string& header);
  // The element of the value, or null; with `create` missing ones are appended.
  XmlNodePtr ValueNode(const std::u16string& section, const std::u16string& name, bool create);
  XmlNodePtr SectionNode(const std::u16string& elementName, bool create);
  std::optional<std::u16string> ReadText(const std::u16string& section, const std::u16string& name);
  XmlNodePtr SelectFromDocumentElement(const std::u16string& path);

  XmlDomFactory& dom_;
  FileSystem* fs_;
  std::unique_ptr<XmlDocument> XML;
  std::u16string fFileName;
  bool fFailedToLoad = false;
  std::u16string fEncoding;
  std::u16string loadError_;
  std::vector<uint8_t> rejected_;
  char16_t decimalSeparator_ = u'.';
};

// The first child element named `name`, or null.
XmlNodePtr FindChildElement(const XmlNode& parent, std::u16string_view name);
// The text of an element that holds no elements (the text and CDATA children joined); nothing
// for an element with element children.
std::optional<std::u16string> ElementText(const XmlNode& element);

}  // namespace tv
