// The scenarios' entry point: GoogleTest with a guard that no scenario leaves the program running.
// The single-instance mutex is shared by the whole Wine session, so one forgotten instance would
// turn every later start into a "second start"; the guard ends it and fails the run by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

class LeftoverGuard : public ::testing::EmptyTestEventListener {
 public:
  std::vector<std::string> leakedBy;

  void OnTestEnd(const ::testing::TestInfo& test) override {
    bool leaked = false;
    while (HWND w = FindWindowW(L"TtvMain", nullptr)) {
      leaked = true;
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
      if (!process) break;
      TerminateProcess(process, 98);
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
    if (leaked) {
      leakedBy.push_back(std::string(test.test_suite_name()) + "." + test.name());
      fprintf(stderr, "*** %s left a TtvMain window behind; its process was terminated\n",
              leakedBy.back().c_str());
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Coordinates in physical pixels, as the program sees them.
  SetProcessDPIAware();
  ::testing::InitGoogleTest(&argc, argv);
  auto* guard = new LeftoverGuard;  // owned by the listener list
  ::testing::UnitTest::GetInstance()->listeners().Append(guard);
  int result = RUN_ALL_TESTS();
  if (!guard->leakedBy.empty()) {
    fprintf(stderr, "%zu scenario(s) left the program running\n", guard->leakedBy.size());
    return 1;
  }
  return result;
}
