#pragma once
// The XML document model of the settings file on Windows: MSXML 6 ("Msxml2.DOMDocument.6.0")
// through COM, with XPath selection and the protections against hostile files switched on
// (no document type definitions, no external resources, bounded nesting).
#include <memory>

#include "platform/xml_dom.h"

namespace tv {

class MsxmlDomFactory final : public XmlDomFactory {
 public:
  // Each document initialises COM on the calling thread for its lifetime. Without MSXML the
  // documents stay empty: every load fails and every change throws XmlError.
  std::unique_ptr<XmlDocument> NewDocument() override;
};

}  // namespace tv
