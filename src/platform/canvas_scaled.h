// Images drawn by the canvas into axis-aligned rectangles: at natural size, or scaled, mirrored and flipped.
#pragma once
#include <cstdint>

#include "platform/canvas_pixels.h"
#include "platform/canvas_source.h"
#include "platform/surface.h"

namespace canvas_impl {

// A pattern stretched over W x H pixels with its top-left corner at X, Y.
// HIDDEN, when given, may leave out pixels (filtered scaled drawing does).
void DrawImageRect(const Target& t, const Source& src, int64_t x, int64_t y, int64_t w, int64_t h,
                   bool mirror, bool flip, bool bilinear, const Mod& mod, int fx, const HiddenRects* hidden);

}  // namespace canvas_impl
