// What a draw call of the canvas reads: its effect's copy of an image pattern, and the modulating colour.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/canvas_pixels.h"
#include "platform/images.h"
#include "platform/types.h"

namespace canvas_impl {

// One pattern of an image, in the copy the effect reads.
struct Source {
  const uint32_t* Base = nullptr;  // texel (0, 0) inside the padding
  int Stride = 0;
  int W = 0, H = 0;
  // Where the texels that can change the target are, when the effect leaves the target alone
  // elsewhere (see PatternBounds); nullptr when every texel counts.
  const PatternBounds* Bounds = nullptr;
  const int16_t* Rows = nullptr;  // first and last such column of each row
  // Neighbourhood copy (see GetNeighbourhoods), asked for only when a filtered turned or quad
  // drawing needs it.
  ImageHandle Handle = 0;
  bool Premul = false;
  size_t QuadOffset = 0;
};

// Pattern PATTERN (clamped to the image's) of IMAGE in the copy effect FX reads; false when the
// image is missing or of a size the canvas does not draw.
bool PickSource(ImageHandle image, int pattern, int fx, Source& src);
// Modulation by Color: straight effects take its colour; the alpha-weighted ones read
// premultiplied texels, so the factors are premultiplied too, by the colour's alpha with flag 256.
Mod MakeMod(TColor32 color, int effect, int fx);
// What a solid colour contributes: its colour, premultiplied where the effect weighs by alpha.
uint32_t SolidSource(TColor32 color, int fx);

}  // namespace canvas_impl
