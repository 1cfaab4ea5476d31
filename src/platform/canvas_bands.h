// Visible bands of the canvas: the parts of an area that no hidden rectangle covers, band by band.
#pragma once
#include "platform/surface.h"

namespace canvas_impl {

// Rows Y0 .. Y1 - 1 of columns X0 .. X1 - 1 cut into bands of rows over which the same columns
// are not hidden: runs of columns [A, B), left to right.
class VisibleBands {
 public:
  VisibleBands(const HiddenRects& hidden, int x0, int y0, int x1, int y1);

  // The next band, rows TOP .. BOTTOM - 1, its runs in A, B; false after the last.
  bool Next(int& top, int& bottom);

  int Runs = 0;
  int A[HiddenRects::Max + 1], B[HiddenRects::Max + 1];

 private:
  int x0_, x1_;
  HiddenRects::Rect rect_[HiddenRects::Max];
  int rects_ = 0;
  int edge_[2 * HiddenRects::Max + 2];
  int edges_ = 0, band_ = 0;
};

}  // namespace canvas_impl
