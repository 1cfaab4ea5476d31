// Kernel choice of the canvas: vector kernels where the processor has them and they are on, else plain ones.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/canvas_avx2.h"
#include "platform/canvas_pixels.h"
#include "platform/canvas_scalar.h"
#include "platform/canvas_source.h"

namespace canvas_impl {

// Whether the processor has AVX2, and whether the vector code is used (tests turn it off).
extern const bool HasAvx2;
extern bool UseAvx2;

// The kernels for effect FX (a BaseEffect code), modulated by four channel factors or not.
CombineFn CombineFor(int fx, bool mod);
CopyKernel CopyKernelFor(int fx, bool mod);
// PERMUTE: the column table's groups each read within eight columns (ColumnTable::Permute).
ColumnsKernel ColumnsKernelFor(int fx, bool mod, bool permute);

// The textured kernel and its job for one drawing call; false when nothing can be drawn.
bool PrepareTexJob(const Source& src, int fx, const Mod& mod, bool shaded, bool bilinear, TexJob& job,
                   TexKernel& kernel);

// The first pass of scaling (see BlendRowsScalar), and N pixels set to VALUE. Inline: their
// callers call them row by row.
inline void BlendRows(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t wy) {
#if KT_X86
  if (UseAvx2) return BlendRowsAvx2(out, r0, r1, n, wy);
#endif
  BlendRowsScalar(out, r0, r1, n, wy);
}

inline void Fill(uint32_t* d, int n, uint32_t value) {
#if KT_X86
  if (UseAvx2) return FillAvx2(d, n, value);
#endif
  std::fill(d, d + n, value);
}

}  // namespace canvas_impl
