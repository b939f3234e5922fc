/*
 * Creates MSXML DOM documents set up for synchronous XPath use. Document type definitions,
 * external resolution, XSLT script and the document() function are turned off, and element depth
 * is limited. The documents load from bytes or from text. Both loaders pass their result through
 * Parsed, which rejects a document that failed to parse or that has a document type node.
 */
#include "win/common/msxml.h"

#include <cstring>

namespace tv {

namespace {

constexpr CLSID kClsidDomDocument60 = {
    0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};

// Deeper documents are refused by the parser.
constexpr LONG kMaxElementDepth = 256;

void SetProperty(IXMLDOMDocument2& doc, std::u16string_view name, const Variant& value) {
  doc.setProperty(Bstr(name).get(), value.get());
}

bool Parsed(IXMLDOMDocument2& doc, HRESULT hr, VARIANT_BOOL ok) {
  if (FAILED(hr) || ok != VARIANT_TRUE) return false;
  ComPtr<IXMLDOMDocumentType> doctype;
  // A failed get_doctype counts as having no document type, so the document is accepted.
  return !(SUCCEEDED(doc.get_doctype(doctype.Put())) && doctype);
}

}  // namespace

ComPtr<IXMLDOMDocument2> NewXmlDocument() {
  ComPtr<IXMLDOMDocument2> doc;
  if (FAILED(CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER,
                              kIidXmlDomDocument2, reinterpret_cast<void**>(doc.Put()))) ||
      !doc)
    return {};
  // Synchronous loading makes load and loadXML return only once parsing is done, so ok and the
  // doctype check see the finished document.
  doc->put_async(VARIANT_FALSE);
  doc->put_validateOnParse(VARIANT_FALSE);
  doc->put_resolveExternals(VARIANT_FALSE);
  doc->put_preserveWhiteSpace(VARIANT_FALSE);
  SetProperty(*doc.get(), u"SelectionLanguage", Variant(u"XPath"));
  SetProperty(*doc.get(), u"ProhibitDTD", Variant::Bool(true));
  SetProperty(*doc.get(), u"AllowDocumentFunction", Variant::Bool(false));
  SetProperty(*doc.get(), u"AllowXsltScript", Variant::Bool(false));
  SetProperty(*doc.get(), u"MaxElementDepth", Variant::Int(kMaxElementDepth));
  return doc;
}

bool LoadXmlBytes(IXMLDOMDocument2& doc, const void* data, size_t size) {
  Variant source;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size));
  if (!array) return false;
  // The variant owns the array from here on.
  source.get().vt = VT_ARRAY | VT_UI1;
  source.get().parray = array;
  void* raw = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, &raw))) {
    // With size 0 the array has no elements and the copy is skipped.
    if (size) memcpy(raw, data, size);
    SafeArrayUnaccessData(array);
  }
  VARIANT_BOOL ok = VARIANT_FALSE;
  const HRESULT hr = doc.load(source.get(), &ok);
  return Parsed(doc, hr, ok);
}

bool LoadXmlText(IXMLDOMDocument2& doc, std::u16string_view text) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  const HRESULT hr = doc.loadXML(Bstr(text).get(), &ok);
  return Parsed(doc, hr, ok);
}

}  // namespace tv
