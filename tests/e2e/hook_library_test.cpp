// The hook library, loaded by full path into the test: another process's input ("the user",
// tvdriver.exe) reaches the target window as hook messages, our marked input never does, and
// blocking holds back the user's keys and buttons from a window of a third process.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "app/messages.h"
#include "e2e_support.h"

namespace tve2e {
namespace {

struct HookMessage {
  UINT msg;
  int wParam;
  int lParam;
  bool operator==(const HookMessage&) const = default;
};

std::ostream& operator<<(std::ostream& os, const HookMessage& m) {
  return os << "{0x" << std::hex << m.msg << std::dec << ", " << m.wParam << ", " << m.lParam
            << "}";
}

HookMessage Move(int x, int y) { return {tv::WM_HOOKMOVE, x, y}; }
HookMessage Button(int vk, bool pressed) { return {tv::WM_HOOKBUTTON, vk, pressed ? 1 : 0}; }
HookMessage Wheel(int axis, int delta) { return {tv::WM_HOOKWHEEL, axis, delta}; }

class HookLibrary : public ::testing::Test {
 protected:
  using SetHookFn = int(__stdcall*)(HWND);
  using RemoveHookFn = int(__stdcall*)();
  using BlockFn = int(__stdcall*)(int);

  void SetUp() override {
    module = LoadLibraryExW(BinPath(L"tvkey.dll").c_str(), nullptr,
                            LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    ASSERT_NE(module, nullptr);
    // The exports carry their plain names.
    SetHook = Proc<SetHookFn>("SetHook");
    RemoveHook = Proc<RemoveHookFn>("RemoveHook");
    DoBlockKeys = Proc<BlockFn>("DoBlockKeys");
    DoBlockMouseKeys = Proc<BlockFn>("DoBlockMouseKeys");
    ASSERT_TRUE(SetHook && RemoveHook && DoBlockKeys && DoBlockMouseKeys);
    // The "user's" input lands on a window that logs what really arrives.
    ASSERT_TRUE(target.Start(L"tvtarget.exe", folder));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == target.Hwnd(); }))
        << "the target window did not come to the front";
  }

  void TearDown() override {
    if (module) {
      RemoveHook();
      DoBlockKeys(0);
      DoBlockMouseKeys(0);
      FreeLibrary(module);
    }
  }

  template <typename Fn>
  Fn Proc(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }

  // Runs the driver with `commands` (its words, separated by blanks) and expects every event to
  // have been accepted.
  void Drive(const std::wstring& commands) {
    std::vector<std::wstring> words;
    size_t start = 0;
    while (start < commands.size()) {
      size_t end = commands.find(L' ', start);
      if (end == std::wstring::npos) end = commands.size();
      if (end > start) words.push_back(commands.substr(start, end - start));
      start = end + 1;
    }
    EXPECT_EQ(RunHelper(L"tvdriver.exe", words), 0u) << Utf8(commands);
  }

  // The hook messages received so far, with repeated moves to the same point folded (the X
  // server may echo a pointer warp). With `driven`, moves to any other point are left out: the
  // window system moves the pointer now and then on its own (a window appearing under the X
  // pointer), and such moves are real, unmarked input that the library rightly reports.
  std::vector<HookMessage> Received(const std::vector<POINT>& driven = {}) {
    PumpMessages();
    std::vector<HookMessage> out;
    for (const auto& m : received) {
      if (m.msg == tv::WM_HOOKOTHER) continue;
      if (m.msg == tv::WM_HOOKMOVE && !driven.empty() &&
          std::none_of(driven.begin(), driven.end(),
                       [&](POINT p) { return p.x == m.wParam && p.y == m.lParam; })) {
        continue;
      }
      if (m.msg == tv::WM_HOOKMOVE && !out.empty() && out.back() == m) continue;
      out.push_back(m);
    }
    return out;
  }

  bool WaitForMessage(const HookMessage& m) {
    return WaitUntil([&] {
      auto got = Received();
      return std::find(got.begin(), got.end(), m) != got.end();
    });
  }

  bool TargetLogged(const std::string& line) {
    return target.Log()
        .WaitFor([&](const LogEvent& e) { return e.line.rfind(line, 0) == 0; })
        .has_value();
  }
  bool TargetHas(const std::string& line) {
    for (const auto& e : target.Log().Read()) {
      if (e.line.rfind(line, 0) == 0) return true;
    }
    return false;
  }

  HMODULE module = nullptr;
  SetHookFn SetHook = nullptr;
  RemoveHookFn RemoveHook = nullptr;
  BlockFn DoBlockKeys = nullptr;
  BlockFn DoBlockMouseKeys = nullptr;

  std::vector<HookMessage> received;
  OwnWindow sink{false, [this](UINT msg, WPARAM wParam, LPARAM lParam) {
                   if (msg == tv::WM_HOOKBUTTON || msg == tv::WM_HOOKMOVE ||
                       msg == tv::WM_HOOKWHEEL || msg == tv::WM_HOOKOTHER) {
                     received.push_back({msg, static_cast<int>(wParam), static_cast<int>(lParam)});
                   }
                 }};
  TempFolder folder;
  LoggingHelper target;
};

TEST_F(HookLibrary, ReportsTheUsersMovesButtonsAndWheel) {
  ASSERT_GT(SetHook(sink.Hwnd()), 0);
  Drive(
      L"move 123 45 click left click right click middle click x1 click x2 wheel -240 wheel 120 "
      L"hwheel 360 hwheel -120 down left move 0 0 up left move 7 8");
  ASSERT_TRUE(WaitForMessage(Move(7, 8)));
  const std::vector<HookMessage> expected = {
      Move(123, 45),
      Button(VK_LBUTTON, true),
      Button(VK_LBUTTON, false),
      Button(VK_RBUTTON, true),
      Button(VK_RBUTTON, false),
      Button(VK_MBUTTON, true),
      Button(VK_MBUTTON, false),
      Button(VK_XBUTTON1, true),
      Button(VK_XBUTTON1, false),
      Button(VK_XBUTTON2, true),
      Button(VK_XBUTTON2, false),
      Wheel(0x0800, -240),
      Wheel(0x0800, 120),
      Wheel(0x1000, 360),
      Wheel(0x1000, -120),
      Button(VK_LBUTTON, true),
      Move(0, 0),
      Button(VK_LBUTTON, false),
      Move(7, 8),
  };
  EXPECT_EQ(Received({{123, 45}, {0, 0}, {7, 8}}), expected);
}

TEST_F(HookLibrary, IgnoresInputThatCarriesOurMarkers) {
  ASSERT_GT(SetHook(sink.Hwnd()), 0);
  Drive(
      L"mark playback move 300 300 click left wheel 120 hwheel -120 mark release move 310 310 "
      L"click right mark 0x1234 click middle mark none move 5 6");
  ASSERT_TRUE(WaitForMessage(Move(5, 6)));
  const std::vector<HookMessage> expected = {
      // A button message has no point: the point it went down at is reported first.
      Move(310, 310),
      Button(VK_MBUTTON, true),
      Button(VK_MBUTTON, false),  // another program's extra info
      Move(5, 6),
  };
  // The marked moves' points count as driven: an unmarked echo of them (before the user's
  // button) would be a fault.
  EXPECT_EQ(Received({{300, 300}, {310, 310}, {5, 6}}), expected);
}

TEST_F(HookLibrary, BlockingKeysHoldsBackOnlyTheUsersKeys) {
  ASSERT_EQ(DoBlockKeys(1), 1);
  Drive(L"key 0x41 mark playback key 0x42 mark release key 0x43");
  DoBlockKeys(0);
  Drive(L"key 0x44");
  ASSERT_TRUE(TargetLogged("keyup vk=0x44"));
  EXPECT_FALSE(TargetHas("keydown vk=0x41")) << "the user's key got through while blocked";
  EXPECT_FALSE(TargetHas("keyup vk=0x41"));
  EXPECT_TRUE(TargetHas("keydown vk=0x42")) << "our marked input is never blocked";
  EXPECT_TRUE(TargetHas("keydown vk=0x43"));
}

TEST_F(HookLibrary, BlockingMouseKeysHoldsBackButtonsButNotMoves) {
  ASSERT_GT(SetHook(sink.Hwnd()), 0);
  ASSERT_EQ(DoBlockMouseKeys(1), 1);
  Drive(L"move 200 210 click left click x1 mark playback click right mark none");
  DoBlockMouseKeys(0);
  Drive(L"click middle");
  ASSERT_TRUE(TargetLogged("up button=middle"));
  EXPECT_TRUE(TargetHas("move x=200 y=210"));
  EXPECT_FALSE(TargetHas("down button=left")) << "the user's button got through while blocked";
  EXPECT_FALSE(TargetHas("up button=left"));
  EXPECT_FALSE(TargetHas("down button=x1"));
  EXPECT_TRUE(TargetHas("down button=right")) << "our marked input is never blocked";
  EXPECT_TRUE(TargetHas("up button=right"));
  // Held back, but still reported: the recorder and the pause-on-mouse check see them.
  ASSERT_TRUE(WaitForMessage(Button(VK_MBUTTON, false)));
  auto got = Received();
  EXPECT_NE(std::find(got.begin(), got.end(), Button(VK_LBUTTON, true)), got.end());
}

TEST_F(HookLibrary, RemoveHookWorksAtAnyTime) {
  EXPECT_NO_FATAL_FAILURE(RemoveHook());  // nothing to remove yet
  int first = SetHook(sink.Hwnd());
  int second = SetHook(sink.Hwnd());
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  RemoveHook();
  RemoveHook();
  // Set on this thread, removed from another one while keys are blocked.
  ASSERT_GT(SetHook(sink.Hwnd()), 0);
  ASSERT_EQ(DoBlockKeys(1), 1);
  std::thread([&] { RemoveHook(); }).join();
  PumpMessages();
  received.clear();  // whatever the window system did before RemoveHook

  Drive(L"move 50 60 key 0x45");
  DoBlockKeys(0);
  Drive(L"key 0x46");
  ASSERT_TRUE(TargetLogged("keyup vk=0x46"));
  EXPECT_TRUE(TargetHas("move x=50 y=60"));
  EXPECT_FALSE(TargetHas("keydown vk=0x45")) << "removing the hook does not end blocking";
  EXPECT_EQ(Received(), std::vector<HookMessage>{}) << "nothing is reported after RemoveHook";

  // And reporting comes back with the next SetHook.
  // (The driver reads this step from a script, as longer scenarios do.)
  ASSERT_GT(SetHook(sink.Hwnd()), 0);
  ASSERT_TRUE(folder.Write(L"again.txt", "# after SetHook\r\nmove 70\t80 # back on\n"));
  EXPECT_EQ(RunHelper(L"tvdriver.exe", {L"--script", folder.File(L"again.txt")}), 0u);
  EXPECT_TRUE(WaitForMessage(Move(70, 80)));
}

TEST_F(HookLibrary, UnloadingTheLibraryReleasesEverything) {
  ASSERT_GT(SetHook(sink.Hwnd()), 0);
  ASSERT_EQ(DoBlockKeys(1), 1);
  ASSERT_EQ(DoBlockMouseKeys(1), 1);
  FreeLibrary(module);
  module = nullptr;
  Drive(L"move 90 95 key 0x47 click left");
  EXPECT_TRUE(TargetLogged("keydown vk=0x47"));
  EXPECT_TRUE(TargetLogged("up button=left"));
}

}  // namespace
}  // namespace tve2e
