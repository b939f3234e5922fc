// Which libraries the program and its installer helper load, and when. Windows looks for a
// library that is not one of its known libraries in the program's folder first when the program
// starts: such libraries must be loaded later, on first use, from the system folder only.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "e2e_support.h"

namespace tv {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The libraries a program of this build imports when it starts, read from its image. (The ones
// it loads on first use are not listed there; the tests that use what they do show they work.)
std::set<std::string> LoadedAtStart(const std::wstring& exe) {
  std::set<std::string> out;
  HMODULE image = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!image) return out;
  // The handle of a module loaded as a resource has its low bits set.
  const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(image) & ~ULONG_PTR{3});
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       imports.VirtualAddress && d->Name; ++d)
    out.insert(Lower(reinterpret_cast<const char*>(base + d->Name)));
  FreeLibrary(image);
  return out;
}

TEST(LibraryImports, OnlyKnownLibrariesAreLoadedAtStart) {
  // Windows' known libraries (always taken from the system folder), and the common controls,
  // which the manifest takes from the side-by-side store.
  const std::set<std::string> safe = {"kernel32.dll", "user32.dll",   "gdi32.dll",
                                      "advapi32.dll", "shell32.dll",  "ole32.dll",
                                      "oleaut32.dll", "comdlg32.dll", "shlwapi.dll",
                                      "msvcrt.dll",   "comctl32.dll", "ws2_32.dll"};
  for (const wchar_t* name : {L"tavolix.exe", L"tvinst.exe"}) {
    const std::set<std::string> imports = LoadedAtStart(tve2e::BinPath(name));
    ASSERT_FALSE(imports.empty()) << "cannot read the imports of " << tve2e::Utf8(name);
    for (const std::string& dll : imports)
      EXPECT_TRUE(safe.count(dll)) << tve2e::Utf8(name) << " loads " << dll << " at start";
  }
}

}  // namespace
}  // namespace tv
