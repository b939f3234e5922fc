#include "win/settings/msxml_dom.h"

#include <windows.h>
#include <msxml2.h>
#include <oleauto.h>

#include <utility>

#include "settings/xml_text.h"
#include "win/common/wstr.h"

namespace tv {

namespace {

// mingw's msxml2.h declares the interfaces but defines none of their identifiers.
constexpr CLSID kClsidDomDocument60 = {
    0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr IID kIidDomDocument2 = {
    0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
constexpr IID kIidDomElement = {
    0x2933bf86, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
constexpr IID kIidDomNode = {
    0x2933bf80, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// Deeper documents are refused by the parser.
constexpr long kMaxElementDepth = 256;

template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() { Reset(); }
  Com(const Com& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  Com& operator=(Com o) {
    std::swap(p_, o.p_);
    return *this;
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** Put() {
    Reset();
    return &p_;
  }
  explicit operator bool() const { return p_ != nullptr; }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  template <typename U>
  Com<U> As(const IID& iid) const {
    Com<U> out;
    if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(out.Put()));
    return out;
  }

 private:
  T* p_ = nullptr;
};

class Bstr {
 public:
  explicit Bstr(const std::u16string& text)
      : b_(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                             static_cast<UINT>(text.size()))) {}
  explicit Bstr(const wchar_t* text) : b_(SysAllocString(text)) {}
  Bstr() = default;
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return b_; }
  BSTR* Put() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  std::u16string Text() const {
    if (!b_) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(b_), SysStringLen(b_));
  }

 private:
  BSTR b_ = nullptr;
};

void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw XmlError(what);
}

std::u16string VariantText(VARIANT& v) {
  std::u16string text;
  if (v.vt == VT_BSTR && v.bstrVal)
    text.assign(reinterpret_cast<const char16_t*>(v.bstrVal), SysStringLen(v.bstrVal));
  VariantClear(&v);
  return text;
}

class MsxmlNode final : public XmlNode {
 public:
  explicit MsxmlNode(Com<IXMLDOMNode> node) : node_(std::move(node)) {}

  XmlNodeKind Kind() const override {
    DOMNodeType type = NODE_INVALID;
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
    if (Kind() == XmlNodeKind::Element) return {};
    VARIANT v;
    VariantInit(&v);
    if (FAILED(node_->get_nodeValue(&v))) return {};
    return VariantText(v);
  }

  std::vector<XmlAttribute> Attributes() const override {
    std::vector<XmlAttribute> out;
    Com<IXMLDOMNamedNodeMap> map;
    if (FAILED(node_->get_attributes(map.Put())) || !map) return out;
    long count = 0;
    map->get_length(&count);
    for (long i = 0; i < count; ++i) {
      Com<IXMLDOMNode> item;
      if (FAILED(map->get_item(i, item.Put())) || !item) continue;
      MsxmlNode attribute(item);
      out.push_back({attribute.NameOfAny(), attribute.Value()});
    }
    return out;
  }

  std::vector<XmlNodePtr> Children() const override {
    std::vector<XmlNodePtr> out;
    Com<IXMLDOMNodeList> list;
    if (FAILED(node_->get_childNodes(list.Put())) || !list) return out;
    long count = 0;
    list->get_length(&count);
    for (long i = 0; i < count; ++i) {
      Com<IXMLDOMNode> item;
      if (SUCCEEDED(list->get_item(i, item.Put())) && item)
        out.push_back(std::make_shared<MsxmlNode>(item));
    }
    return out;
  }

  XmlNodePtr AppendChild(XmlNodeKind kind, const std::u16string& name,
                         const std::u16string& value) override {
    Com<IXMLDOMDocument> doc = Owner();
    Com<IXMLDOMNode> created;
    switch (kind) {
      case XmlNodeKind::Element: {
        if (!IsXmlName(name)) throw XmlError("Not a valid element name.");
        Com<IXMLDOMElement> element;
        Check(doc->createElement(Bstr(name).get(), element.Put()), "Not a valid element name.");
        created = element.As<IXMLDOMNode>(kIidDomNode);
        break;
      }
      case XmlNodeKind::Text: {
        Com<IXMLDOMText> text;
        Check(doc->createTextNode(Bstr(value).get(), text.Put()), "Cannot create a text.");
        created = text.As<IXMLDOMNode>(kIidDomNode);
        break;
      }
      case XmlNodeKind::CData: {
        Com<IXMLDOMCDATASection> cdata;
        Check(doc->createCDATASection(Bstr(value).get(), cdata.Put()), "Cannot create CDATA.");
        created = cdata.As<IXMLDOMNode>(kIidDomNode);
        break;
      }
      case XmlNodeKind::Comment: {
        Com<IXMLDOMComment> comment;
        Check(doc->createComment(Bstr(value).get(), comment.Put()), "Cannot create a comment.");
        created = comment.As<IXMLDOMNode>(kIidDomNode);
        break;
      }
      case XmlNodeKind::ProcessingInstruction: {
        Com<IXMLDOMProcessingInstruction> pi;
        Check(doc->createProcessingInstruction(Bstr(name).get(), Bstr(value).get(), pi.Put()),
              "Not a valid processing instruction.");
        created = pi.As<IXMLDOMNode>(kIidDomNode);
        break;
      }
      default: throw XmlError("This kind of node cannot be added.");
    }
    if (!created) throw XmlError("Cannot create the node.");
    Com<IXMLDOMNode> appended;
    Check(node_->appendChild(created.get(), appended.Put()), "Cannot add the node.");
    return std::make_shared<MsxmlNode>(appended ? appended : created);
  }

  void RemoveChild(const XmlNode& child) override {
    auto* c = dynamic_cast<const MsxmlNode*>(&child);
    if (!c) return;
    Com<IXMLDOMNode> removed;
    Check(node_->removeChild(c->node_.get(), removed.Put()), "Cannot remove the node.");
  }

  void SetText(const std::u16string& text) override {
    Check(node_->put_text(Bstr(text).get()), "Cannot set the text.");
  }

  void SetAttribute(const std::u16string& name, const std::u16string& value) override {
    Com<IXMLDOMElement> element = node_.As<IXMLDOMElement>(kIidDomElement);
    if (!element) throw XmlError("Only elements have attributes.");
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(value.data()),
                                  static_cast<UINT>(value.size()));
    HRESULT hr = element->setAttribute(Bstr(name).get(), v);
    VariantClear(&v);
    Check(hr, "Not a valid attribute.");
  }

  XmlNodePtr SelectSingleNode(const std::u16string& xpath) override {
    Com<IXMLDOMNode> found;
    HRESULT hr = node_->selectSingleNode(Bstr(xpath).get(), found.Put());
    if (hr != S_OK || !found) return nullptr;
    return std::make_shared<MsxmlNode>(found);
  }

 private:
  std::u16string NameOfAny() const {
    Bstr name;
    if (FAILED(node_->get_nodeName(name.Put()))) return {};
    return name.Text();
  }

  Com<IXMLDOMDocument> Owner() const {
    Com<IXMLDOMDocument> doc;
    if (FAILED(node_->get_ownerDocument(doc.Put())) || !doc) {
      // The document itself has no owner.
      doc = node_.As<IXMLDOMDocument>(kIidDomDocument2);
    }
    if (!doc) throw XmlError("The node has no document.");
    return doc;
  }

  Com<IXMLDOMNode> node_;
};

class MsxmlDocument final : public XmlDocument {
 public:
  MsxmlDocument() {
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comInitialized_ = SUCCEEDED(init);
    Create();
  }
  ~MsxmlDocument() override {
    doc_.Reset();
    if (comInitialized_) CoUninitialize();
  }
  MsxmlDocument(const MsxmlDocument&) = delete;
  MsxmlDocument& operator=(const MsxmlDocument&) = delete;

  bool LoadBytes(const uint8_t* data, size_t size) override {
    if (!Create()) return false;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size));
    if (!array) return false;
    void* raw = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &raw))) {
      if (size) memcpy(raw, data, size);
      SafeArrayUnaccessData(array);
    }
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_ARRAY | VT_UI1;
    source.parray = array;
    VARIANT_BOOL ok = VARIANT_FALSE;
    HRESULT hr = doc_->load(source, &ok);
    VariantClear(&source);
    return Accept(SUCCEEDED(hr) && ok == VARIANT_TRUE);
  }

  bool LoadText(std::u16string_view text) override {
    if (!Create()) return false;
    VARIANT_BOOL ok = VARIANT_FALSE;
    HRESULT hr = doc_->loadXML(Bstr(std::u16string(text)).get(), &ok);
    return Accept(SUCCEEDED(hr) && ok == VARIANT_TRUE);
  }

  XmlNodePtr DocumentElement() override {
    if (!doc_) return nullptr;
    Com<IXMLDOMElement> element;
    if (doc_->get_documentElement(element.Put()) != S_OK || !element) return nullptr;
    return std::make_shared<MsxmlNode>(element.As<IXMLDOMNode>(kIidDomNode));
  }

  std::vector<XmlNodePtr> TopLevelNodes() override {
    if (!doc_) return {};
    return MsxmlNode(doc_.As<IXMLDOMNode>(kIidDomNode)).Children();
  }

 private:
  // A fresh document with the safe settings; false without MSXML.
  bool Create() {
    doc_.Reset();
    if (FAILED(CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER,
                                kIidDomDocument2, reinterpret_cast<void**>(doc_.Put()))) ||
        !doc_)
      return false;
    doc_->put_async(VARIANT_FALSE);
    doc_->put_validateOnParse(VARIANT_FALSE);
    doc_->put_resolveExternals(VARIANT_FALSE);
    doc_->put_preserveWhiteSpace(VARIANT_FALSE);
    SetProperty(L"SelectionLanguage", L"XPath");
    SetBoolProperty(L"ProhibitDTD", true);
    SetBoolProperty(L"AllowDocumentFunction", false);
    SetBoolProperty(L"AllowXsltScript", false);
    VARIANT depth;
    VariantInit(&depth);
    depth.vt = VT_I4;
    depth.lVal = kMaxElementDepth;
    doc_->setProperty(Bstr(L"MaxElementDepth").get(), depth);
    return true;
  }

  void SetProperty(const wchar_t* name, const wchar_t* value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(value);
    doc_->setProperty(Bstr(name).get(), v);
    VariantClear(&v);
  }

  void SetBoolProperty(const wchar_t* name, bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    doc_->setProperty(Bstr(name).get(), v);
  }

  // A loaded document counts only when it parsed and has no document type declaration (which
  // a settings file never needs); otherwise the document is emptied.
  bool Accept(bool parsed) {
    if (parsed) {
      Com<IXMLDOMDocumentType> doctype;
      if (doc_->get_doctype(doctype.Put()) == S_OK && doctype) parsed = false;
    }
    if (!parsed) Create();
    return parsed;
  }

  Com<IXMLDOMDocument2> doc_;
  bool comInitialized_ = false;
};

}  // namespace

std::unique_ptr<XmlDocument> MsxmlDomFactory::NewDocument() {
  return std::make_unique<MsxmlDocument>();
}

}  // namespace tv
