/*
 * Builds the program's web addresses from kManualSite and fixed strings, and checks texts before
 * they are opened as addresses.
 */
#include "shell/help_url.h"

#include "util/text.h"

namespace tv {

namespace {
constexpr int kGermanLanguageId = 7;
}

std::u16string ManualUrl(std::u16string_view languageIdHex, std::u16string_view keyword) {
  std::u16string url = kManualSite;
  url += u"/docs/";
  url += languageIdHex;
  url += u"/manual.htm";
  // With "07" and "Print" the address ends in "/docs/07/manual.htm#Print"; without a keyword it
  // ends at "manual.htm".
  if (!keyword.empty()) {
    url += u'#';
    url += keyword;
  }
  return url;
}

std::u16string FeedbackUrl() {
  return std::u16string(kManualSite) + u"/phpBB3/viewforum.php?f=162";
}

std::u16string FacebookUrl() { return u"https://www.facebook.com/tavolix"; }

std::u16string TwitterUrl() { return u"https://twitter.com/tavolix"; }

// Only language number 7 gets the German page; every other number gets the main one.
std::u16string SiblingProductUrl(int languageId) {
  return languageId == kGermanLanguageId ? u"https://www.sorvane.com/de/"
                                         : u"https://www.sorvane.com/";
}

bool IsWebAddress(std::u16string_view text) {
  for (std::u16string_view scheme :
       {std::u16string_view(u"http://"), std::u16string_view(u"https://")}) {
    if (!StartsWithIgnoreAsciiCase(text, scheme)) continue;
    const std::u16string_view rest = text.substr(scheme.size());
    // Nothing after the scheme, or a third slash, means the text has no host.
    if (rest.empty() || rest[0] == u'/') return false;
    // No blanks or control characters: the shell must not read the text as more than one
    // address or as arguments.
    for (char16_t c : text)
      if (c <= u' ' || c == u'"') return false;
    return true;
  }
  return false;
}

}  // namespace tv
