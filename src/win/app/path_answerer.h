#pragma once
// Answers path queries (WM_PATHQUERY) from other programs on a thread of its own: the answer is
// a WM_COPYDATA sent to the asker, and an asker that is slow to take it must not hold up the
// user interface. Askers wait in a short queue; when it is full, further queries are dropped.
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace tv {

class PathAnswerer {
 public:
  // `path` is what every asker receives (code 14 with the text and its NUL).
  explicit PathAnswerer(std::wstring path);
  ~PathAnswerer();
  PathAnswerer(const PathAnswerer&) = delete;
  PathAnswerer& operator=(const PathAnswerer&) = delete;

  // Queues an answer to `asker`; false when it was dropped.
  bool Answer(HWND asker);

  static constexpr size_t kMaxWaiting = 8;
  // How long one asker may take to accept its answer.
  static constexpr UINT kAnswerTimeoutMs = 2000;

 private:
  void Run();

  const std::wstring path_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<HWND> waiting_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace tv
