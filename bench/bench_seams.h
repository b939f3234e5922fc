#pragma once
// Seams of the portable core that do nothing, so that benchmarks time only the core's own work.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/app.h"
#include "editor/macro_tree_model.h"
#include "platform/main_window_port.h"

namespace tvbench {

// The size of the large documents the benchmarks work on.
inline constexpr size_t kMillion = 1000000;

// A main window that is always shown and answers every question with `answer`.
class QuietPort : public tv::MainWindowPort {
 public:
  explicit QuietPort(int answer = tv::mb::kIdYes) : answer_(answer) {}
  void StartDelayTimer() override {}
  void StopDelayTimer() override {}
  void PostForwardCommand(uint32_t) override {}
  void SetCaption(const std::u16string&) override {}
  void CommandStatesChanged() override {}
  bool IsMainWindowVisible() override { return true; }
  bool IsMainWindowMinimized() override { return false; }
  void MinimizeApplication() override {}
  void ShowMainWindow() override {}
  void BringToFrontAndFocusTree() override {}
  void CloseMainWindow() override {}
  int ShowMessage(const std::u16string&, const std::u16string&, uint32_t) override {
    return answer_;
  }

 private:
  int answer_;
};

// Every UI text is the same short format.
class FixedTexts : public tv::TextSource {
 public:
  explicit FixedTexts(std::u16string text = u"%d actions") : text_(std::move(text)) {}
  std::u16string Text(int) const override { return text_; }

 private:
  std::u16string text_;
};

// A list that draws nothing.
class QuietView : public tv::RowView {
 public:
  void RowsChanged(size_t, size_t) override {}
  void RowChanged(size_t) override {}
  void AllRowsChanged() override {}
  void ScrollIntoView(size_t, bool) override {}
  bool StartEditing(size_t, int) override { return true; }
  std::optional<size_t> RowUnderPointer() const override { return std::nullopt; }
};

}  // namespace tvbench
