// Vector kernels of the canvas for processors with AVX2: the plain kernels' pixels, eight at a time.
#pragma once
#include <cstdint>

#include "platform/canvas_pixels.h"

#if KT_X86
namespace canvas_impl {

// The kernels for effect FX (a BaseEffect code), modulated by four channel factors or not.
CombineFn CombineAvx2For(int fx, bool mod);
CopyKernel CopyAvx2For(int fx, bool mod);
// PERMUTE: the column table's groups each read within eight columns (ColumnTable::Permute).
ColumnsKernel ColumnsAvx2For(int fx, bool mod, bool permute);
// Textured spans; filtered ones read the job's neighbourhood copy (TexJob::Quad).
TexKernel TexAvx2For(int fx, bool mod, bool shaded, bool bilinear);

// The first pass of scaling, as BlendRowsScalar.
KT_AVX2 void BlendRowsAvx2(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t wy);
// N pixels from D set to VALUE.
KT_AVX2 void FillAvx2(uint32_t* d, int n, uint32_t value);
// Opaque filtered spans of an unmodulated polygon that is mapped one texel to a pixel across and
// down: runs of rows among the first COUNT spans of S that step straight down the pattern are
// drawn at once, and emptied for the textured kernel, which draws the rest.
KT_AVX2 void StraightColumnsAvx2(uint32_t* px, SpanList& s, int count, const TexJob& j, bool shaded);

}  // namespace canvas_impl
#endif
