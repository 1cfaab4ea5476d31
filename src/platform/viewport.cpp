// The picture's place in the window and the mapping of pointer positions back to canvas pixels.
#include "platform/viewport.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"

Viewport FitPicture(int windowWidth, int windowHeight) {
  const int w = std::max(windowWidth, 1), h = std::max(windowHeight, 1);
  int width, height;
  const int factor = std::min(w / Canvas::Width, h / Canvas::Height);
  if (factor >= 1) {
    width = Canvas::Width * factor;
    height = Canvas::Height * factor;
  } else {
    const double scale = std::min(double(w) / Canvas::Width, double(h) / Canvas::Height);
    width = std::max(1, static_cast<int>(Canvas::Width * scale));
    height = std::max(1, static_cast<int>(Canvas::Height * scale));
  }
  return Viewport{(w - width) / 2, (h - height) / 2, width, height};
}

void WindowToCanvas(const Viewport& view, double x, double y, int& canvasX, int& canvasY) {
  const double cx = (x - view.X) * Canvas::Width / std::max(view.Width, 1);
  const double cy = (y - view.Y) * Canvas::Height / std::max(view.Height, 1);
  canvasX = static_cast<int>(std::clamp(std::floor(cx), -1e6, 1e6));
  canvasY = static_cast<int>(std::clamp(std::floor(cy), -1e6, 1e6));
}
