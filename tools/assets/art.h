// Drawing library of the asset builder: float images, antialiased shapes, noise, glows and text.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive.h"

namespace art {

constexpr float kPi = 3.14159265358979f;

// A colour with straight alpha, channels 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};
// A pixel with premultiplied alpha (the working form of every image).
struct Px {
  float r = 0, g = 0, b = 0, a = 0;
};
struct V2 {
  float x = 0, y = 0;
};

// Length of a vector (std::hypot guards against overflow we never meet, and is slow).
inline float Len(float x, float y) { return std::sqrt(x * x + y * y); }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float SmoothStep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// 0xRRGGBB as written in the art direction, opaque unless Alpha is given.
inline Rgba Hex(uint32_t rgb, float alpha = 1) {
  return {float((rgb >> 16) & 0xFF) / 255.f, float((rgb >> 8) & 0xFF) / 255.f,
          float(rgb & 0xFF) / 255.f, alpha};
}
inline Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline Rgba Scale(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Rgba WithAlpha(Rgba c, float a) {
  c.a = a;
  return c;
}
// Brightens toward white (k > 0) or darkens toward black (k < 0).
inline Rgba Shade(const Rgba& c, float k) {
  if (k >= 0) return {Lerp(c.r, 1, k), Lerp(c.g, 1, k), Lerp(c.b, 1, k), c.a};
  return {c.r * (1 + k), c.g * (1 + k), c.b * (1 + k), c.a};
}
// Colour ramp through evenly spaced stops, T in 0..1.
Rgba Ramp(const std::vector<Rgba>& stops, float t);

// An image of premultiplied float pixels. Shapes are given in logical units; Ss is the number
// of pixels per unit, so an image made at Ss 4 and downsampled gives 4 x 4 supersampling.
struct Img {
  int W = 0, H = 0;
  float Ss = 1;
  std::vector<Px> P;
  Img() = default;
  Img(int logicalW, int logicalH, float ss = 1);
  Px& At(int x, int y) { return P[size_t(y) * W + x]; }
  const Px& At(int x, int y) const { return P[size_t(y) * W + x]; }
  void Clear(Px v = {});
};

// Composites straight colour C with coverage Cov over pixel D.
inline void Over(Px& d, const Rgba& c, float cov) {
  const float a = Clamp01(c.a * cov);
  d.r = c.r * a + d.r * (1 - a);
  d.g = c.g * a + d.g * (1 - a);
  d.b = c.b * a + d.b * (1 - a);
  d.a = a + d.a * (1 - a);
}
// Adds light (for glows built on black).
inline void AddLight(Px& d, const Rgba& c, float k) {
  d.r += c.r * k;
  d.g += c.g * k;
  d.b += c.b * k;
  d.a = std::max(d.a, std::min(1.f, std::max({d.r, d.g, d.b})));
}

// ---- signed distances (negative inside), logical units ----
inline float SdCircle(float x, float y, float cx, float cy, float r) {
  return Len(x - cx, y - cy) - r;
}
inline float SdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  // Good approximation near the outline, which is all antialiasing needs.
  const float px = (x - cx) / rx, py = (y - cy) / ry;
  const float k0 = Len(px, py);
  const float k1 = Len(px / rx, py / ry);
  if (k1 < 1e-6f) return -std::min(rx, ry);
  return k0 * (k0 - 1) / k1;
}
// Box centred on (cx, cy) with half sizes hw, hh and corner radius r.
inline float SdBox(float x, float y, float cx, float cy, float hw, float hh, float r = 0) {
  const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  return Len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}
// Box given by its corners (left, top, right, bottom).
inline float SdRect(float x, float y, float l, float t, float r, float b, float rad = 0) {
  return SdBox(x, y, (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2, rad);
}
float SdSegment(float x, float y, float ax, float ay, float bx, float by);
inline float SdCapsule(float x, float y, float ax, float ay, float bx, float by, float r) {
  return SdSegment(x, y, ax, ay, bx, by) - r;
}
float SdPolygon(float x, float y, const std::vector<V2>& poly);
inline float SmoothUnion(float a, float b, float k) {
  const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
  return Lerp(b, a, h) - k * h * (1 - h);
}
// Coverage of a pixel whose centre lies D logical units from the outline.
inline float Coverage(float d, float ss) { return Clamp01(0.5f - d * ss); }

// Paints every pixel: Sdf(x, y) gives the signed distance, Shade(x, y, d) the straight colour.
// x, y are logical coordinates of the pixel centre.
template <class Sdf, class ShadeFn>
void Paint(Img& im, Sdf sdf, ShadeFn shade) {
  const float inv = 1.f / im.Ss;
  for (int py = 0; py < im.H; ++py) {
    const float y = (py + 0.5f) * inv;
    for (int px = 0; px < im.W; ++px) {
      const float x = (px + 0.5f) * inv;
      const float d = sdf(x, y);
      const float cov = Coverage(d, im.Ss);
      if (cov <= 0) continue;
      Over(im.At(px, py), shade(x, y, d), cov);
    }
  }
}
// The same restricted to a logical rectangle (faster for small shapes in big images).
template <class Sdf, class ShadeFn>
void PaintIn(Img& im, float l, float t, float r, float b, Sdf sdf, ShadeFn shade) {
  const float inv = 1.f / im.Ss;
  const int x0 = std::max(0, int(std::floor(l * im.Ss)) - 1);
  const int y0 = std::max(0, int(std::floor(t * im.Ss)) - 1);
  const int x1 = std::min(im.W, int(std::ceil(r * im.Ss)) + 1);
  const int y1 = std::min(im.H, int(std::ceil(b * im.Ss)) + 1);
  for (int py = y0; py < y1; ++py) {
    const float y = (py + 0.5f) * inv;
    for (int px = x0; px < x1; ++px) {
      const float x = (px + 0.5f) * inv;
      const float d = sdf(x, y);
      const float cov = Coverage(d, im.Ss);
      if (cov <= 0) continue;
      Over(im.At(px, py), shade(x, y, d), cov);
    }
  }
}
// Every pixel gets Fn(x, y) composited over it (no shape).
template <class Fn>
void PaintAll(Img& im, Fn fn) {
  Paint(im, [](float, float) { return -1e9f; }, [&](float x, float y, float) { return fn(x, y); });
}
// Every pixel is replaced by Fn(x, y, current pixel) (premultiplied in and out).
template <class Fn>
void MapPixels(Img& im, Fn fn) {
  const float inv = 1.f / im.Ss;
  for (int py = 0; py < im.H; ++py)
    for (int px = 0; px < im.W; ++px) {
      Px& p = im.At(px, py);
      p = fn((px + 0.5f) * inv, (py + 0.5f) * inv, p);
    }
}

// Lighting of a bevelled edge: the outward gradient of Sdf at (x, y) against a light from the
// top left. Returns -1 (edge faces away) .. +1 (edge faces the light), fading to 0 at Width
// logical units inside the outline.
template <class Sdf>
float Bevel(Sdf sdf, float x, float y, float d, float width, float lightX = 0.6f) {
  if (-d > width) return 0;
  const float e = 0.25f;
  float gx = sdf(x + e, y) - sdf(x - e, y);
  float gy = sdf(x, y + e) - sdf(x, y - e);
  const float len = Len(gx, gy);
  if (len < 1e-6f) return 0;
  gx /= len;
  gy /= len;
  // Light comes from the top left, slightly more from above (LightX 0: straight from above,
  // for images the game also draws mirrored).
  const float ly = std::sqrt(std::max(0.f, 1 - lightX * lightX));
  const float lit = -(gx * lightX + gy * ly);
  return lit;
}

// ---- noise: periodic so textures tile; Seed selects an independent field ----
inline uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
  uint32_t h = a * 0x8DA6B343u ^ b * 0xD8163841u ^ c * 0xCB1AB31Fu ^ d * 0x9E3779B1u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}
inline float HashF(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
  return float(Hash(a, b, c, d) >> 8) / float(1 << 24);
}
// Gradient noise about -1..1 with period Px x Py lattice cells.
float Noise(float x, float y, int px, int py, uint32_t seed);
// Fractal sum of Octaves noise layers starting at period Px x Py (doubling each octave).
float Fbm(float x, float y, int px, int py, int octaves, uint32_t seed, float gain = 0.5f);
// Ridged fractal noise 0..1 (sharp crests), same periods.
float Ridged(float x, float y, int px, int py, int octaves, uint32_t seed);
// Cellular noise: distances to the nearest and second-nearest feature point (in cell units)
// and the nearest cell's id; periodic with Px x Py cells.
struct Cell {
  float F1, F2;
  uint32_t Id;
  float Cx, Cy;  // the nearest feature point
};
Cell Cellular(float x, float y, int px, int py, uint32_t seed, float jitter = 0.9f);
// Solid (3-D) gradient noise about -1..1 and its fractal sum, for textures on spheres.
float Noise3(float x, float y, float z, uint32_t seed);
float Fbm3(float x, float y, float z, int octaves, uint32_t seed, float gain = 0.5f);
// Non-periodic shortcut.
inline float Noise(float x, float y, uint32_t seed) { return Noise(x, y, 1 << 20, 1 << 20, seed); }
inline float Fbm(float x, float y, int octaves, uint32_t seed, float gain = 0.5f) {
  return Fbm(x, y, 1 << 16, 1 << 16, octaves, seed, gain);
}

// ---- image operations ----
// Averages K x K blocks (K = 0: Ss x Ss, giving the logical size) into a new image.
Img Downsample(const Img& big, int k = 0);
// Draws Src over Dst at pixel offset (Dx, Dy), multiplied by Opacity.
void Composite(Img& dst, const Img& src, int dx, int dy, float opacity = 1);
// Rotates the pixel grid a quarter turn counter-clockwise (the top goes to the left).
Img RotateCcw(const Img& im);
// A sub-rectangle of an image (outside parts transparent).
Img Crop(const Img& im, int x, int y, int w, int h);

// ---- text (FreeType with the DejaVu faces); a mask of coverage 0..1 ----
struct Mask {
  int W = 0, H = 0;
  int Baseline = 0;  // rows from the mask's top to the baseline
  std::vector<float> A;
  float At(int x, int y) const {
    return (x < 0 || y < 0 || x >= W || y >= H) ? 0.f : A[size_t(y) * W + x];
  }
};
enum class Face { Sans, SansBold, Mono, MonoBold, SerifBold };
// Renders Text at PixelSize (supersampled 4x and reduced). Tracking adds pixels between letters.
// Returns false (empty mask) when the font cannot be found.
bool TextMask(Face face, const std::string& text, float pixelSize, Mask& out, float tracking = 0);
// Paints the mask with its top-left at (X, Y) in pixels; Fill(x, y) gives the colour per pixel.
template <class Fn>
void PaintMask(Img& im, const Mask& m, int x0, int y0, Fn fill, float opacity = 1) {
  for (int y = 0; y < m.H; ++y)
    for (int x = 0; x < m.W; ++x) {
      const float a = m.A[size_t(y) * m.W + x] * opacity;
      const int px = x0 + x, py = y0 + y;
      if (a <= 0 || px < 0 || py < 0 || px >= im.W || py >= im.H) continue;
      Over(im.At(px, py), fill(float(px) + 0.5f, float(py) + 0.5f), a);
    }
}
// Engraved or embossed text: a light edge on one side, a dark edge on the other, then the fill.
void PaintTextEmbossed(Img& im, const Mask& m, int x0, int y0, const Rgba& fill,
                       const Rgba& light, const Rgba& dark, bool engraved);

// ---- the archive ----
// Converts premultiplied pixels to 0xAABBGGRR straight alpha.
void AppendPixels(const Img& im, std::vector<uint32_t>& out);
// Converts light (black-backed) pixels: colour as is, alpha the brightest channel.
void AppendLight(const Img& im, std::vector<uint32_t>& out);
// Alpha: ordinary straight-alpha images (transparent pixels take their neighbours' colour).
// Light: images drawn additively, on black: the colour is the light itself (the canvas adds it
// ignoring alpha) and alpha is the brightest channel, so alpha blending shows the same shape.
enum class Kind { Alpha, Light };
ArchiveEntry MakeEntry(const std::string& key, const std::vector<Img>& patterns,
                       Kind kind = Kind::Alpha);
// Splits one image into Count patterns of Width x Height, left to right.
std::vector<Img> SplitColumns(const Img& im, int width);

}  // namespace art
