#include "dialogs/link_markup.h"

#include "i18n/format.h"

namespace tv {

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The tag's name, lower case, without a leading "/".
std::u16string TagName(std::u16string_view tag, bool& closing) {
  size_t i = 0;
  while (i < tag.size() && tag[i] == u' ') ++i;
  closing = i < tag.size() && tag[i] == u'/';
  if (closing) ++i;
  std::u16string name;
  while (i < tag.size() && tag[i] != u' ' && tag[i] != u'/') name += Lower(tag[i++]);
  return name;
}

// The value of the href attribute, quoted with ' or " or not at all.
std::u16string HrefOf(std::u16string_view tag) {
  for (size_t i = 0; i + 4 < tag.size(); ++i) {
    if (!EqualsNoCase(tag.substr(i, 4), u"href")) continue;
    size_t j = i + 4;
    while (j < tag.size() && tag[j] == u' ') ++j;
    if (j >= tag.size() || tag[j] != u'=') continue;
    ++j;
    while (j < tag.size() && tag[j] == u' ') ++j;
    if (j >= tag.size()) return {};
    const char16_t quote = tag[j];
    if (quote == u'\'' || quote == u'"') {
      size_t end = tag.find(quote, j + 1);
      if (end == std::u16string_view::npos) end = tag.size();
      return std::u16string(tag.substr(j + 1, end - j - 1));
    }
    size_t end = tag.find(u' ', j);
    if (end == std::u16string_view::npos) end = tag.size();
    return std::u16string(tag.substr(j, end - j));
  }
  return {};
}

struct Entity {
  std::u16string_view name;
  char16_t c;
};
constexpr Entity kEntities[] = {{u"&amp;", u'&'},  {u"&lt;", u'<'},   {u"&gt;", u'>'},
                                {u"&quot;", u'"'}, {u"&#39;", u'\''}, {u"&nbsp;", u'\u00A0'}};

}  // namespace

std::u16string HtmlToLinkMarkup(std::u16string_view html) {
  std::u16string out;
  size_t i = 0;
  while (i < html.size()) {
    const char16_t c = html[i];
    if (c == u'<') {
      const size_t end = html.find(u'>', i + 1);
      if (end == std::u16string_view::npos) {
        out += html.substr(i);
        break;
      }
      const std::u16string_view tag = html.substr(i + 1, end - i - 1);
      bool closing = false;
      const std::u16string name = TagName(tag, closing);
      if (name == u"a") {
        if (closing) {
          out += u"</a>";
        } else {
          std::u16string href = HrefOf(tag);
          // A quote would end the attribute early: the label could not tell the link.
          std::erase(href, u'"');
          out += u"<a href=\"" + href + u"\">";
        }
      } else if (name == u"br") {
        out += u"\n";
      }
      i = end + 1;
      continue;
    }
    if (c == u'&') {
      bool decoded = false;
      for (const Entity& e : kEntities) {
        if (html.substr(i, e.name.size()) == e.name) {
          out += e.c;
          i += e.name.size();
          decoded = true;
          break;
        }
      }
      if (decoded) continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::u16string PixelHint(const TextSource& texts, const std::u16string& recHotkeyText) {
  if (recHotkeyText.empty()) return HtmlToLinkMarkup(texts.Text(794));
  // The key's name is text, not markup ("Ctrl-<" must not open a tag).
  std::u16string escaped;
  for (char16_t c : recHotkeyText) {
    if (c == u'&')
      escaped += u"&amp;";
    else if (c == u'<')
      escaped += u"&lt;";
    else if (c == u'>')
      escaped += u"&gt;";
    else
      escaped += c;
  }
  return HtmlToLinkMarkup(FormatUiText(texts.Text(793), {escaped}));
}

bool IsHotkeyLink(std::u16string_view href) { return EqualsNoCase(href, u"#hkdef"); }

}  // namespace tv
