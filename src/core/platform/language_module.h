#pragma once
// The language library as the text lookup sees it: a module that is loaded as data and holds
// numbered strings. The Win32 implementation reads a string table with LoadStringW; tests use
// an in-memory table.
#include <cstdint>
#include <string>

namespace tv {

class LanguageModule {
 public:
  virtual ~LanguageModule() = default;
  // Loads the library at `path`; an empty path selects the program's own module. False when
  // the file is missing or cannot be loaded; nothing is loaded then.
  virtual bool Load(const std::u16string& path) = 0;
  // Releases a loaded library (the program's own module is never released).
  virtual void Unload() = 0;
  virtual bool IsLoaded() const = 0;
  // String `id` of the loaded module, empty when it has none. May throw when the module
  // cannot be read.
  virtual std::u16string ReadString(uint16_t id) = 0;
};

}  // namespace tv
