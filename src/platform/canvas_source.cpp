// What a draw call of the canvas reads: its effect's copy of an image pattern, and the modulating colour.
//
// In a draw call: after canvas.cpp has read the effect, and before canvas_kernels.cpp chooses
// the kernel. The bounds found here let the rasteriser's spans and the scaled rows leave out
// texels that cannot change the target.
#include "platform/canvas_source.h"

#include <algorithm>

namespace canvas_impl {
namespace {

// The kind of pattern bounds that holds every texel an effect cannot pass over (-1: all texels).
int BoundsKind(int fx) {
  switch (fx) {
    case fxAdd: case fxBlendColor: case fxAddColor: case fxDarkenColor: return boundsColour;
    case fxBlend: case fxAddAlpha: case fxShadow: return boundsAlpha;
    default: return -1;
  }
}

uint32_t Premultiply(uint32_t c) {
  const uint32_t a = c >> 24;
  return Mul255(Ch(c, 0), a) | Mul255(Ch(c, 8), a) << 8 | Mul255(Ch(c, 16), a) << 16 | a << 24;
}

}  // namespace

bool PickSource(ImageHandle image, int pattern, int fx, Source& src) {
  const ImageData* d = GetImage(image);
  if (d == nullptr || d->PatternCount <= 0 || d->PaddedStraight == nullptr) return false;
  if (d->PatternWidth <= 0 || d->PatternHeight <= 0 || d->PatternWidth > MaxPatternSide ||
      d->PatternHeight > MaxPatternSide)
    return false;
  pattern = std::clamp(pattern, 0, d->PatternCount - 1);
  const uint32_t* copy = UsesPremul(fx) ? d->PaddedPremul : d->PaddedStraight;
  src.Base = copy + static_cast<size_t>(pattern) * d->PaddedPatternSize + d->PaddedStride + 1;
  src.Stride = d->PaddedStride;
  src.W = d->PatternWidth;
  src.H = d->PatternHeight;
  src.Handle = image;
  src.Premul = UsesPremul(fx);
  src.QuadOffset = (static_cast<size_t>(pattern) * d->PaddedPatternSize + d->PaddedStride + 1) * 4;
  const int kind = BoundsKind(fx);
  if (kind >= 0 && d->Bounds != nullptr && d->RowExtents != nullptr) {
    const size_t at = static_cast<size_t>(pattern) * 2 + kind;
    src.Bounds = d->Bounds + at;
    src.Rows = d->RowExtents + at * d->PatternHeight * 2;
  }
  return true;
}

Mod MakeMod(TColor32 color, int effect, int fx) {
  Mod m;
  const uint32_t f = UsesPremul(fx) && (effect & fxColorAlpha) ? (color >> 24) : 255u;
  if (UsesPremul(fx)) {
    m.M[0] = Mul255(Ch(color, 0), f);
    m.M[1] = Mul255(Ch(color, 8), f);
    m.M[2] = Mul255(Ch(color, 16), f);
    m.M[3] = f;
  } else {
    m.M[0] = Ch(color, 0);
    m.M[1] = Ch(color, 8);
    m.M[2] = Ch(color, 16);
  }
  m.Active = m.M[0] != 255 || m.M[1] != 255 || m.M[2] != 255 || m.M[3] != 255;
  return m;
}

uint32_t SolidSource(TColor32 color, int fx) { return UsesPremul(fx) ? Premultiply(color) : color; }

}  // namespace canvas_impl
