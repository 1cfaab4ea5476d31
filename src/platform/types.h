// Basic value types shared by the platform layer and the game: colours, image handles, screen points.
#pragma once
#include <cstdint>

// 0xAABBGGRR: alpha in the top byte, then blue, green, red. In memory (little-endian) the
// bytes are R, G, B, A, which is also the pixel layout of the canvas and of PNG output.
using TColor32 = uint32_t;

// Images are addressed by 32-bit handles so they fit the 4-byte fields of saved records.
// 0 is "no image"; drawing with it draws nothing.
using ImageHandle = uint32_t;

struct TPoint {
  int32_t X;
  int32_t Y;
};

// Blend effects of every drawing operation.
enum : int {
  fxOpaque = 0,         // source replaces destination
  fxAdd = 1,            // source added to destination
  fxBlend = 2,          // alpha blending
  fxAddAlpha = 3,       // source added weighted by its alpha
  fxMultiply = 4,       // destination multiplied by source
  fxBlendColor = 5,     // blend by source colour
  fxAddColor = 6,       // source added weighted by its colour
  fxDarkenColor = 7,    // darken by inverse source colour
  fxShadow = 8,         // darken by source alpha
  fxBlend2 = 9,         // alpha blending (same as 2)
  fxColorAlpha = 256,   // the colour's alpha multiplies the image's alpha
  fxMirror = 512,       // mirror horizontally
  fxFlip = 1024,        // flip vertically
};

// Image formats, by their texture format numbers.
enum : int {
  fmtARGB8888 = 21,  // 8-bit alpha, 8-bit colour
  fmtRGB565 = 23,    // opaque, 5-6-5 colour
  fmtARGB1555 = 25,  // 1-bit alpha, 5-5-5 colour
  fmtARGB4444 = 26,  // 4-bit alpha, 4-4-4 colour
};
