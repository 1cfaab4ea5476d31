// Image store: loads archive entries in a texture format, keeps their pixels behind 32-bit handles.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "platform/types.h"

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
