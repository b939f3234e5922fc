#include "shell/help_url.h"

namespace tv {

std::u16string ManualUrl(std::u16string_view languageIdHex, std::u16string_view keyword) {
  std::u16string url = kManualSite;
  url += u"/docs/";
  url += languageIdHex;
  url += u"/manual.htm";
  if (!keyword.empty()) {
    url += u'#';
    url += keyword;
  }
  return url;
}

}  // namespace tv
