#pragma once
// The three feedback windows of playback: the cross over a click (TAnimForm), the drawn path of
// a mouse move (TAnimMoveForm) and the mark over an awaited pixel (TAnimPixelForm). Each is a
// top-most, non-activating, click-through layered window whose colour-key background leaves
// only the drawing visible; they never take the focus and never catch a click.
#include <windows.h>

#include <functional>
#include <vector>

#include "playback/feedback_geometry.h"
#include "playback/player_ports.h"
#include "win/common/window.h"

namespace tv {

// Answers whether the mouse pointer rests on the macro tree's row of an action.
using HoverCheck = std::function<bool(size_t action)>;

inline constexpr UINT_PTR kHoverTimerId = 1;
inline constexpr UINT kHoverTimerMs = 1100;
inline constexpr UINT_PTR kBlinkTimerId = 2;
inline constexpr UINT kBlinkTimerMs = 500;

// What the three windows share: creation, the colour key, showing without activation and the
// hover timer that hides a preview once the pointer has left its row.
template <typename T>
class AnimFormBase : public Window<T> {
 public:
  bool Create(const wchar_t* className);
  bool Visible() const { return this->hwnd() && IsWindowVisible(this->hwnd()); }
  // Hides the window (not a blink): the preview is gone.
  void Hide();

  HoverCheck Callback;
  std::function<void()> onHidden;  // a hide other than a blink

 protected:
  void ShowAt(const Rect& screen, bool hoverTimer);
  LRESULT HandleCommon(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual size_t HoverAction() const = 0;
  virtual void Paint(HDC dc, const RECT& client) = 0;
  virtual void OnHide() {}
  ~AnimFormBase() = default;
};

class TAnimForm final : public AnimFormBase<TAnimForm> {
 public:
  void InitData(size_t action, Point screen, Color pen);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  size_t ActPos = 0;
  Color PenColor = kDefaultFeedbackColor;
  CrossLayout Layout{};

 private:
  size_t HoverAction() const override { return ActPos; }
  void Paint(HDC dc, const RECT& client) override;
};

class TAnimMoveForm final : public AnimFormBase<TAnimMoveForm> {
 public:
  void InitData(size_t action, PathShape shape, const std::vector<Point>& points, Point offset,
                Color pen);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  size_t StartAct = 0;
  Color PenColor = kDefaultFeedbackColor;
  MovePathDrawing Drawing;

 private:
  size_t HoverAction() const override { return StartAct; }
  void Paint(HDC dc, const RECT& client) override;
  void OnHide() override { Drawing = {}; }
};

class TAnimPixelForm final : public AnimFormBase<TAnimPixelForm> {
 public:
  void InitData(size_t action, Point screen, bool autoHide, Color awaited);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Stops the blinking and hides the mark.
  void StopBlinking();
  bool Blinking() const { return blinking_; }

  size_t ActPos = 0;
  bool AutoHide = true;
  bool IsFromTimer = false;
  Color BrushColor = 0;
  PixelMarkLayout Layout{};

 private:
  size_t HoverAction() const override { return ActPos; }
  void Paint(HDC dc, const RECT& client) override;
  void OnHide() override;
  bool blinking_ = false;
};

class WinFeedbackWindows final : public FeedbackWindows {
 public:
  // Creates the three windows (hidden).
  bool Create();
  // The hover check of all three windows; without one a preview hides at the first check.
  void SetHoverCheck(HoverCheck check);
  // Told whenever a window hides other than by blinking.
  void SetOnHidden(std::function<void()> onHidden);

  void ShowCross(size_t action, Point screen, Color pen) override;
  void ShowPath(size_t action, PathShape shape, const std::vector<Point>& points, Point offset,
                Color pen) override;
  void ShowPixelMark(size_t action, Point screen, bool autoHide, Color awaited) override;
  void HidePixelMark() override;
  void HideAll() override;

  TAnimForm& Cross() { return cross_; }
  TAnimMoveForm& Move() { return move_; }
  TAnimPixelForm& PixelMark() { return pixel_; }

 private:
  TAnimForm cross_;
  TAnimMoveForm move_;
  TAnimPixelForm pixel_;
};

}  // namespace tv
