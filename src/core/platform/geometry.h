#pragma once
// Screen geometry in physical pixels of the virtual desktop. Coordinates may be negative (a
// monitor left of or above the primary one).
#include <cstdint>

namespace tv {

// A length designed at 96 dpi, on a screen of `dpi`, rounded to the nearest pixel (halves away
// from zero, as MulDiv does).
constexpr int32_t ScaleForDpi(int32_t length96, uint32_t dpi) {
  const int64_t scaled = static_cast<int64_t>(length96) * dpi;
  return static_cast<int32_t>(scaled >= 0 ? (scaled + 48) / 96 : -((48 - scaled) / 96));
}

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive, as in a Windows RECT.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  static constexpr Rect FromOriginSize(Point origin, Size size) {
    return {origin.x, origin.y, origin.x + size.width, origin.y + size.height};
  }
  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  constexpr Point Origin() const { return {left, top}; }
  constexpr Size GetSize() const { return {Width(), Height()}; }
  constexpr bool Contains(Point p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  // True when every pixel of `inner` lies inside this rectangle.
  constexpr bool ContainsRect(const Rect& inner) const {
    return inner.Width() > 0 && inner.Height() > 0 && Contains(inner.Origin()) &&
           Contains({inner.right - 1, inner.bottom - 1});
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tv
