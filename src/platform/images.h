// Image store: loads archive entries in a texture format, keeps their pixels behind 32-bit handles.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "platform/types.h"

// Where one pattern has texels that can change the target under the effects that leave it alone
// where a texel is black (colour kind: add, and the colour-weighted effects) or fully transparent
// (alpha kind: the alpha-weighted effects, which read premultiplied texels): the bounding
// octagon of those texels in texel columns X and rows Y. Drawing skips whatever lies outside.
struct PatternBounds {
  int32_t MinX = 1, MaxX = 0, MinY = 1, MaxY = 0;  // empty when MinX > MaxX
  int32_t MinSum = 0, MaxSum = 0;                   // of X + Y
  int32_t MinDiff = 0, MaxDiff = 0;                 // of X - Y
  bool Empty() const { return MinX > MaxX; }
};
enum : int { boundsColour = 0, boundsAlpha = 1 };

struct ImageData {
  int PatternWidth = 0;
  int PatternHeight = 0;
  int PatternCount = 0;
  int Format = 21;
  // Patterns stacked one after another; 0xAABBGGRR, already quantised to Format at load.
  const uint32_t* Pixels = nullptr;

  // Drawing copies for the canvas. Every pattern is surrounded by a one-texel border that repeats
  // its edge texels, so filtered sampling clamps to the pattern without tests per texel.
  // PaddedStraight keeps straight alpha, PaddedPremul holds colour already multiplied by alpha.
  const uint32_t* PaddedStraight = nullptr;
  const uint32_t* PaddedPremul = nullptr;
  int PaddedStride = 0;       // PatternWidth + 2
  int PaddedPatternSize = 0;  // PaddedStride * (PatternHeight + 2)
  // Both padded copies may be read up to kPaddedSlack texels past their end (vector loads).
  static constexpr int kPaddedSlack = 16;

  // Per pattern and kind (index pattern * 2 + kind): the bounds above, and for each pattern row
  // the first and last column of such texels (first > last for a row without any).
  const PatternBounds* Bounds = nullptr;
  const int16_t* RowExtents = nullptr;  // (pattern * 2 + kind) * PatternHeight * 2 + row * 2
};

// The canvas's copy for filtered turned and quad drawing: for each padded texel position (as in
// the padded copies, same stride) the 2 x 2 texels from it to the right and down, interleaved
// per channel (red of all four, then green, blue, alpha: 16 bytes). Made the first time it is
// asked for, once per image and kind (straight or premultiplied); nullptr for 0 or a freed handle.
const uint32_t* GetNeighbourhoods(ImageHandle handle, bool premultiplied);

// The archive LoadImage reads from ("data.vtd" in the program's folder).
void SetImageArchive(const std::string& path);

// Loads the entry Key converted to Format into a new image; frees what Handle held first.
// Returns 0, or an error code whose text ImageErrorText gives (Handle is then 0).
// Error codes are unique per failure; code % 8 is the reason (the archive's arc... code,
// or imgBadEntry for an entry whose sizes do not add up).
int LoadImage(ImageHandle& handle, std::string_view key, int format);
enum : int { imgBadEntry = 5 };
// Creates an image from pixels (0xAABBGGRR, straight alpha), quantised to Format. Never fails:
// sizes that are not positive (or absurdly large) give an empty image that draws nothing.
ImageHandle CreateImage(int patternWidth, int patternHeight, int patternCount,
                        const uint32_t* pixels, int format);
// Frees the image and sets the handle to 0. Freeing 0 or an unknown handle does nothing.
void FreeImage(ImageHandle& handle);
// Text of one of the last few error codes LoadImage returned (names the key and the reason).
const char* ImageErrorText(int code);
// nullptr for 0 or a freed handle.
const ImageData* GetImage(ImageHandle handle);
// Frees every image (tests, shut-down).
void FreeAllImages();
// Converts one straight-alpha pixel to what Format can hold (used at load).
uint32_t QuantizePixel(uint32_t pixel, int format);
// Largest pattern side an image may have.
constexpr int MaxPatternSide = 8192;
