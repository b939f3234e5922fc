/*
 * The settings file's XML model on top of MSXML through COM. MsxmlDocument owns one DOM document,
 * made fresh for every load and again after a failed one, and hands out MsxmlNode wrappers that
 * share the underlying COM node. Reads turn any failure into an empty result, while changes turn a
 * failed call into an XmlError carrying a short message. New nodes are always made by the node's
 * owning document and then appended.
 */
#include "win/settings/msxml_dom.h"

#include <utility>

#include "settings/xml_text.h"
#include "win/common/com.h"
#include "win/common/msxml.h"

namespace tv {

namespace {

// Only failure codes throw; S_FALSE and other success codes pass.
void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw XmlError(what);
}

class MsxmlNode final : public XmlNode {
 public:
  explicit MsxmlNode(ComPtr<IXMLDOMNode> node) : node_(std::move(node)) {}

  XmlNodeKind Kind() const override {
    DOMNodeType type = NODE_INVALID;
    // Node types not listed, such as the document node, and a failed query all read as Other.
    if (FAILED(node_->get_nodeType(&type))) return XmlNodeKind::Other;
    switch (type) {
      case NODE_ELEMENT: return XmlNodeKind::Element;
      case NODE_TEXT: return XmlNodeKind::Text;
      case NODE_CDATA_SECTION: return XmlNodeKind::CData;
      case NODE_COMMENT: return XmlNodeKind::Comment;
      case NODE_PROCESSING_INSTRUCTION: return XmlNodeKind::ProcessingInstruction;
      case NODE_ATTRIBUTE: return XmlNodeKind::Attribute;
      default: return XmlNodeKind::Other;
    }
  }

  std::u16string Name() const override {
    // Text, CDATA and comment nodes have DOM names such as "#text"; these are returned as an empty
    // name.
    switch (Kind()) {
      case XmlNodeKind::Element:
      case XmlNodeKind::Attribute:
      case XmlNodeKind::ProcessingInstruction: {
        Bstr name;
        if (FAILED(node_->get_nodeName(name.Put()))) return {};
        return name.Text();
      }
      default: return {};
    }
  }

  std::u16string Value() const override {
    // An element's DOM value is null, so an element always yields an empty value.
    if (Kind() == XmlNodeKind::Element) return {};
    Variant v;
    if (FAILED(node_->get_nodeValue(v.Put()))) return {};
    return v.Text();
  }

  std::vector<XmlAttribute> Attributes() const override {
    std::vector<XmlAttribute> out;
    ComPtr<IXMLDOMNamedNodeMap> map;
    // Nodes other than elements give no attribute map, which yields an empty list.
    if (FAILED(node_->get_attributes(map.Put())) || !map) return out;
    long count = 0;
    map->get_length(&count);
    for (long i = 0; i < count; ++i) {
      ComPtr<IXMLDOMNode> item;
      if (FAILED(map->get_item(i, item.Put())) || !item) continue;
      // NameOfAny reads the name directly, without a second query of the node type.
      MsxmlNode attribute(item);
      out.push_back({attribute.NameOfAny(), attribute.Value()});
    }
    return out;
  }

  std::vector<XmlNodePtr> Children() const override {
    std::vector<XmlNodePtr> out;
    ComPtr<IXMLDOMNodeList> list;
    if (FAILED(node_->get_childNodes(list.Put())) || !list) return out;
    long count = 0;
    list->get_length(&count);
    for (long i = 0; i < count; ++i) {
      ComPtr<IXMLDOMNode> item;
      // Failed or null items are skipped, so positions in the result can differ from those in the
      // DOM list.
      if (SUCCEEDED(list->get_item(i, item.Put())) && item)
        out.push_back(std::make_shared<MsxmlNode>(item));
    }
    return out;
  }

  XmlNodePtr AppendChild(XmlNodeKind kind, const std::u16string& name,
                         const std::u16string& value) override {
    ComPtr<IXMLDOMDocument> doc = Owner();
    ComPtr<IXMLDOMNode> created;
    switch (kind) {
      case XmlNodeKind::Element: {
        // Checked before MSXML is called, so an invalid name always fails with this message.
        if (!IsXmlName(name)) throw XmlError("Not a valid element name.");
        ComPtr<IXMLDOMElement> element;
        Check(doc->createElement(Bstr(name).get(), element.Put()), "Not a valid element name.");
        created = element.As<IXMLDOMNode>(kIidXmlDomNode);
        break;
      }
      case XmlNodeKind::Text: {
        ComPtr<IXMLDOMText> text;
        Check(doc->createTextNode(Bstr(value).get(), text.Put()), "Cannot create a text.");
        created = text.As<IXMLDOMNode>(kIidXmlDomNode);
        break;
      }
      case XmlNodeKind::CData: {
        ComPtr<IXMLDOMCDATASection> cdata;
        Check(doc->createCDATASection(Bstr(value).get(), cdata.Put()), "Cannot create CDATA.");
        created = cdata.As<IXMLDOMNode>(kIidXmlDomNode);
        break;
      }
      case XmlNodeKind::Comment: {
        ComPtr<IXMLDOMComment> comment;
        Check(doc->createComment(Bstr(value).get(), comment.Put()), "Cannot create a comment.");
        created = comment.As<IXMLDOMNode>(kIidXmlDomNode);
        break;
      }
      case XmlNodeKind::ProcessingInstruction: {
        ComPtr<IXMLDOMProcessingInstruction> pi;
        // Here `name` is the target and `value` the data; text, CDATA and comments use `value`
        // only, elements `name` only.
        Check(doc->createProcessingInstruction(Bstr(name).get(), Bstr(value).get(), pi.Put()),
              "Not a valid processing instruction.");
        created = pi.As<IXMLDOMNode>(kIidXmlDomNode);
        break;
      }
      default: throw XmlError("This kind of node cannot be added.");
    }
    if (!created) throw XmlError("Cannot create the node.");
    ComPtr<IXMLDOMNode> appended;
    Check(node_->appendChild(created.get(), appended.Put()), "Cannot add the node.");
    // The wrapper holds the node the DOM reports as appended, falling back to the created one.
    return std::make_shared<MsxmlNode>(appended ? appended : created);
  }

  void RemoveChild(const XmlNode& child) override {
    auto* c = dynamic_cast<const MsxmlNode*>(&child);
    // A child from another XmlNode implementation cannot belong to this DOM and is ignored.
    if (!c) return;
    ComPtr<IXMLDOMNode> removed;
    Check(node_->removeChild(c->node_.get(), removed.Put()), "Cannot remove the node.");
  }

  void SetText(const std::u16string& text) override {
    Check(node_->put_text(Bstr(text).get()), "Cannot set the text.");
  }

  void SetAttribute(const std::u16string& name, const std::u16string& value) override {
    ComPtr<IXMLDOMElement> element = node_.As<IXMLDOMElement>(kIidXmlDomElement);
    // The element interface is queried; any other kind of node cannot take attributes and throws.
    if (!element) throw XmlError("Only elements have attributes.");
    Check(element->setAttribute(Bstr(name).get(), Variant(value).get()), "Not a valid attribute.");
  }

  XmlNodePtr SelectSingleNode(const std::u16string& xpath) override {
    ComPtr<IXMLDOMNode> found;
    HRESULT hr = node_->selectSingleNode(Bstr(xpath).get(), found.Put());
    // S_FALSE means no match; that, an error such as a bad expression, and a null node all give
    // nullptr.
    if (hr != S_OK || !found) return nullptr;
    return std::make_shared<MsxmlNode>(found);
  }

 private:
  std::u16string NameOfAny() const {
    Bstr name;
    if (FAILED(node_->get_nodeName(name.Put()))) return {};
    return name.Text();
  }

  ComPtr<IXMLDOMDocument> Owner() const {
    ComPtr<IXMLDOMDocument> doc;
    // Only the document node has no owner; it serves as its own document.
    if (FAILED(node_->get_ownerDocument(doc.Put())) || !doc) {
      // The document itself has no owner.
      doc = node_.As<IXMLDOMDocument>(kIidXmlDomDocument2);
    }
    if (!doc) throw XmlError("The node has no document.");
    return doc;
  }

  ComPtr<IXMLDOMNode> node_;
};

class MsxmlDocument final : public XmlDocument {
 public:
  MsxmlDocument() { Create(); }
  MsxmlDocument(const MsxmlDocument&) = delete;
  MsxmlDocument& operator=(const MsxmlDocument&) = delete;

  bool LoadBytes(const uint8_t* data, size_t size) override {
    if (!Create()) return false;
    // Each load starts from a new document, so nothing of an earlier load survives into the next.
    return Accept(LoadXmlBytes(*doc_.get(), data, size));
  }

  bool LoadText(std::u16string_view text) override {
    if (!Create()) return false;
    return Accept(LoadXmlText(*doc_.get(), text));
  }

  XmlNodePtr DocumentElement() override {
    if (!doc_) return nullptr;
    ComPtr<IXMLDOMElement> element;
    if (doc_->get_documentElement(element.Put()) != S_OK || !element) return nullptr;
    return std::make_shared<MsxmlNode>(element.As<IXMLDOMNode>(kIidXmlDomNode));
  }

  std::vector<XmlNodePtr> TopLevelNodes() override {
    if (!doc_) return {};
    return MsxmlNode(doc_.As<IXMLDOMNode>(kIidXmlDomNode)).Children();
  }

 private:
  // A fresh document; false without MSXML.
  bool Create() {
    doc_ = NewXmlDocument();
    return static_cast<bool>(doc_);
  }

  // A load that failed leaves the document empty.
  bool Accept(bool loaded) {
    // A failed load replaces the half-loaded document with an empty one; without MSXML doc_ stays
    // null and the accessors return nothing.
    if (!loaded) Create();
    return loaded;
  }

  // Members are destroyed in reverse order, so doc_ is released while the apartment still exists.
  ComApartment com_;  // declared first: the document goes before COM does
  ComPtr<IXMLDOMDocument2> doc_;
};

}  // namespace

std::unique_ptr<XmlDocument> MsxmlDomFactory::NewDocument() {
  return std::make_unique<MsxmlDocument>();
}

}  // namespace tv
