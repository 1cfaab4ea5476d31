// Visible bands of the canvas: the parts of an area that no hidden rectangle covers, band by band.
//
// Clear and filtered scaled drawing leave out what later opaque drawing paints over (HiddenRects):
// they draw only the runs these bands give.
#include "platform/canvas_bands.h"

#include <algorithm>

namespace canvas_impl {

VisibleBands::VisibleBands(const HiddenRects& hidden, int x0, int y0, int x1, int y1) : x0_(x0), x1_(x1) {
  int edges = 0;
  auto addEdge = [&](int e) {
    int j = edges++;
    for (; j > 0 && edge_[j - 1] > e; --j) edge_[j] = edge_[j - 1];
    edge_[j] = e;
  };
  addEdge(y0);
  addEdge(y1);
  for (int i = 0; i < std::clamp(hidden.Count, 0, HiddenRects::Max); ++i) {
    HiddenRects::Rect r = hidden.Items[i];
    const int left = std::max<int>(r.Left, x0), right = std::min<int>(r.Right, x1);
    const int top = std::max<int>(r.Top, y0), bottom = std::min<int>(r.Bottom, y1);
    if (left >= right || top >= bottom) continue;
    r = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
         static_cast<int16_t>(bottom)};
    int j = rects_++;
    for (; j > 0 && rect_[j - 1].Left > r.Left; --j) rect_[j] = rect_[j - 1];
    rect_[j] = r;
    addEdge(top);
    addEdge(bottom);
  }
  edges_ = static_cast<int>(std::unique(edge_, edge_ + edges) - edge_);
}

bool VisibleBands::Next(int& top, int& bottom) {
  if (band_ + 1 >= edges_) return false;
  top = edge_[band_];
  bottom = edge_[band_ + 1];
  ++band_;
  Runs = 0;
  int at = x0_;
  for (int i = 0; i < rects_; ++i) {
    const HiddenRects::Rect& r = rect_[i];
    // Band edges include every rectangle's: a rectangle holds the whole band or none of it.
    if (r.Top > top || r.Bottom < bottom) continue;
    if (r.Left > at) {
      A[Runs] = at;
      B[Runs++] = r.Left;
    }
    at = std::max<int>(at, r.Right);
  }
  if (at < x1_) {
    A[Runs] = at;
    B[Runs++] = x1_;
  }
  return true;
}

}  // namespace canvas_impl
