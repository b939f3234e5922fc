#pragma once
// A small XML document model for tests and the fuzz target, standing in for MSXML: it parses
// UTF-8 (with or without a byte-order mark), UTF-16 and Latin-1 documents strictly (anything
// not well-formed is refused, and so is a document type definition), drops text nodes that are
// only blanks as MSXML does by default, and selects nodes by simple XPath paths ("a/b", "/a/b",
// "*", ".", "..", "@name"); anything else selects nothing.
#include <memory>

#include "platform/xml_dom.h"

namespace tvtest {

class MiniXmlFactory final : public tv::XmlDomFactory {
 public:
  std::unique_ptr<tv::XmlDocument> NewDocument() override;
};

}  // namespace tvtest
