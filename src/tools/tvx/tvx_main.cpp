// tvx: the macro file tool, the same code natively and as tvx.exe.
#include <iostream>
#include <string>
#include <vector>

#include "tvx_tool.h"
#include "util/text.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  // Output is UTF-8 with \n line ends on every platform.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    args.emplace_back(a.begin(), a.end());
  }
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(tv::Utf8ToUtf16(argv[i]));
#endif
  std::ios::sync_with_stdio(false);
  auto fs = tv::MakePlatformFileSystem();
  int rc = tv::tvx::RunTvx(args, std::cout, std::cerr, *fs);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "tvx: cannot write the output\n";
    return tv::tvx::kExitError;
  }
  return rc;
}
