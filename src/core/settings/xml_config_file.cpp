/*
 * Keeps settings in an XML document held in XML. The constructor fills it from the file, or from a
 * text, and falls back to the header document. The typed reads and writes then walk from the
 * document element to the root node (its first child element), then to a section element, then to
 * a value element, with section and value names passed through ConfigElementName. Reads never
 * create nodes and turn missing or unconvertible text into the caller's default, while writes
 * append any missing elements. The XPath methods and ForceNodes start at the document element
 * instead of the root node. Changes stay in memory until UpdateFile encodes the formatted text and
 * replaces the file; a file that failed to parse leaves its bytes in rejected_ for the recovery
 * code.
 */
#include "settings/xml_config_file.h"

#include "settings/config_values.h"
#include "settings/xml_text.h"
#include "util/text.h"

namespace tv {

namespace {

// Bounds the recursion of CopyNode, so that a deeply nested text given to WriteXML throws XmlError
// rather than using up the stack.
constexpr int kMaxCopyDepth = 512;

// Rebuilds `from`, a node of another document, as a new last child of `toParent` through
// AppendChild, recursing into element children; attribute and Other nodes are not copied. depth is
// 0 for the source's document element.
void CopyNode(const XmlNode& from, XmlNode& toParent, int depth) {
  if (depth > kMaxCopyDepth) throw XmlError("The XML text is nested too deeply.");
  switch (from.Kind()) {
    case XmlNodeKind::Element: {
      XmlNodePtr element = toParent.AppendChild(XmlNodeKind::Element, from.Name(), {});
      for (const auto& a : from.Attributes()) element->SetAttribute(a.name, a.value);
      for (const auto& child : from.Children()) CopyNode(*child, *element, depth + 1);
      return;
    }
    case XmlNodeKind::Text:
    case XmlNodeKind::CData:
    // These kinds get an empty name; only processing instructions carry a target name as well as a
    // value.
    case XmlNodeKind::Comment: toParent.AppendChild(from.Kind(), {}, from.Value()); return;
    case XmlNodeKind::ProcessingInstruction:
      toParent.AppendChild(from.Kind(), from.Name(), from.Value());
      return;
    case XmlNodeKind::Attribute:
    case XmlNodeKind::Other: return;
  }
}

}  // namespace

// Only the first match counts, so for a name repeated by AddString every lookup built on this sees
// the earliest element.
XmlNodePtr FindChildElement(const XmlNode& parent, std::u16string_view name) {
  for (const auto& child : parent.Children())
    if (child->Kind() == XmlNodeKind::Element && child->Name() == name) return child;
  return nullptr;
}

// An element without children gives an empty string, not nullopt, so ReadString returns "" rather
// than its default for an empty value. Comments and processing instructions are skipped, e.g.
// `a<!--x-->b` gives "ab".
std::optional<std::u16string> ElementText(const XmlNode& element) {
  std::u16string text;
  for (const auto& child : element.Children()) {
    switch (child->Kind()) {
      case XmlNodeKind::Element: return std::nullopt;
      case XmlNodeKind::Text:
      case XmlNodeKind::CData: text += child->Value(); break;
      default: break;
    }
  }
  return text;
}

TXMLConfigFile::TXMLConfigFile(XmlDomFactory& dom, FileSystem& fs, std::u16string fileName,
                               std::u16string encoding, const std::u16string& header)
    : dom_(dom),
      fs_(&fs),
      XML(dom.NewDocument()),
      fFileName(std::move(fileName)),
      fEncoding(std::move(encoding)) {
  // Only an existing file is loaded; a missing one is not a failure and leaves FailedToLoad false.
  if (!fFileName.empty() && fs_->FileExists(fFileName)) LoadFile();
  // Covers a missing file and each failure in LoadFile (too large, unreadable, not XML), since all
  // of them leave no document element. LoadHeader loads the text directly rather than through
  // SetXMLText, so FailedToLoad keeps reporting the file.
  if (!XML->DocumentElement()) LoadHeader(header);
}

// With fs_ null and no file name, UpdateFile does nothing for a document made this way.
TXMLConfigFile::TXMLConfigFile(XmlDomFactory& dom, const std::u16string& xmlData)
    : dom_(dom), fs_(nullptr), XML(dom.NewDocument()), fEncoding(u"utf-8") {
  SetXMLText(xmlData);
}

void TXMLConfigFile::LoadFile() {
  std::vector<uint8_t> bytes;
  try {
    auto file = fs_->OpenRead(fFileName);
    // The size is checked before any byte is read. Here and on a read error rejected_ stays empty,
    // so RecoverDamagedSettings returns nothing for such a file.
    if (file->Size() > kMaxConfigFileSize) {
      fFailedToLoad = true;
      loadError_ = u"The file is larger than a settings file can be.";
      return;
    }
    bytes.resize(static_cast<size_t>(file->Size()));
    // Read may deliver fewer bytes than Size reported; the vector shrinks to what was actually
    // read.
    bytes.resize(file->Read(bytes.data(), bytes.size()));
  } catch (const FileError& e) {
    fFailedToLoad = true;
    loadError_ = DescribeFileError(e);
    return;
  }
  // A parse that succeeds but yields no document element counts as a failure too. Only this case
  // keeps the bytes, for RecoverDamagedSettings to salvage and copy aside.
  if (!XML->LoadBytes(bytes.data(), bytes.size()) || !XML->DocumentElement()) {
    fFailedToLoad = true;
    loadError_ = u"The file is not a valid XML document.";
    rejected_ = std::move(bytes);
  }
}

void TXMLConfigFile::LoadHeader(const std::u16string& header) { XML->LoadText(header); }

// Text, comment and processing-instruction children are passed over, e.g. in
// `<xml><!--c--><tvconfig/></xml>` the root node is tvconfig.
XmlNodePtr TXMLConfigFile::RootNode() {
  XmlNodePtr element = XML->DocumentElement();
  if (!element) return nullptr;
  for (const auto& child : element->Children())
    if (child->Kind() == XmlNodeKind::Element) return child;
  return nullptr;
}

std::u16string TXMLConfigFile::XMLText() { return FormattedDocumentText(*XML, fEncoding); }

void TXMLConfigFile::SetXMLText(const std::u16string& text) {
  // Unlike LoadHeader, this sets FailedToLoad from this parse alone, so a text that parses clears
  // an earlier failure.
  fFailedToLoad = !XML->LoadText(text) || !XML->DocumentElement();
}

XmlNodePtr TXMLConfigFile::SectionNode(const std::u16string& elementName, bool create) {
  XmlNodePtr root = RootNode();
  if (!root) {
    // With create set, a missing root node throws so that a write cannot silently drop its value;
    // lookups only get null.
    if (create) throw XmlError("The settings document has no root node.");
    return nullptr;
  }
  XmlNodePtr section = FindChildElement(*root, elementName);
  if (!section && create) section = root->AppendChild(XmlNodeKind::Element, elementName, {});
  return section;
}

XmlNodePtr TXMLConfigFile::ValueNode(const std::u16string& section, const std::u16string& name,
                                     bool create) {
  // Both names are converted here, whereas SectionExists, DeleteSection and DeleteValue pass
  // theirs unchanged; the two groups find the same elements only when ConfigElementName leaves a
  // name as it is.
  XmlNodePtr sectionNode = SectionNode(ConfigElementName(section), create);
  if (!sectionNode) return nullptr;
  const std::u16string element = ConfigElementName(name);
  XmlNodePtr value = FindChildElement(*sectionNode, element);
  if (!value && create) value = sectionNode->AppendChild(XmlNodeKind::Element, element, {});
  return value;
}

std::optional<std::u16string> TXMLConfigFile::ReadText(const std::u16string& section,
                                                       const std::u16string& name) {
  // Null both when the value is missing and when its element holds child elements, as WriteXML
  // leaves it; every typed read then returns its default.
  XmlNodePtr node = ValueNode(section, name, false);
  if (!node) return std::nullopt;
  return ElementText(*node);
}

std::u16string TXMLConfigFile::ReadString(const std::u16string& section, const std::u16string& name,
                                          const std::u16string& def) {
  auto text = ReadText(section, name);
  return text ? *text : def;
}

int32_t TXMLConfigFile::ReadInteger(const std::u16string& section, const std::u16string& name,
                                    int32_t def) {
  auto text = ReadText(section, name);
  if (!text) return def;
  // Text that ParseConfigInteger rejects gives def, not 0.
  return ParseConfigInteger(*text).value_or(def);
}

bool TXMLConfigFile::ReadBool(const std::u16string& section, const std::u16string& name, bool def) {
  auto text = ReadText(section, name);
  if (!text) return def;
  return ParseConfigBool(*text).value_or(def);
}

double TXMLConfigFile::ReadFloat(const std::u16string& section, const std::u16string& name,
                                 double def) {
  auto text = ReadText(section, name);
  if (!text) return def;
  // decimalSeparator_ is '.' until SetUserDecimalSeparator changes it.
  return ParseConfigFloat(*text, decimalSeparator_).value_or(def);
}

double TXMLConfigFile::ReadDateTime(const std::u16string& section, const std::u16string& name,
                                    double def) {
  // Dates share the float encoding, so a value written by WriteFloat reads back here and the
  // reverse.
  return ReadFloat(section, name, def);
}

std::u16string TXMLConfigFile::ReadXML(const std::u16string& section, const std::u16string& name,
                                       const std::u16string& def) {
  XmlNodePtr node = ValueNode(section, name, false);
  if (!node) return def;
  try {
    // The text includes the value element's own start and end tags, unformatted. NodeXmlText
    // throws XmlError past its depth limit, and that case gives def.
    return NodeXmlText(*node);
  } catch (const XmlError&) {
    return def;
  }
}

std::vector<uint8_t> TXMLConfigFile::ReadBinaryStream(const std::u16string& section,
                                                      const std::u16string& name) {
  auto text = ReadText(section, name);
  if (!text) return {};
  return ParseConfigHex(*text);
}

void TXMLConfigFile::WriteString(const std::u16string& section, const std::u16string& name,
                                 const std::u16string& value) {
  // ValueNode with create returns an element or throws, so the result needs no null check.
  ValueNode(section, name, true)->SetText(value);
}

void TXMLConfigFile::WriteInteger(const std::u16string& section, const std::u16string& name,
                                  int32_t value) {
  WriteString(section, name, ConfigIntegerText(value));
}

void TXMLConfigFile::WriteBool(const std::u16string& section, const std::u16string& name,
                               bool value) {
  WriteString(section, name, ConfigBoolText(value));
}

void TXMLConfigFile::WriteFloat(const std::u16string& section, const std::u16string& name,
                                double value) {
  WriteString(section, name, ConfigFloatText(value));
}

void TXMLConfigFile::WriteDateTime(const std::u16string& section, const std::u16string& name,
                                   double value) {
  WriteFloat(section, name, value);
}

void TXMLConfigFile::WriteXML(const std::u16string& section, const std::u16string& name,
                              const std::u16string& xml) {
  // The text is parsed into its own document before anything is created, so invalid XML throws
  // with the settings unchanged.
  auto source = dom_.NewDocument();
  if (!source->LoadText(xml) || !source->DocumentElement())
    throw XmlError("The XML text to store is not valid XML.");
  XmlNodePtr node = ValueNode(section, name, true);
  // The old children go first, so the copy becomes the only content, e.g. writing `<a/>` twice
  // leaves one `<a/>`.
  for (const auto& child : node->Children()) node->RemoveChild(*child);
  // Past kMaxCopyDepth this throws XmlError; by then the old children are removed and part of the
  // copy may already be appended.
  CopyNode(*source->DocumentElement(), *node, 0);
}

void TXMLConfigFile::WriteBinaryStream(const std::u16string& section, const std::u16string& name,
                                       const std::vector<uint8_t>& bytes) {
  WriteString(section, name, ConfigHexText(bytes));
}

void TXMLConfigFile::AddString(const std::u16string& section, const std::u16string& name,
                               const std::u16string& value) {
  // No existing value element is looked for. ReadString later returns only the first of several,
  // so the whole list has to be read with IterateSection.
  XmlNodePtr sectionNode = SectionNode(ConfigElementName(section), true);
  sectionNode->AppendChild(XmlNodeKind::Element, ConfigElementName(name), {})->SetText(value);
}

bool TXMLConfigFile::ValueExists(const std::u16string& section, const std::u16string& name) {
  // True also for an empty value element or one holding elements; names are converted as for the
  // reads.
  return ValueNode(section, name, false) != nullptr;
}

bool TXMLConfigFile::SectionExists(const std::u16string& section) {
  return SectionNode(section, false) != nullptr;
}

void TXMLConfigFile::DeleteSection(const std::u16string& section) {
  XmlNodePtr root = RootNode();
  if (!root) return;
  // Only the first section element of that name is removed.
  if (XmlNodePtr node = FindChildElement(*root, section)) root->RemoveChild(*node);
}

void TXMLConfigFile::DeleteValue(const std::u16string& section, const std::u16string& name) {
  XmlNodePtr sectionNode = SectionNode(section, false);
  if (!sectionNode) return;
  // Only the first value element of that name goes, so after two AddString calls one entry
  // remains.
  if (XmlNodePtr node = FindChildElement(*sectionNode, name)) sectionNode->RemoveChild(*node);
}

void TXMLConfigFile::IterateSection(const std::u16string& section,
                                    const std::function<bool(const XmlNodePtr&)>& callback) {
  // An empty std::function is ignored instead of being called.
  if (!callback) return;
  XmlNodePtr sectionNode = SectionNode(section, false);
  if (!sectionNode) return;
  // Every child node is passed, text and comments included, not only value elements.
  for (const auto& child : sectionNode->Children())
    if (callback(child)) return;
}

XmlNodePtr TXMLConfigFile::SelectFromDocumentElement(const std::u16string& path) {
  XmlNodePtr element = XML->DocumentElement();
  // An empty path returns the document element itself, and a document without one gives null for
  // any path.
  if (!element || path.empty()) return element;
  return element->SelectSingleNode(path);
}

bool TXMLConfigFile::PathExists(const std::u16string& path) {
  return SelectFromDocumentElement(path) != nullptr;
}

XmlNodePtr TXMLConfigFile::FindNode(const std::u16string& path) {
  return SelectFromDocumentElement(path);
}

std::u16string TXMLConfigFile::SelectXPath(const std::u16string& path) {
  XmlNodePtr node = SelectFromDocumentElement(path);
  if (!node) return {};
  // An element holding child elements gives "", the same as an empty element; attributes and other
  // nodes give their Value.
  if (node->Kind() == XmlNodeKind::Element) return ElementText(*node).value_or(u"");
  return node->Value();
}

void TXMLConfigFile::WriteValue(const std::u16string& path, const std::u16string& name,
                                const std::u16string& value) {
  XmlNodePtr parent = SelectFromDocumentElement(path);
  // Nothing happens when the path selects nothing or selects a non-element such as an attribute.
  // The path is used as given, while name is converted.
  if (!parent || parent->Kind() != XmlNodeKind::Element) return;
  const std::u16string element = ConfigElementName(name);
  XmlNodePtr child = FindChildElement(*parent, element);
  if (!child) child = parent->AppendChild(XmlNodeKind::Element, element, {});
  // An empty value leaves an existing child's text as it was, so a missing child is added empty.
  if (!value.empty()) child->SetText(value);
}

void TXMLConfigFile::DeleteNode(const std::u16string& parentPath, const std::u16string& node) {
  XmlNodePtr parent = SelectFromDocumentElement(parentPath);
  if (!parent || parent->Kind() != XmlNodeKind::Element) return;
  // `node` is matched unconverted, and only its first match is removed.
  if (XmlNodePtr child = FindChildElement(*parent, node)) parent->RemoveChild(*child);
}

XmlNodePtr TXMLConfigFile::ForceNodes(const std::u16string& path) {
  XmlNodePtr node = XML->DocumentElement();
  if (!node) throw XmlError("The document has no document element.");
  std::u16string_view rest = path;
  // Empty parts are skipped, e.g. "/a//b/" loses its leading '/' and yields "a", "", "b", so a and
  // then b are found or appended.
  if (!rest.empty() && rest.front() == u'/') rest.remove_prefix(1);
  while (!rest.empty()) {
    size_t slash = rest.find(u'/');
    std::u16string part(rest.substr(0, slash));
    rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
    if (part.empty()) continue;
    // Part names are used as given, without ConfigElementName.
    XmlNodePtr child = FindChildElement(*node, part);
    if (!child) child = node->AppendChild(XmlNodeKind::Element, part, {});
    node = child;
  }
  return node;
}

void TXMLConfigFile::UpdateFile(bool deleteIfEmpty) {
  // A document built from a text has neither, so it is never written.
  if (fFileName.empty() || !fs_) return;
  XmlNodePtr element = XML->DocumentElement();
  // Children count any node, so a document element holding only a comment or text is written, not
  // deleted.
  if (deleteIfEmpty && (!element || element->Children().empty())) {
    if (fs_->FileExists(fFileName)) fs_->RemoveFile(fFileName);
    return;
  }
  // The same fEncoding chooses the declaration and the byte encoding, so they agree: a UTF-16 name
  // gives UTF-16LE with a byte-order mark, any other name UTF-8.
  const std::vector<uint8_t> bytes =
      EncodeXmlText(FormattedDocumentText(*XML, fEncoding), fEncoding);
  auto out = fs_->CreateReplacing(fFileName);
  out->Write(bytes.data(), bytes.size());
  out->Commit();
}

}  // namespace tv
