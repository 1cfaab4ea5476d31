// Kernel choice of the canvas: vector kernels where the processor has them and they are on, else plain ones.
//
// In a draw call: after canvas_source.cpp has found what it reads. The kernel chosen here draws
// the spans canvas_spans.cpp makes from the rasteriser's rows, or the rows canvas_scaled.cpp and
// canvas.cpp hand it.
#include "platform/canvas_kernels.h"

#include <algorithm>

#include "platform/images.h"

namespace canvas_impl {
namespace {

bool DetectAvx2() {
#if KT_X86
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// Textured spans: VECTOR when the vector kernel can draw them (see PrepareTexJob).
TexKernel TexKernelFor(int fx, bool mod, bool shaded, bool bilinear, bool vector) {
#if KT_X86
  if (vector) return TexAvx2For(fx, mod, shaded, bilinear);
#else
  (void)mod, (void)shaded, (void)vector;
#endif
  return TexScalarFor(fx, bilinear);
}

}  // namespace

const bool HasAvx2 = DetectAvx2();
bool UseAvx2 = HasAvx2;

CombineFn CombineFor(int fx, bool mod) {
#if KT_X86
  if (UseAvx2) return CombineAvx2For(fx, mod);
#endif
  return CombineScalarFor(fx, mod);
}

CopyKernel CopyKernelFor(int fx, bool mod) {
#if KT_X86
  if (UseAvx2) return CopyAvx2For(fx, mod);
#endif
  return CopyScalarFor(fx, mod);
}

ColumnsKernel ColumnsKernelFor(int fx, bool mod, bool permute) {
#if KT_X86
  if (UseAvx2) return ColumnsAvx2For(fx, mod, permute);
#else
  (void)permute;
#endif
  return ColumnsScalarFor(fx, mod);
}

bool PrepareTexJob(const Source& src, int fx, const Mod& mod, bool shaded, bool bilinear, TexJob& job,
                   TexKernel& kernel) {
  job.Base = src.Base;
  job.Stride = src.Stride;
  job.Fx = fx;
  job.Shaded = shaded;
  job.Modulated = mod.Active && !shaded;  // shaded drawing has no colour to modulate by
  std::copy(mod.M, mod.M + 4, job.M);
  bool vector = false;
#if KT_X86
  if (UseAvx2) {
    vector = true;
    if (bilinear) {
      const uint32_t* all = GetNeighbourhoods(src.Handle, src.Premul);
      job.Quad = all ? reinterpret_cast<const uint8_t*>(all + src.QuadOffset) : nullptr;
      // A row of the copy in bytes must fit the 16-bit factor of TexelIndex.
      vector = job.Quad != nullptr && src.Stride * 16 <= INT16_MAX;
    }
  }
#endif
  kernel = TexKernelFor(fx, job.Modulated, shaded, bilinear, vector);
  return true;
}

}  // namespace canvas_impl
