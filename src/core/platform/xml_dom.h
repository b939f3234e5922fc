#pragma once
// An XML document object model, as the settings file needs it: parse bytes or a text, walk the
// nodes, add and remove children, set an element's text, select a node by an XPath expression.
// On Windows it is MSXML 6; tests use a small model of their own. Writing the document back is
// not the model's job: the settings code writes the text itself (formatted, escaped, encoded) and
// saves it through the file system.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class XmlNodeKind { Element, Text, CData, Comment, ProcessingInstruction, Attribute, Other };

class XmlNode;
using XmlNodePtr = std::shared_ptr<XmlNode>;

struct XmlAttribute {
  std::u16string name;
  std::u16string value;
};

class XmlNode {
 public:
  virtual ~XmlNode() = default;
  virtual XmlNodeKind Kind() const = 0;
  // Element and attribute name, processing-instruction target; empty for other kinds.
  virtual std::u16string Name() const = 0;
  // Content of text, CDATA, comment, processing-instruction and attribute nodes; empty for an
  // element.
  virtual std::u16string Value() const = 0;
  // An element's attributes in document order.
  virtual std::vector<XmlAttribute> Attributes() const = 0;
  // Child nodes in document order.
  virtual std::vector<XmlNodePtr> Children() const = 0;

  // Appends a new child at the end: an element (`name`), a text, CDATA or comment (`value`), or
  // a processing instruction (`name`, `value`). Throws XmlError when the model refuses.
  virtual XmlNodePtr AppendChild(XmlNodeKind kind, const std::u16string& name,
                                 const std::u16string& value) = 0;
  virtual void RemoveChild(const XmlNode& child) = 0;
  // An element's children become one text node (none for an empty text).
  virtual void SetText(const std::u16string& text) = 0;
  virtual void SetAttribute(const std::u16string& name, const std::u16string& value) = 0;
  // The first node the XPath expression selects, evaluated with this node as context; null when
  // it selects nothing or is not a valid expression.
  virtual XmlNodePtr SelectSingleNode(const std::u16string& xpath) = 0;
};

class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class XmlDocument {
 public:
  virtual ~XmlDocument() = default;
  // Replaces the content by the parsed bytes (a byte-order mark and the declared encoding are
  // honoured) or text. False when it is not well-formed XML, or holds a document type
  // definition: the document is then empty.
  virtual bool LoadBytes(const uint8_t* data, size_t size) = 0;
  virtual bool LoadText(std::u16string_view text) = 0;
  // The outermost element; null for an empty document.
  virtual XmlNodePtr DocumentElement() = 0;
  // The nodes at the top: the declaration (a processing instruction named "xml"), comments,
  // processing instructions and the document element, in document order.
  virtual std::vector<XmlNodePtr> TopLevelNodes() = 0;
};

class XmlDomFactory {
 public:
  virtual ~XmlDomFactory() = default;
  virtual std::unique_ptr<XmlDocument> NewDocument() = 0;
};

}  // namespace tv
