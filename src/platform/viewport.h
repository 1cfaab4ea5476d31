// Where the 512 x 384 picture sits in a window of any size, and which canvas pixel a window point shows.
#pragma once

struct Viewport {
  int X, Y, Width, Height;  // the picture's rectangle in window (or output) pixels
};

// The largest whole multiple of 512 x 384 that fits, centred with borders; a window smaller than
// 512 x 384 shows the picture scaled down to fit, keeping its shape.
Viewport FitPicture(int windowWidth, int windowHeight);
// The canvas pixel under window point (X, Y) of a viewport: may lie outside 0..511 x 0..383 when
// the point lies in a border or outside the window.
void WindowToCanvas(const Viewport& view, double x, double y, int& canvasX, int& canvasY);
