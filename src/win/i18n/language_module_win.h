#pragma once
// The language library read through the Win32 resource functions. The library is mapped as a
// data file (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE): none of its code runs.
#include <windows.h>

#include "platform/language_module.h"

namespace tv {

class Win32LanguageModule final : public LanguageModule {
 public:
  ~Win32LanguageModule() override { Unload(); }
  bool Load(const std::u16string& path) override;
  void Unload() override;
  bool IsLoaded() const override { return module_ != nullptr; }
  std::u16string ReadString(uint16_t id) override;
  HMODULE Handle() const { return module_; }

 private:
  HMODULE module_ = nullptr;
  bool ownModule_ = false;
};

}  // namespace tv
