// Screen rectangles: hit areas and panels, both edges inclusive.
#pragma once
#include <cstdint>
#include "platform/types.h"

struct TRect {
  int32_t Left, Top, Right, Bottom;
};
// A rectangle given as left, top, width, height: Right = Left + Width, Bottom = Top + Height.
constexpr TRect RectLTWH(int32_t left, int32_t top, int32_t width, int32_t height) {
  return TRect{left, top, left + width, top + height};
}
inline bool PointInRect(TPoint p, const TRect& r) {
  return r.Left <= p.X && p.X <= r.Right && r.Top <= p.Y && p.Y <= r.Bottom;
}
