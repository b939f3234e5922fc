/*
 * Parses XML bytes or text into a tree of Node objects and serves it through the XmlDocument and
 * XmlNode interfaces, with light editing and simple path selection. LoadBytes picks an encoding
 * with Decode, and LoadText drops a leading U+FEFF and runs Parser over a fresh document node. Any
 * failure replaces the tree with an empty document node, so no partial tree survives. Handles wrap
 * a shared_ptr to a Node, so several handles can refer to one node and an edit through one shows
 * through all. Children are owned through shared_ptr while parents are held weakly;
 * SelectSingleNode climbs those links for "/" and "..".
 */
#include "fakes/mini_xml.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace tvtest {

using tv::XmlAttribute;
using tv::XmlError;
using tv::XmlNode;
using tv::XmlNodeKind;
using tv::XmlNodePtr;

namespace {

// Elements nested deeper than this fail the parse, bounding the parser's recursion.
constexpr int kMaxDepth = 256;

struct Node {
  XmlNodeKind kind = XmlNodeKind::Other;
  std::u16string name;
  std::u16string value;
  std::vector<XmlAttribute> attributes;
  // Children are owned, but the parent link is weak, so a parent and child don't keep each other
  // alive.
  std::vector<std::shared_ptr<Node>> children;
  std::weak_ptr<Node> parent;
};

bool IsNameStart(char16_t c) {
  // Every code unit from 0xC0 up counts as a name start, surrogate halves included, so names with
  // non-ASCII letters pass without further checks.
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':' ||
         c >= 0xC0;
}
bool IsNameChar(char16_t c) {
  return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7;
}
bool IsValidName(std::u16string_view name) {
  if (name.empty() || !IsNameStart(name[0])) return false;
  return std::all_of(name.begin(), name.end(), IsNameChar);
}
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

class Handle final : public XmlNode {
 public:
  explicit Handle(std::shared_ptr<Node> node) : node_(std::move(node)) {}
  XmlNodeKind Kind() const override { return node_->kind; }
  std::u16string Name() const override { return node_->name; }
  std::u16string Value() const override { return node_->value; }
  std::vector<XmlAttribute> Attributes() const override { return node_->attributes; }
  std::vector<XmlNodePtr> Children() const override {
    std::vector<XmlNodePtr> out;
    // Each call makes fresh Handle objects over the same child nodes, so edits made through them
    // reach this tree.
    for (const auto& c : node_->children) out.push_back(std::make_shared<Handle>(c));
    return out;
  }
  XmlNodePtr AppendChild(XmlNodeKind kind, const std::u16string& name,
                         const std::u16string& value) override {
    // Only elements and the document node, whose kind is Other, take children; any other kind
    // throws.
    if (node_->kind != XmlNodeKind::Element && node_->kind != XmlNodeKind::Other)
      throw XmlError("This node cannot have children.");
    auto child = std::make_shared<Node>();
    child->kind = kind;
    switch (kind) {
      case XmlNodeKind::Element:
        if (!IsValidName(name)) throw XmlError("Not a valid element name.");
        child->name = name;
        break;
      case XmlNodeKind::ProcessingInstruction:
        if (!IsValidName(name)) throw XmlError("Not a valid target.");
        child->name = name;
        child->value = value;
        break;
      case XmlNodeKind::Text:
      case XmlNodeKind::CData:
      case XmlNodeKind::Comment: child->value = value; break;
      // Attributes and any other kind can't be added as children.
      default: throw XmlError("This kind of node cannot be added.");
    }
    child->parent = node_;
    node_->children.push_back(child);
    return std::make_shared<Handle>(child);
  }
  void RemoveChild(const XmlNode& child) override {
    auto* h = dynamic_cast<const Handle*>(&child);
    // An XmlNode of another implementation is ignored silently, while a Handle that isn't a child
    // throws. Nodes match by the Node they wrap, so any handle to the child works.
    if (!h) return;
    auto& list = node_->children;
    auto it = std::find(list.begin(), list.end(), h->node_);
    if (it == list.end()) throw XmlError("Not a child of this node.");
    (*it)->parent.reset();
    list.erase(it);
  }
  void SetText(const std::u16string& text) override {
    if (node_->kind != XmlNodeKind::Element) {
      node_->value = text;
      return;
    }
    // An element loses every child, child elements included, and gets a single text node unless
    // the text is empty.
    for (auto& c : node_->children) c->parent.reset();
    node_->children.clear();
    if (!text.empty()) AppendChild(XmlNodeKind::Text, {}, text);
  }
  void SetAttribute(const std::u16string& name, const std::u16string& value) override {
    if (node_->kind != XmlNodeKind::Element || !IsValidName(name))
      throw XmlError("Not a valid attribute.");
    // An existing attribute keeps its place in the order and only takes the new value; a new one
    // goes at the end.
    for (auto& a : node_->attributes) {
      if (a.name == name) {
        a.value = value;
        return;
      }
    }
    node_->attributes.push_back({name, value});
  }
  XmlNodePtr SelectSingleNode(const std::u16string& xpath) override;

 private:
  std::shared_ptr<Node> node_;
};

// The node that holds the top-level nodes.
std::shared_ptr<Node> DocumentNodeOf(std::shared_ptr<Node> node) {
  while (auto parent = node->parent.lock()) node = parent;
  return node;
}

// The first node in document order that the steps select from `context`.
XmlNodePtr Select(const std::shared_ptr<Node>& context, const std::vector<std::u16string>& steps,
                  size_t index) {
  if (index == steps.size()) return std::make_shared<Handle>(context);
  const std::u16string& step = steps[index];
  if (step == u".") return Select(context, steps, index + 1);
  // ".." moves to the parent and selects nothing at the top of the tree.
  if (step == u"..") {
    auto parent = context->parent.lock();
    return parent ? Select(parent, steps, index + 1) : nullptr;
  }
  if (step[0] == u'@') {
    // An attribute step is allowed only last. It returns a new detached node of kind Attribute
    // holding a copy of the name and value, so changing it leaves the element unchanged.
    if (index + 1 != steps.size()) return nullptr;
    for (const auto& a : context->attributes) {
      if (a.name == step.substr(1)) {
        auto attribute = std::make_shared<Node>();
        attribute->kind = XmlNodeKind::Attribute;
        attribute->name = a.name;
        attribute->value = a.value;
        return std::make_shared<Handle>(attribute);
      }
    }
    return nullptr;
  }
  // Depth-first with backtracking: for "a/b", if the first a has no b child the search moves on to
  // the next a, so the first match in document order wins. Only element children count, and "*"
  // matches any name.
  for (const auto& child : context->children) {
    if (child->kind != XmlNodeKind::Element) continue;
    if (step != u"*" && child->name != step) continue;
    if (auto found = Select(child, steps, index + 1)) return found;
  }
  return nullptr;
}

XmlNodePtr Handle::SelectSingleNode(const std::u16string& xpath) {
  if (xpath.empty()) return nullptr;
  std::shared_ptr<Node> context = node_;
  std::u16string_view rest = xpath;
  // A leading "/" starts from the document node, whose children are the top-level nodes, so
  // "/root/x" names the root element first; "/" alone selects nothing.
  if (rest.front() == u'/') {
    context = DocumentNodeOf(node_);
    rest.remove_prefix(1);
    if (rest.empty()) return nullptr;
  }
  std::vector<std::u16string> steps;
  while (true) {
    size_t slash = rest.find(u'/');
    std::u16string step(rest.substr(0, slash));
    if (step.empty()) return nullptr;  // "//" and a trailing "/" are not supported here
    // Each step must be ".", "..", "*", a name or "@name"; anything else, such as "a[1]", makes
    // the whole path select nothing.
    bool simple =
        step == u"." || step == u".." || step == u"*" ||
        (step[0] == u'@' ? IsValidName(std::u16string_view(step).substr(1)) : IsValidName(step));
    if (!simple) return nullptr;
    steps.push_back(step);
    if (slash == std::u16string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return Select(context, steps, 0);
}

// --- Decoding -----------------------------------------------------------------------------------

std::optional<std::u16string> DecodeUtf8(const uint8_t* p, size_t n) {
  std::u16string out;
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    uint32_t c = p[i];
    // The lead byte gives the length: 0xxxxxxx one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four. A continuation byte or any other lead fails, as does a sequence cut off by the end.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) return std::nullopt;
    if (len > 1) {
      // Keeps the payload bits of the lead byte: for C3 A9 this leaves 0x03, and the continuation
      // then gives (0x03 << 6) | 0x29 = 0xE9.
      c &= (0x7F >> len);
      for (size_t k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (p[i + k] & 0x3F);
      }
      static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      // Rejects overlong forms, values past U+10FFFF and surrogate code points; C0 80 would decode
      // to 0, below the two-byte minimum 0x80.
      if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    }
    if (c >= 0x10000) {
      // Code points above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and
      // 0xDE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += len;
  }
  return out;
}

std::u16string DecodeUtf16(const uint8_t* p, size_t n, bool bigEndian) {
  std::u16string out;
  // A trailing odd byte is dropped.
  for (size_t i = 0; i + 1 < n; i += 2)
    out += static_cast<char16_t>(bigEndian ? (p[i] << 8) | p[i + 1] : p[i] | (p[i + 1] << 8));
  return out;
}

// The encoding named in an ASCII-compatible declaration, lower-cased; empty without one.
std::string DeclaredEncoding(const uint8_t* p, size_t n) {
  // Only the first 200 bytes are searched, and only when they begin with "<?xml".
  std::string head(reinterpret_cast<const char*>(p), std::min<size_t>(n, 200));
  if (head.rfind("<?xml", 0) != 0) return {};
  size_t end = head.find("?>");
  size_t pos = head.find("encoding");
  // An "encoding" after "?>" belongs to something else and is ignored; if "?>" isn't within the
  // 200 bytes, any occurrence counts.
  if (pos == std::string::npos || (end != std::string::npos && pos > end)) return {};
  pos = head.find_first_of("\"'", pos);
  if (pos == std::string::npos) return {};
  // The value runs to the next copy of whichever quote opened it.
  size_t close = head.find(head[pos], pos + 1);
  if (close == std::string::npos) return {};
  std::string name = head.substr(pos + 1, close - pos - 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::optional<std::u16string> Decode(const uint8_t* p, size_t n) {
  // A byte order mark decides first and is dropped. Without one, a first '<' paired with a zero
  // byte marks UTF-16 in that byte order, and the '<' is kept.
  if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return DecodeUtf8(p + 3, n - 3);
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) return DecodeUtf16(p + 2, n - 2, false);
  if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) return DecodeUtf16(p + 2, n - 2, true);
  if (n >= 2 && p[0] == '<' && p[1] == 0) return DecodeUtf16(p, n, false);
  if (n >= 2 && p[0] == 0 && p[1] == '<') return DecodeUtf16(p, n, true);
  std::string encoding = DeclaredEncoding(p, n);
  // With no declared encoding, UTF-8 is assumed.
  if (encoding.empty() || encoding == "utf-8") return DecodeUtf8(p, n);
  if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "windows-1252")
    return std::u16string(p, p + n);
  return std::nullopt;
}

// --- Parsing ------------------------------------------------------------------------------------

class Parser {
 public:
  explicit Parser(std::u16string text) : s_(std::move(text)) {
    // Line ends are normalised before anything else reads the text.
    std::u16string normal;
    normal.reserve(s_.size());
    for (size_t i = 0; i < s_.size(); ++i) {
      if (s_[i] == u'\r') {
        normal += u'\n';
        // CR LF becomes one LF and a lone CR becomes LF, so ValidChars, which refuses CR, never
        // sees one.
        if (i + 1 < s_.size() && s_[i + 1] == u'\n') ++i;
      } else {
        normal += s_[i];
      }
    }
    s_ = std::move(normal);
  }

  bool Parse(const std::shared_ptr<Node>& document) {
    if (!ValidChars()) return false;
    // The XML declaration is recognised only at the very start, before any blank, and needs a
    // blank after "<?xml"; anywhere else, a target of xml in any case fails in ParsePi.
    if (Starts(u"<?xml") && pos_ + 5 < s_.size() && IsBlank(s_[pos_ + 5])) {
      if (!ParsePi(document, true)) return false;
    }
    bool haveRoot = false;
    for (;;) {
      SkipBlanks();
      if (pos_ >= s_.size()) break;
      if (Starts(u"<!--")) {
        if (!ParseComment(document)) return false;
      } else if (Starts(u"<?")) {
        if (!ParsePi(document, false)) return false;
      } else if (Starts(u"<!")) {
        return false;  // document type definitions are refused
      } else if (Starts(u"<")) {
        // A second root element fails, as does text outside the root; a document with no element
        // at all fails through haveRoot.
        if (haveRoot || !ParseElement(document, 1)) return false;
        haveRoot = true;
      } else {
        return false;
      }
    }
    return haveRoot;
  }

 private:
  bool Starts(std::u16string_view what) const { return s_.compare(pos_, what.size(), what) == 0; }
  void SkipBlanks() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
  }

  bool ValidChars() const {
    for (size_t i = 0; i < s_.size(); ++i) {
      char16_t c = s_[i];
      if (c >= 0xD800 && c <= 0xDBFF) {
        // A high surrogate must be followed by a low one; a lone low surrogate fails below.
        if (i + 1 >= s_.size() || s_[i + 1] < 0xDC00 || s_[i + 1] > 0xDFFF) return false;
        ++i;
        continue;
      }
      if (c >= 0xDC00 && c <= 0xDFFF) return false;
      // Control characters other than tab and LF fail, as do 0xFFFE and 0xFFFF.
      if (c < 0x20 && c != u'\t' && c != u'\n') return false;
      if (c == 0xFFFE || c == 0xFFFF) return false;
    }
    return true;
  }

  std::optional<std::u16string> Name() {
    size_t start = pos_;
    if (pos_ >= s_.size() || !IsNameStart(s_[pos_])) return std::nullopt;
    while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  static void AppendCodePoint(std::u16string& out, uint32_t c) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }

  // After "&": a reference up to ";".
  bool Reference(std::u16string& out) {
    size_t semi = s_.find(u';', pos_);
    // Names and numbers longer than 12 characters fail, as does a reference with no ";".
    if (semi == std::u16string::npos || semi - pos_ > 12) return false;
    std::u16string ref = s_.substr(pos_, semi - pos_);
    pos_ = semi + 1;
    if (ref == u"lt")
      out += u'<';
    else if (ref == u"gt")
      out += u'>';
    else if (ref == u"amp")
      out += u'&';
    else if (ref == u"quot")
      out += u'"';
    else if (ref == u"apos")
      out += u'\'';
    else if (ref.size() > 1 && ref[0] == u'#') {
      // Only a lowercase x introduces hex: "&#x41;" and "&#65;" both give 'A', while "&#X41;"
      // fails.
      bool hex = ref[1] == u'x';
      uint32_t c = 0;
      size_t i = hex ? 2 : 1;
      if (i >= ref.size()) return false;
      for (; i < ref.size(); ++i) {
        char16_t d = ref[i];
        int v = d >= u'0' && d <= u'9'          ? d - u'0'
                : hex && d >= u'a' && d <= u'f' ? d - u'a' + 10
                : hex && d >= u'A' && d <= u'F' ? d - u'A' + 10
                                                : -1;
        if (v < 0) return false;
        c = c * (hex ? 16 : 10) + static_cast<uint32_t>(v);
        // Checked after each digit, so the value never exceeds 0x10FFFF * 16 + 15 and can't
        // overflow.
        if (c > 0x10FFFF) return false;
      }
      // Only characters XML allows may be referenced; "&#0;" and surrogate values such as
      // "&#xD800;" fail.
      bool valid = c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) ||
                   (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
      if (!valid) return false;
      AppendCodePoint(out, c);
    } else {
      return false;
    }
    return true;
  }

  bool ParseComment(const std::shared_ptr<Node>& parent) {
    // The first "--" after the opening must be followed by '>', so a comment containing "--"
    // fails; the text between is kept verbatim.
    size_t end = s_.find(u"--", pos_ + 4);
    if (end == std::u16string::npos || end + 2 >= s_.size() || s_[end + 2] != u'>') return false;
    auto node = std::make_shared<Node>();
    node->kind = XmlNodeKind::Comment;
    node->value = s_.substr(pos_ + 4, end - pos_ - 4);
    node->parent = parent;
    parent->children.push_back(node);
    pos_ = end + 3;
    return true;
  }

  bool ParsePi(const std::shared_ptr<Node>& parent, bool declaration) {
    pos_ += 2;
    auto target = Name();
    if (!target) return false;
    // Compares with "xml" ignoring ASCII case by setting the 0x20 bit. A declaration must have
    // that target, and no other instruction may.
    bool isXml = target->size() == 3 && (((*target)[0] | 0x20) == u'x') &&
                 (((*target)[1] | 0x20) == u'm') && (((*target)[2] | 0x20) == u'l');
    if (isXml != declaration) return false;
    size_t end = s_.find(u"?>", pos_);
    if (end == std::u16string::npos) return false;
    // The target must be followed by a blank or directly by "?>".
    if (pos_ < end && !IsBlank(s_[pos_])) return false;
    SkipBlanks();
    auto node = std::make_shared<Node>();
    node->kind = XmlNodeKind::ProcessingInstruction;
    node->name = *target;
    // The value is what lies between the blanks after the target and "?>", with trailing blanks
    // trimmed: "<?pi  a b ?>" gives target pi and value "a b".
    node->value = s_.substr(std::min(pos_, end), end > pos_ ? end - pos_ : 0);
    while (!node->value.empty() && IsBlank(node->value.back())) node->value.pop_back();
    node->parent = parent;
    parent->children.push_back(node);
    pos_ = end + 2;
    return true;
  }

  bool ParseElement(const std::shared_ptr<Node>& parent, int depth) {
    if (depth > kMaxDepth) return false;
    ++pos_;  // "<"
    auto name = Name();
    if (!name) return false;
    auto element = std::make_shared<Node>();
    element->kind = XmlNodeKind::Element;
    element->name = *name;
    element->parent = parent;
    // The element joins its parent before its content is read; if parsing fails later, LoadText
    // throws the whole tree away.
    parent->children.push_back(element);
    for (;;) {
      // Noted before skipping, so an attribute must be preceded by a blank: <a b="1"c="2"> fails
      // at c.
      bool blank = pos_ < s_.size() && IsBlank(s_[pos_]);
      SkipBlanks();
      if (Starts(u"/>")) {
        pos_ += 2;
        return true;
      }
      if (Starts(u">")) {
        ++pos_;
        break;
      }
      if (!blank) return false;
      auto attribute = Name();
      if (!attribute) return false;
      SkipBlanks();
      if (!Starts(u"=")) return false;
      ++pos_;
      SkipBlanks();
      if (pos_ >= s_.size() || (s_[pos_] != u'"' && s_[pos_] != u'\'')) return false;
      char16_t quote = s_[pos_++];
      std::u16string value;
      for (;;) {
        if (pos_ >= s_.size()) return false;
        char16_t c = s_[pos_];
        if (c == quote) {
          ++pos_;
          break;
        }
        // A raw '<' inside an attribute value fails the parse.
        if (c == u'<') return false;
        ++pos_;
        if (c == u'&') {
          if (!Reference(value)) return false;
        } else {
          // Tab and LF in an attribute value become spaces; CR has already been turned into LF.
          value += (c == u'\t' || c == u'\n') ? u' ' : c;
        }
      }
      for (const auto& a : element->attributes)
        if (a.name == *attribute) return false;
      element->attributes.push_back({*attribute, value});
    }
    // Content.
    for (;;) {
      if (pos_ >= s_.size()) return false;
      if (Starts(u"</")) {
        pos_ += 2;
        auto close = Name();
        // The closing tag must repeat the name exactly; blanks may come before its '>'.
        if (!close || *close != *name) return false;
        SkipBlanks();
        if (!Starts(u">")) return false;
        ++pos_;
        return true;
      }
      if (Starts(u"<!--")) {
        if (!ParseComment(element)) return false;
      } else if (Starts(u"<![CDATA[")) {
        // CDATA content is kept as it is, without reference handling, up to the first "]]>".
        size_t end = s_.find(u"]]>", pos_ + 9);
        if (end == std::u16string::npos) return false;
        auto node = std::make_shared<Node>();
        node->kind = XmlNodeKind::CData;
        node->value = s_.substr(pos_ + 9, end - pos_ - 9);
        node->parent = element;
        element->children.push_back(node);
        pos_ = end + 3;
      } else if (Starts(u"<?")) {
        if (!ParsePi(element, false)) return false;
      } else if (Starts(u"<")) {
        if (!ParseElement(element, depth + 1)) return false;
      } else {
        std::u16string text;
        bool onlyBlanks = true;
        while (pos_ < s_.size() && s_[pos_] != u'<') {
          char16_t c = s_[pos_++];
          if (c == u'&') {
            onlyBlanks = false;
            if (!Reference(text)) return false;
          } else {
            if (!IsBlank(c)) onlyBlanks = false;
            text += c;
          }
        }
        // Text made only of blanks between tags is dropped. Text containing a reference is kept
        // even if the reference yields a blank, so "&#32;" survives as a text node.
        if (!onlyBlanks) {
          auto node = std::make_shared<Node>();
          node->kind = XmlNodeKind::Text;
          node->value = std::move(text);
          node->parent = element;
          element->children.push_back(node);
        }
      }
    }
  }

  std::u16string s_;
  size_t pos_ = 0;
};

class Document final : public tv::XmlDocument {
 public:
  Document() { Clear(); }

  bool LoadBytes(const uint8_t* data, size_t size) override {
    auto text = Decode(data, size);
    if (!text) {
      Clear();
      return false;
    }
    return LoadText(*text);
  }

  bool LoadText(std::u16string_view text) override {
    Clear();
    std::u16string body(text);
    // A leading U+FEFF is dropped once, so text passed in with its byte order mark still parses.
    if (!body.empty() && body[0] == 0xFEFF) body.erase(0, 1);
    Parser parser(std::move(body));
    if (!parser.Parse(root_)) {
      // On failure the half-built tree is replaced by an empty one, so nothing from the failed
      // parse is reachable.
      Clear();
      return false;
    }
    return true;
  }

  XmlNodePtr DocumentElement() override {
    for (const auto& c : root_->children)
      if (c->kind == XmlNodeKind::Element) return std::make_shared<Handle>(c);
    return nullptr;
  }

  std::vector<XmlNodePtr> TopLevelNodes() override {
    std::vector<XmlNodePtr> out;
    // Includes the declaration, which the parser keeps as a processing-instruction node, and any
    // comments around the root.
    for (const auto& c : root_->children) out.push_back(std::make_shared<Handle>(c));
    return out;
  }

 private:
  void Clear() {
    root_ = std::make_shared<Node>();
    // Kind Other lets the document node take children through AppendChild.
    root_->kind = XmlNodeKind::Other;
  }

  std::shared_ptr<Node> root_;
};

}  // namespace

std::unique_ptr<tv::XmlDocument> MiniXmlFactory::NewDocument() {
  return std::make_unique<Document>();
}

}  // namespace tvtest
