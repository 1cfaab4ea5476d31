// Plain kernels of the canvas: blending, row copies, textured spans and scaled columns, a pixel at a time.
#pragma once
#include <cstdint>

#include "platform/canvas_pixels.h"

namespace canvas_impl {

// The kernels for effect FX (a BaseEffect code), modulated by four channel factors or not.
CombineFn CombineScalarFor(int fx, bool mod);
CopyKernel CopyScalarFor(int fx, bool mod);
ColumnsKernel ColumnsScalarFor(int fx, bool mod);
// Textured spans: they read the job's shading and modulation themselves.
TexKernel TexScalarFor(int fx, bool bilinear);

// The first pass of scaling: N pixels of rows R0 and R1 blended by WY / 64 into Out.
void BlendRowsScalar(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, uint32_t wy);
// Mirrored rows at natural size: texels from U (16.16) stepping by DU.
void FetchNearestScalar(uint32_t* out, int n, const uint32_t* base, int stride, int32_t u,
                        int32_t v, int32_t du, int32_t dv);

}  // namespace canvas_impl
