#include "i18n/default_texts.h"

#include <map>

#include "util/text.h"

namespace tv {

namespace {
const std::map<int, const char*>& Table() {
  static const std::map<int, const char*> table = {
      {3, "OK"},
      {4, "Cancel"},
      {20, "Warning"},
      {21, "Question"},
      {22, "Error"},
      {23, "Information"},
      {46, "The mouse hook could not be installed. Tavolix cannot record or watch the mouse and "
           "will close now."},
  };
  return table;
}
}  // namespace

std::u16string DefaultText(int number) {
  auto it = Table().find(number);
  return it == Table().end() ? std::u16string() : Utf8ToUtf16(it->second);
}

}  // namespace tv
