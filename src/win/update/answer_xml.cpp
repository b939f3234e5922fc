/*
 * Loads the update answer with MSXML and copies it into an XmlElement tree of names, attributes
 * and text. ParseAnswerXml loads the bytes and hands the root to Builder::Read, which recurses
 * through the child elements. One Builder counts elements across the whole document, so the
 * element limit applies to the total. Any exceeded limit discards the whole result.
 */
#include "win/update/answer_xml.h"

#include "win/common/com.h"
#include "win/common/msxml.h"

namespace tv {

namespace {

struct Builder {
  size_t elements = 0;

  bool Read(IXMLDOMNode* node, XmlElement& out, int depth) {
    // The root has depth 0, so nesting deeper than kMaxAnswerDepth fails.
    if (depth > kMaxAnswerDepth || ++elements > kMaxAnswerElements) return false;
    Bstr name;
    if (FAILED(node->get_nodeName(name.Put()))) return false;
    out.name = name.Text();
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (SUCCEEDED(node->get_attributes(attributes.Put())) && attributes) {
      long count = 0;
      attributes->get_length(&count);
      // At most 64 attributes are read, and any further ones are ignored.
      for (long i = 0; i < count && i < 64; ++i) {
        ComPtr<IXMLDOMNode> a;
        if (FAILED(attributes->get_item(i, a.Put())) || !a) continue;
        Bstr an;
        a->get_nodeName(an.Put());
        Variant v;
        if (SUCCEEDED(a->get_nodeValue(v.Put())) && v.IsText()) {
          std::u16string value = v.Text();
          // An overlong attribute value is dropped without failing the parse.
          if (value.size() <= kMaxAnswerTextUnits) out.attributes.emplace_back(an.Text(), value);
        }
      }
    }
    ComPtr<IXMLDOMNodeList> children;
    // A node without a child list is a complete leaf.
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
        if (!Read(child.get(), out.children.back(), depth + 1)) return false;
      } else if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
        Variant v;
        // Text and CDATA children are joined into one string. Comments and other node types are
        // skipped.
        if (SUCCEEDED(child->get_nodeValue(v.Put())) && v.IsText()) out.text += v.Text();
        // The limit is checked after appending, so the total counts and not single pieces.
        if (out.text.size() > kMaxAnswerTextUnits) return false;
      }
    }
    return true;
  }
};

}  // namespace

std::optional<XmlElement> ParseAnswerXml(const std::string& bytes) {
  // Empty or oversized input fails before MSXML is used.
  if (bytes.empty() || bytes.size() > kMaxAnswerBytes) return std::nullopt;
  ComPtr<IXMLDOMDocument2> doc = NewXmlDocument();
  if (!doc || !LoadXmlBytes(*doc.get(), bytes.data(), bytes.size())) return std::nullopt;
  ComPtr<IXMLDOMElement> root;
  if (FAILED(doc->get_documentElement(root.Put())) || !root) return std::nullopt;
  XmlElement tree;
  Builder builder;
  if (!builder.Read(root.get(), tree, 0)) return std::nullopt;
  return tree;
}

}  // namespace tv
