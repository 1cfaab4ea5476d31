// Where the 512 x 384 picture sits in a window of any size, and which canvas pixel a window point shows.
#pragma once
#include <cstdint>

struct Viewport {
  int X, Y, Width, Height;  // the picture's rectangle in window (or output) pixels
};

// The largest whole multiple of 512 x 384 that fits, centred with borders; a window smaller than
// 512 x 384 shows the picture scaled down to fit, keeping its shape.
Viewport FitPicture(int windowWidth, int windowHeight);
// The canvas pixel under window point (X, Y) of a viewport: may lie outside 0..511 x 0..383 when
// the point lies in a border or outside the window.
void WindowToCanvas(const Viewport& view, double x, double y, int& canvasX, int& canvasY);

// Draws the 512 x 384 canvas (0xAABBGGRR pixels) into a 32-bit target of Width x Height pixels,
// PitchBytes a row, at FitPicture's place, and paints the borders black. A whole factor repeats
// each pixel (a plain copy that vectorises); a target smaller than the canvas averages the pixels
// each target pixel covers, so the picture shrinks smoothly instead of losing rows. SwapRedBlue
// for targets that keep red in the third byte (XRGB, the usual window surface).
void ScalePicture(const uint32_t* canvas, uint32_t* target, int width, int height, int pitchBytes,
                  bool swapRedBlue);
