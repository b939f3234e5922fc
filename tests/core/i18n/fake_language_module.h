#pragma once
// A language library held in memory: strings by id, a set of paths that load, and a switch
// that makes reading fail.
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/language_module.h"

namespace tv::testing {

class FakeLanguageModule : public LanguageModule {
 public:
  std::map<uint16_t, std::u16string> strings;     // the library's table
  std::map<uint16_t, std::u16string> ownStrings;  // the program's own module
  std::set<std::u16string> loadablePaths{u"C:\\Tavolix\\tvlang.dll"};
  bool failReading = false;
  int unloads = 0;

  bool Load(const std::u16string& path) override {
    if (!path.empty() && !loadablePaths.count(path)) return false;
    loaded_ = true;
    own_ = path.empty();
    return true;
  }
  void Unload() override {
    if (loaded_ && !own_) ++unloads;
    loaded_ = false;
  }
  bool IsLoaded() const override { return loaded_; }
  std::u16string ReadString(uint16_t id) override {
    if (failReading) throw std::runtime_error("unreadable");
    const auto& table = own_ ? ownStrings : strings;
    auto it = table.find(id);
    return it == table.end() ? std::u16string() : it->second;
  }

 private:
  bool loaded_ = false;
  bool own_ = false;
};

inline constexpr char16_t kLibraryPath[] = u"C:\\Tavolix\\tvlang.dll";

}  // namespace tv::testing
