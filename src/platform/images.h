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
};

// The archive LoadImage reads from ("data.vtd" in the program's folder).
void SetImageArchive(const std::string& path);

// Loads the entry Key converted to Format into a new image; frees what Handle held first.
// Returns 0, or an error code whose text ImageErrorText gives (Handle is then 0).
int LoadImage(ImageHandle& handle, std::string_view key, int format);
// Creates an image from pixels (0xAABBGGRR, straight alpha), quantised to Format. Never fails.
ImageHandle CreateImage(int patternWidth, int patternHeight, int patternCount,
                        const uint32_t* pixels, int format);
// Frees the image and sets the handle to 0. Freeing 0 or an unknown handle does nothing.
void FreeImage(ImageHandle& handle);
const char* ImageErrorText(int code);
// nullptr for 0 or a freed handle.
const ImageData* GetImage(ImageHandle handle);
// Frees every image (tests, shut-down).
void FreeAllImages();
// Converts one straight-alpha pixel to what Format can hold (used at load).
uint32_t QuantizePixel(uint32_t pixel, int format);
