/*
 * Replies to windows that ask for a path by sending each one a WM_COPYDATA holding path_, from a
 * worker thread started by the first accepted Answer call. Answer only queues the window under
 * lock_ and signals wake_. Run takes windows off waiting_ in arrival order and sends to each in
 * turn. The destructor sets stop_, so windows still queued get no reply, and then joins the
 * thread.
 */
#include "win/app/path_answerer.h"

#include "app/command_line.h"

namespace tv {

PathAnswerer::PathAnswerer(std::wstring path) : path_(std::move(path)) {}

PathAnswerer::~PathAnswerer() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool PathAnswerer::Answer(HWND asker) {
  if (!asker || !IsWindow(asker)) return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stop_ || waiting_.size() >= kMaxWaiting) return false;
    waiting_.push_back(asker);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        waiting_.pop_back();
        return false;
      }
    }
  }
  wake_.notify_one();
  return true;
}

void PathAnswerer::Run() {
  for (;;) {
    HWND asker = nullptr;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return stop_ || !waiting_.empty(); });
      if (stop_) return;
      asker = waiting_.front();
      waiting_.pop_front();
    }
    if (!IsWindow(asker)) continue;
    std::wstring text = path_;
    COPYDATASTRUCT cds{};
    cds.dwData = kCmdPathAnswer;
    // The byte count includes the terminating NUL: a path of 10 characters sends 22 bytes.
    cds.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    cds.lpData = text.data();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(asker, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds),
                        SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerTimeoutMs, &result);
  }
}

}  // namespace tv
