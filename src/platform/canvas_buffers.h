// Work buffers that the canvas's drawing steps and kernels share; one draw call uses them at a time.
#pragma once
#include <cstdint>

#include "platform/canvas_pixels.h"

namespace canvas_impl {

// Source pixels of one span, for the paths that fetch before they blend.
alignas(64) extern uint32_t SpanBuf[kSpanCapacity];
// The textured spans of the draw call being made.
extern SpanList Spans;
// The column table of the scaled drawing being made.
extern ColumnTable Columns;
// The rows of the polygon last rasterised.
extern RowList PolygonRows;

}  // namespace canvas_impl
