// The drawing surface: its size, and the parts of it that later drawing in the same frame hides.
#pragma once
#include <cstdint>

constexpr int kSurfaceWidth = 512;
constexpr int kSurfaceHeight = 384;

// Parts of the surface that opaque drawing later in the same frame paints over whatever they
// hold. Drawing that is given them may leave those pixels out, or draw some of them: only the
// finished frame is defined there. Rectangles beyond Max are dropped, which is always safe.
struct HiddenRects {
  static constexpr int Max = 64;
  struct Rect {
    int16_t Left, Top, Right, Bottom;  // on the surface; right and bottom exclusive
  };
  Rect Items[Max];
  int Count = 0;
  // Clipped to the surface; empty rectangles are not kept.
  void Add(int64_t left, int64_t top, int64_t right, int64_t bottom);
};
