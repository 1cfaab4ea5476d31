// Software drawing surface of 512 x 384 pixels: every drawing operation and blend effect the game uses.
#pragma once
#include <cstdint>
#include "platform/surface.h"
#include "platform/types.h"

// Vector code paths are used when the processor has them; tests switch them off to compare.
bool CanvasSimdAvailable();
void SetCanvasSimd(bool on);

class Canvas {
 public:
  static constexpr int Width = kSurfaceWidth;
  static constexpr int Height = kSurfaceHeight;

  Canvas();

  // Pixels row by row, 0xAABBGGRR. Alpha of the target is kept but has no meaning on screen.
  uint32_t* Pixels() { return pixels_; }
  const uint32_t* Pixels() const { return pixels_; }

  // Texture filtering: bilinear when on, nearest when off. Persists from frame to frame.
  void SetFiltering(bool on) { filtering_ = on; }
  bool Filtering() const { return filtering_; }

  void BeginScene() {}
  void EndScene() {}
  // Hands the finished frame to whoever shows it (set by the host).
  void Present();
  using PresentFn = void (*)(const Canvas&, void* user);
  void SetPresentTarget(PresentFn fn, void* user) { present_ = fn; presentUser_ = user; }

  // The whole surface, whatever the clip; pixels HIDDEN inside the clip may be left as they are.
  void Clear(TColor32 color, const HiddenRects* hidden = nullptr);
  // Later drawing is clipped to Left..Left+Width-1, Top..Top+Height-1 (within the surface).
  void SetClipRect(int left, int top, int width, int height);

  void FillRect(int left, int top, int width, int height, TColor32 color, int effect);
  void FrameRect(int left, int top, int width, int height, TColor32 color, int effect);
  void FillFrameRect(int left, int top, int width, int height, TColor32 border, TColor32 fill,
                     int effect);
  void Line(int x1, int y1, int x2, int y2, TColor32 color, int effect);
  void WuLine(int x1, int y1, int x2, int y2, TColor32 color);
  // Points[0..HighIndex], at most 256 points.
  void PlotPoints(const TPoint* points, int highIndex, TColor32 color, int effect);
  void FillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, TColor32 color,
                int effect);
  // The pattern's corners top-left, top-right, bottom-right, bottom-left go to points 1..4.
  void TextureQuad(ImageHandle image, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                   int y4, int pattern, int effect);
  void ShadedTextureQuad(ImageHandle image, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                         int y4, uint8_t grey1, uint8_t grey2, uint8_t grey3, uint8_t grey4,
                         int pattern, int effect);
  // Top-left corner at X, Y; Scale 256 = natural size.
  void DrawImage(ImageHandle image, int x, int y, int pattern, int effect);
  void DrawImageScaled(ImageHandle image, int x, int y, int scale, int pattern, int effect);
  void DrawImageColored(ImageHandle image, int x, int y, TColor32 color, int pattern, int effect);
  void DrawImageScaledColored(ImageHandle image, int x, int y, int scale, TColor32 color,
                              int pattern, int effect, const HiddenRects* hidden = nullptr);
  // Whether drawing IMAGE can show anything: it is loaded and of a size the canvas draws.
  static bool CanDraw(ImageHandle image);
  // Centred on X, Y; Angle 0..255 is one full clockwise turn on screen; Scale 256 = natural size.
  void DrawImageRotated(ImageHandle image, int x, int y, int angle, int scale, int pattern,
                        int effect);
  void DrawImageRotatedColored(ImageHandle image, int x, int y, int angle, int scale,
                               TColor32 color, int pattern, int effect);

 private:
  alignas(64) uint32_t pixels_[Width * Height];
  bool filtering_ = true;
  int clipLeft_ = 0, clipTop_ = 0, clipRight_ = Width, clipBottom_ = Height;  // right/bottom exclusive
  PresentFn present_ = nullptr;
  void* presentUser_ = nullptr;
};
