// Work buffers that the canvas's drawing steps and kernels share: their storage, one of each.
#include "platform/canvas_buffers.h"

namespace canvas_impl {

alignas(64) uint32_t SpanBuf[kSpanCapacity];
SpanList Spans;
ColumnTable Columns;
RowList PolygonRows;

}  // namespace canvas_impl
