#pragma once
// MSXML 6 documents ("Msxml2.DOMDocument.6.0") as every reader of XML in the program makes them:
// synchronous, XPath selection, and the protections against hostile files on (no document type
// definitions, no external resources, no scripts, bounded nesting). COM must be initialised on
// the calling thread.
#include <msxml2.h>

#include <cstddef>
#include <string_view>

#include "win/common/com.h"

namespace tv {

// mingw's msxml2.h declares the interfaces but defines none of their identifiers.
inline constexpr IID kIidXmlDomDocument2 = {
    0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
inline constexpr IID kIidXmlDomElement = {
    0x2933bf86, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
inline constexpr IID kIidXmlDomNode = {
    0x2933bf80, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// A new, empty document; null without MSXML 6.
ComPtr<IXMLDOMDocument2> NewXmlDocument();

// Load the bytes as they came, so that the document's own encoding declaration is honoured, or
// a text. True when it parsed and declares no document type: no file the program reads has
// one, and one that declares entities is refused even by a parser that ignores ProhibitDTD.
bool LoadXmlBytes(IXMLDOMDocument2& doc, const void* data, size_t size);
bool LoadXmlText(IXMLDOMDocument2& doc, std::u16string_view text);

}  // namespace tv
