// Saves one file again and again through the program's file system until it is ended: the
// tests end it at many points of a save and look at what is left.
//   tvsaver.exe TARGET SIZE
// Each save writes SIZE bytes of one letter, 'B' and 'C' in turn.
#include <windows.h>

#include <cwchar>
#include <string>

#include "platform/file_system.h"
#include "win/common/wstr.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::u16string target = tv::U(argv[1]);
  const size_t size = wcstoul(argv[2], nullptr, 10);
  auto fs = tv::MakePlatformFileSystem();
  const std::string chunk(64 * 1024, 'x');
  for (unsigned round = 0;; ++round) {
    const std::string piece(chunk.size(), static_cast<char>('B' + round % 2));
    try {
      auto out = fs->CreateReplacing(target);
      for (size_t done = 0; done < size; done += piece.size())
        out->Write(piece.data(), std::min(piece.size(), size - done));
      out->Commit();
    } catch (const tv::FileError&) {
      Sleep(10);
    }
  }
}
