// The drawing surface: its size, and the parts of it that later drawing in the same frame hides.
#include "platform/surface.h"

#include <algorithm>

void HiddenRects::Add(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, kSurfaceWidth);
  bottom = std::min<int64_t>(bottom, kSurfaceHeight);
  if (left >= right || top >= bottom || Count >= Max) return;
  Items[Count++] = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                    static_cast<int16_t>(bottom)};
}
