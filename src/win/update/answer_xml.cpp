#include "win/update/answer_xml.h"

#include <windows.h>
#include <msxml2.h>
#include <oleauto.h>

namespace tv {

namespace {

// mingw's msxml2.h declares the interfaces but defines none of their identifiers.
constexpr CLSID kClsidDomDocument60 = {
    0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr IID kIidDomDocument2 = {
    0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

template <typename T>
struct ComPtr {
  T* p = nullptr;
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p) p->Release();
  }
  T** Put() {
    if (p) p->Release();
    p = nullptr;
    return &p;
  }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

struct Bstr {
  BSTR b = nullptr;
  Bstr() = default;
  explicit Bstr(const wchar_t* text) : b(SysAllocString(text)) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b); }
  std::u16string Text() const {
    return b ? std::u16string(reinterpret_cast<const char16_t*>(b), SysStringLen(b))
             : std::u16string();
  }
};

struct Builder {
  size_t elements = 0;

  bool Read(IXMLDOMNode* node, XmlElement& out, int depth) {
    if (depth > kMaxAnswerDepth || ++elements > kMaxAnswerElements) return false;
    Bstr name;
    if (FAILED(node->get_nodeName(&name.b))) return false;
    out.name = name.Text();
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (SUCCEEDED(node->get_attributes(attributes.Put())) && attributes) {
      long count = 0;
      attributes->get_length(&count);
      for (long i = 0; i < count && i < 64; ++i) {
        ComPtr<IXMLDOMNode> a;
        if (FAILED(attributes->get_item(i, a.Put())) || !a) continue;
        Bstr an;
        a->get_nodeName(&an.b);
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(a->get_nodeValue(&v)) && v.vt == VT_BSTR) {
          std::u16string value(reinterpret_cast<const char16_t*>(v.bstrVal),
                               SysStringLen(v.bstrVal));
          if (value.size() <= kMaxAnswerTextUnits) out.attributes.emplace_back(an.Text(), value);
        }
        VariantClear(&v);
      }
    }
    ComPtr<IXMLDOMNodeList> children;
    if (FAILED(node->get_childNodes(children.Put())) || !children) return true;
    long count = 0;
    children->get_length(&count);
    for (long i = 0; i < count; ++i) {
      ComPtr<IXMLDOMNode> child;
      if (FAILED(children->get_item(i, child.Put())) || !child) continue;
      DOMNodeType type = NODE_INVALID;
      child->get_nodeType(&type);
      if (type == NODE_ELEMENT) {
        out.children.emplace_back();
        if (!Read(child.p, out.children.back(), depth + 1)) return false;
      } else if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(child->get_nodeValue(&v)) && v.vt == VT_BSTR)
          out.text.append(reinterpret_cast<const char16_t*>(v.bstrVal), SysStringLen(v.bstrVal));
        VariantClear(&v);
        if (out.text.size() > kMaxAnswerTextUnits) return false;
      }
    }
    return true;
  }
};

}  // namespace

std::optional<XmlElement> ParseAnswerXml(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > kMaxAnswerBytes) return std::nullopt;
  ComPtr<IXMLDOMDocument2> doc;
  if (FAILED(CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, kIidDomDocument2,
                              reinterpret_cast<void**>(doc.Put()))))
    return std::nullopt;
  doc->put_async(VARIANT_FALSE);
  doc->put_validateOnParse(VARIANT_FALSE);
  doc->put_resolveExternals(VARIANT_FALSE);
  {
    Bstr prohibit(L"ProhibitDTD");
    VARIANT on;
    VariantInit(&on);
    on.vt = VT_BOOL;
    on.boolVal = VARIANT_TRUE;
    doc->setProperty(prohibit.b, on);
  }
  // The bytes as they came, so that the document's own encoding declaration is honoured.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (!array) return std::nullopt;
  void* data = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
    memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
  }
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_ARRAY | VT_UI1;
  source.parray = array;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  HRESULT hr = doc->load(source, &loaded);
  VariantClear(&source);
  if (FAILED(hr) || loaded != VARIANT_TRUE) return std::nullopt;
  // An answer of ours has no document type: one that declares entities is refused even by a
  // parser that does not honour ProhibitDTD.
  {
    ComPtr<IXMLDOMDocumentType> doctype;
    if (SUCCEEDED(doc->get_doctype(doctype.Put())) && doctype) return std::nullopt;
  }
  ComPtr<IXMLDOMElement> root;
  if (FAILED(doc->get_documentElement(root.Put())) || !root) return std::nullopt;
  XmlElement tree;
  Builder builder;
  if (!builder.Read(root.p, tree, 0)) return std::nullopt;
  return tree;
}

}  // namespace tv
