// Drawing library of the asset builder: shapes, noise, image operations, text and archive output.
#include "assets/art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <filesystem>

namespace art {

// T is clamped, scaled to the stop range and the two stops around it mixed; the index is capped at
// size - 2 so T = 1 mixes the last pair at fraction 1. Three stops at T 0.75: 1.5 mixes stops 1
// and 2 half and half.
Rgba Ramp(const std::vector<Rgba>& stops, float t) {
  if (stops.empty()) return {};
  if (stops.size() == 1) return stops[0];
  t = Clamp01(t) * float(stops.size() - 1);
  const size_t i = std::min(size_t(t), stops.size() - 2);
  return Mix(stops[i], stops[i + 1], t - float(i));
}

// Pixel size is the logical size times Ss, rounded: 10 units at Ss 4 give 40 pixels; every pixel
// starts transparent.
Img::Img(int logicalW, int logicalH, float ss)
    : W(int(std::lround(logicalW * ss))), H(int(std::lround(logicalH * ss))), Ss(ss),
      P(size_t(W) * size_t(H)) {}

void Img::Clear(Px v) { std::fill(P.begin(), P.end(), v); }

// Projects the point onto the segment, clamped to its ends; a zero-length segment gives the
// distance to A.
float SdSegment(float x, float y, float ax, float ay, float bx, float by) {
  const float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
  const float len2 = bax * bax + bay * bay;
  const float h = len2 > 0 ? Clamp01((pax * bax + pay * bay) / len2) : 0.f;
  return Len(pax - bax * h, pay - bay * h);
}

// Fewer than three vertices count as far outside. The distance is the least over all edges, kept
// squared and rooted once; the sign flips for each edge spanning the point's row with the point on
// the matching side, so an odd count means inside.
float SdPolygon(float x, float y, const std::vector<V2>& v) {
  const size_t n = v.size();
  if (n < 3) return 1e9f;
  float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
  float s = 1;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    const float wx = x - v[i].x, wy = y - v[i].y;
    const float len2 = ex * ex + ey * ey;
    const float h = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0.f;
    const float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    const bool c1 = y >= v[i].y, c2 = y < v[j].y, c3 = ex * wy > ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

namespace {

inline int Wrap(int i, int p) {
  const int m = i % p;
  return m < 0 ? m + p : m;
}
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

struct GradTable {
  float X[256], Y[256];
  GradTable() {
    for (int i = 0; i < 256; ++i) {
      X[i] = std::cos(float(i) * 2 * kPi / 256);
      Y[i] = std::sin(float(i) * 2 * kPi / 256);
    }
  }
};
const GradTable kGrad;

// Folds bits 8..15 of the hash into the low byte to pick one of the 256 directions, then dots it
// with the offset from that corner.
inline float GradDot(uint32_t h, float dx, float dy) {
  const uint32_t i = (h ^ (h >> 8)) & 0xFF;
  return kGrad.X[i] * dx + kGrad.Y[i] * dy;
}

}  // namespace

// Periods below 1 are raised to 1 so Wrap never takes a zero modulus. Corners are wrapped by the
// period, so the field repeats every Px x Py cells, while offsets use the unwrapped fraction: x =
// -0.3 with Px 4 gives corners 3 and 0 and fraction 0.7.
float Noise(float x, float y, int px, int py, uint32_t seed) {
  px = std::max(px, 1);
  py = std::max(py, 1);
  const float fx0 = std::floor(x), fy0 = std::floor(y);
  const int ix = int(fx0), iy = int(fy0);
  const float fx = x - fx0, fy = y - fy0;
  const int x0 = Wrap(ix, px), x1 = Wrap(ix + 1, px);
  const int y0 = Wrap(iy, py), y1 = Wrap(iy + 1, py);
  const float n00 = GradDot(Hash(uint32_t(x0), uint32_t(y0), seed), fx, fy);
  const float n10 = GradDot(Hash(uint32_t(x1), uint32_t(y0), seed), fx - 1, fy);
  const float n01 = GradDot(Hash(uint32_t(x0), uint32_t(y1), seed), fx, fy - 1);
  const float n11 = GradDot(Hash(uint32_t(x1), uint32_t(y1), seed), fx - 1, fy - 1);
  const float u = Fade(fx), v = Fade(fy);
  return 1.41f * Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

// Not periodic: each of the eight cube corners (bits 0, 1, 2 of C for x, y, z) takes one of twelve
// gradients by hash modulo 12, and the dots are blended trilinearly with faded fractions.
float Noise3(float x, float y, float z, uint32_t seed) {
  static const float g[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                 {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                 {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
  const float fx0 = std::floor(x), fy0 = std::floor(y), fz0 = std::floor(z);
  const int ix = int(fx0), iy = int(fy0), iz = int(fz0);
  const float fx = x - fx0, fy = y - fy0, fz = z - fz0;
  float n[8];
  for (int c = 0; c < 8; ++c) {
    const int dx = c & 1, dy = (c >> 1) & 1, dz = (c >> 2) & 1;
    const float* gr = g[Hash(uint32_t(ix + dx), uint32_t(iy + dy), uint32_t(iz + dz), seed) % 12];
    n[c] = gr[0] * (fx - float(dx)) + gr[1] * (fy - float(dy)) + gr[2] * (fz - float(dz));
  }
  const float u = Fade(fx), v = Fade(fy), w = Fade(fz);
  const float x00 = Lerp(n[0], n[1], u), x10 = Lerp(n[2], n[3], u);
  const float x01 = Lerp(n[4], n[5], u), x11 = Lerp(n[6], n[7], u);
  return Lerp(Lerp(x00, x10, v), Lerp(x01, x11, v), w);
}

// Each octave doubles the frequency, multiplies the weight by Gain and shifts the seed by 7919;
// dividing by the summed weights keeps the range of one layer.
float Fbm3(float x, float y, float z, int octaves, uint32_t seed, float gain) {
  float sum = 0, amp = 1, norm = 0, f = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise3(x * f, y * f, z * f, seed + uint32_t(o) * 7919u);
    norm += amp;
    amp *= gain;
    f *= 2;
  }
  return sum / norm;
}

// As Fbm3, but the periods grow with the frequency so every layer repeats over the same area: Px 4
// at octave 2 samples x times 4 with period 16.
float Fbm(float x, float y, int px, int py, int octaves, uint32_t seed, float gain) {
  float sum = 0, amp = 1, norm = 0, f = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(x * f, y * f, int(px * f), int(py * f), seed + uint32_t(o) * 7919u);
    norm += amp;
    amp *= gain;
    f *= 2;
  }
  return sum / norm;
}

// Each layer 1 - |noise| peaks where the noise crosses zero and squaring sharpens those crests;
// weights halve per octave and the seed steps by 104729.
float Ridged(float x, float y, int px, int py, int octaves, uint32_t seed) {
  float sum = 0, amp = 1, norm = 0, f = 1;
  for (int o = 0; o < octaves; ++o) {
    const float n = 1 - std::fabs(Noise(x * f, y * f, int(px * f), int(py * f), seed + uint32_t(o) * 104729u));
    sum += amp * n * n;
    norm += amp;
    amp *= 0.5f;
    f *= 2;
  }
  return sum / norm;
}

// Searches the 3 x 3 cells around the point, each holding one feature point at its centre offset
// by up to Jitter / 2 each way. Ids hash the wrapped cell so they repeat each period, while the
// point sits in the unwrapped cell so distances stay continuous across the seam.
Cell Cellular(float x, float y, int px, int py, uint32_t seed, float jitter) {
  px = std::max(px, 1);
  py = std::max(py, 1);
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  Cell c{1e9f, 1e9f, 0, 0, 0};
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int cx = ix + i, cy = iy + j;
      const uint32_t id = Hash(uint32_t(Wrap(cx, px)), uint32_t(Wrap(cy, py)), seed);
      const float fx = float(cx) + 0.5f + jitter * (HashF(id, 1) - 0.5f);
      const float fy = float(cy) + 0.5f + jitter * (HashF(id, 2) - 0.5f);
      const float d = Len(x - fx, y - fy);
      if (d < c.F1) {
        c.F2 = c.F1;
        c.F1 = d;
        c.Id = id;
        c.Cx = fx;
        c.Cy = fy;
      } else if (d < c.F2) {
        c.F2 = d;
      }
    }
  return c;
}

// K 0 or less uses the rounded Ss, at least 1. The result has scale 1 and size W / K by H / K,
// dropping leftover rows and columns; a 40 x 40 image at Ss 4 gives 10 x 10 means of 4 x 4 blocks.
Img Downsample(const Img& big, int k) {
  if (k <= 0) k = std::max(1, int(std::lround(big.Ss)));
  Img out(big.W / k, big.H / k, 1);
  const float inv = 1.f / float(k * k);
  for (int y = 0; y < out.H; ++y)
    for (int x = 0; x < out.W; ++x) {
      Px s;
      for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
          const Px& p = big.At(x * k + i, y * k + j);
          s.r += p.r;
          s.g += p.g;
          s.b += p.b;
          s.a += p.a;
        }
      out.At(x, y) = {s.r * inv, s.g * inv, s.b * inv, s.a * inv};
    }
  return out;
}

// Premultiplied over: the source colour already carries its alpha, so only opacity scales it, and
// the destination keeps 1 - alpha of itself. Pixels landing outside Dst are skipped.
void Composite(Img& dst, const Img& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.H; ++y)
    for (int x = 0; x < src.W; ++x) {
      const int tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= dst.W || ty >= dst.H) continue;
      const Px& s = src.At(x, y);
      Px& d = dst.At(tx, ty);
      const float a = s.a * opacity;
      d.r = s.r * opacity + d.r * (1 - a);
      d.g = s.g * opacity + d.g * (1 - a);
      d.b = s.b * opacity + d.b * (1 - a);
      d.a = a + d.a * (1 - a);
    }
}

Img RotateCcw(const Img& im) {
  // Made at scale 1 so the sizes are exact pixel counts, then given the source's Ss so a later
  // Downsample with K 0 still knows the supersampling.
  Img out(im.H, im.W, 1);
  out.Ss = im.Ss;
  out.W = im.H;
  out.H = im.W;
  out.P.assign(size_t(out.W) * out.H, Px{});
  // The source's top row becomes the left column: out(x, y) = in(W - 1 - y, x).
  for (int y = 0; y < out.H; ++y)
    for (int x = 0; x < out.W; ++x) out.At(x, y) = im.At(im.W - 1 - y, x);
  return out;
}

// Parts of the rectangle outside the source keep the transparent pixels the new image starts with;
// X0 and Y0 may be negative.
Img Crop(const Img& im, int x0, int y0, int w, int h) {
  Img out(w, h, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      if (sx >= 0 && sy >= 0 && sx < im.W && sy < im.H) out.At(x, y) = im.At(sx, sy);
    }
  return out;
}

// ---- text ----

namespace {

// The first folder holding the face's file wins; an empty path means none has it.
std::string FontPath(Face face) {
  const char* name = "DejaVuSans.ttf";
  switch (face) {
    case Face::Sans: name = "DejaVuSans.ttf"; break;
    case Face::SansBold: name = "DejaVuSans-Bold.ttf"; break;
    case Face::Mono: name = "DejaVuSansMono.ttf"; break;
    case Face::MonoBold: name = "DejaVuSansMono-Bold.ttf"; break;
    case Face::SerifBold: name = "DejaVuSerif-Bold.ttf"; break;
  }
  const char* folders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                           "/usr/share/fonts/dejavu/", "/usr/local/share/fonts/"};
  for (const char* f : folders) {
    const std::string p = std::string(f) + name;
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

}  // namespace

bool TextMask(Face face, const std::string& text, float pixelSize, Mask& out, float tracking) {
  // Cleared first, so every false return leaves an empty mask.
  out = Mask{};
  const std::string path = FontPath(face);
  if (path.empty()) {
    static bool warned = false;
    if (!warned) std::fprintf(stderr, "kestor-assets: DejaVu fonts not found; artwork lettering left out\n");
    warned = true;
    return false;
  }
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  FT_Face ft = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &ft) != 0) {
    FT_Done_FreeType(lib);
    return false;
  }
  // Glyphs are drawn at 4 times the size and averaged down 4 x 4 afterwards; FreeType metrics are
  // 26.6 fixed point, hence the shifts by 6 and advances divided by 64.
  constexpr int kSs = 4;
  FT_Set_Pixel_Sizes(ft, 0, FT_UInt(std::lround(pixelSize * kSs)));
  const int ascent = int(ft->size->metrics.ascender >> 6);
  const int descent = int(-(ft->size->metrics.descender >> 6));
  // First pass: width.
  float pen = 0;
  int width = 0;
  for (unsigned char ch : text) {
    if (FT_Load_Char(ft, ch, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) != 0) continue;
    pen += float(ft->glyph->advance.x) / 64.f + tracking * kSs;
    width = std::max(width, int(std::ceil(pen)) + 2 * kSs);
  }
  // Width rounds up to whole output pixels plus one more, height to whole output pixels: width 37
  // gives (40 / 4 + 1) x 4 = 44.
  const int bigW = ((width + kSs - 1) / kSs + 1) * kSs;
  const int bigH = ((ascent + descent + 2 * kSs + kSs - 1) / kSs) * kSs;
  std::vector<float> big(size_t(bigW) * bigH, 0.f);
  // One output pixel of margin on the left and above the ascent; the baseline sits that far down.
  pen = float(kSs);
  const int base = ascent + kSs;
  for (unsigned char ch : text) {
    if (FT_Load_Char(ft, ch, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) continue;
    const FT_Bitmap& bm = ft->glyph->bitmap;
    const int gx = int(std::lround(pen)) + ft->glyph->bitmap_left;
    const int gy = base - ft->glyph->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned c = 0; c < bm.width; ++c) {
        const int x = gx + int(c), y = gy + int(r);
        if (x < 0 || y < 0 || x >= bigW || y >= bigH) continue;
        float& d = big[size_t(y) * bigW + x];
        d = std::min(1.f, d + bm.buffer[r * unsigned(bm.pitch) + c] / 255.f);
      }
    pen += float(ft->glyph->advance.x) / 64.f + tracking * kSs;
  }
  FT_Done_Face(ft);
  FT_Done_FreeType(lib);
  out.W = bigW / kSs;
  out.H = bigH / kSs;
  out.Baseline = base / kSs;
  out.A.assign(size_t(out.W) * out.H, 0.f);
  for (int y = 0; y < out.H; ++y)
    for (int x = 0; x < out.W; ++x) {
      float s = 0;
      for (int j = 0; j < kSs; ++j)
        for (int i = 0; i < kSs; ++i) s += big[size_t(y * kSs + j) * bigW + x * kSs + i];
      out.A[size_t(y) * out.W + x] = s / (kSs * kSs);
    }
  // Trim empty columns on both sides so placement by width is exact.
  int left = out.W, right = -1;
  for (int x = 0; x < out.W; ++x)
    for (int y = 0; y < out.H; ++y)
      if (out.A[size_t(y) * out.W + x] > 0.01f) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // No column above the 0.01 threshold, as with empty text: the untrimmed mask is kept.
  if (right < left) return true;
  Mask t;
  t.W = right - left + 1;
  t.H = out.H;
  t.Baseline = out.Baseline;
  t.A.resize(size_t(t.W) * t.H);
  for (int y = 0; y < t.H; ++y)
    for (int x = 0; x < t.W; ++x) t.A[size_t(y) * t.W + x] = out.A[size_t(y) * out.W + x + left];
  out = std::move(t);
  return true;
}

void PaintTextEmbossed(Img& im, const Mask& m, int x0, int y0, const Rgba& fill,
                       const Rgba& light, const Rgba& dark, bool engraved) {
  // Engraved puts the dark copy one pixel up and left and the light one down and right; embossed
  // swaps them. The fill goes last, so only one-pixel rims of the copies show.
  const int s = engraved ? 1 : -1;
  PaintMask(im, m, x0 - s, y0 - s, [&](float, float) { return dark; });
  PaintMask(im, m, x0 + s, y0 + s, [&](float, float) { return light; });
  PaintMask(im, m, x0, y0, [&](float, float) { return fill; });
}

// ---- archive output ----

void AppendPixels(const Img& im, std::vector<uint32_t>& out) {
  for (const Px& p : im.P) {
    // Alpha is clamped and colour divided by it to undo premultiplication, packed red lowest:
    // (0.25, 0, 0, 0.5) gives red 128 and alpha 128; zero alpha gives black.
    const float a = Clamp01(p.a);
    uint32_t r = 0, g = 0, b = 0;
    if (a > 0) {
      r = uint32_t(std::lround(Clamp01(p.r / a) * 255));
      g = uint32_t(std::lround(Clamp01(p.g / a) * 255));
      b = uint32_t(std::lround(Clamp01(p.b / a) * 255));
    }
    const uint32_t A = uint32_t(std::lround(a * 255));
    out.push_back(A << 24 | b << 16 | g << 8 | r);
  }
}

void AppendLight(const Img& im, std::vector<uint32_t>& out) {
  for (const Px& p : im.P) {
    const uint32_t r = uint32_t(std::lround(Clamp01(p.r) * 255));
    const uint32_t g = uint32_t(std::lround(Clamp01(p.g) * 255));
    const uint32_t b = uint32_t(std::lround(Clamp01(p.b) * 255));
    // Colour is kept unscaled and alpha is the brightest channel: (0.2, 0.6, 0.4) gives alpha 153.
    const uint32_t a = std::max({r, g, b});
    out.push_back(a << 24 | b << 16 | g << 8 | r);
  }
}

namespace {

// Fully transparent pixels take the colour of their visible neighbours, so that bilinear
// filtering of straight-alpha pixels never pulls a dark fringe into an edge.
void BleedEdges(std::vector<uint32_t>& px, int w, int h) {
  // Reads px and known while writing copies, so each pass reaches one ring further, at most six
  // pixels from any visible one; it stops early when a pass fills nothing. Any nonzero alpha
  // counts as visible.
  std::vector<uint32_t> next = px;
  std::vector<uint8_t> known(px.size());
  for (size_t i = 0; i < px.size(); ++i) known[i] = (px[i] >> 24) != 0;
  for (int pass = 0; pass < 6; ++pass) {
    bool changed = false;
    std::vector<uint8_t> nextKnown = known;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = size_t(y) * w + x;
        if (known[i]) continue;
        uint32_t r = 0, g = 0, b = 0, n = 0;
        for (int j = -1; j <= 1; ++j)
          for (int k = -1; k <= 1; ++k) {
            const int tx = x + k, ty = y + j;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            const size_t t = size_t(ty) * w + tx;
            if (!known[t]) continue;
            r += px[t] & 0xFF;
            g += (px[t] >> 8) & 0xFF;
            b += (px[t] >> 16) & 0xFF;
            ++n;
          }
        if (n == 0) continue;
        // Only colour is written; the alpha byte stays 0, so the pixel remains fully transparent.
        next[i] = (b / n) << 16 | (g / n) << 8 | (r / n);
        nextKnown[i] = 1;
        changed = true;
      }
    px = next;
    known = nextKnown;
    if (!changed) break;
  }
}

}  // namespace

// No patterns gives just the key with zero sizes. Sizes come from the first pattern; each pattern
// is converted and bled on its own, so colour never bleeds across pattern borders, and light
// patterns are not bled.
ArchiveEntry MakeEntry(const std::string& key, const std::vector<Img>& patterns, Kind kind) {
  ArchiveEntry e;
  e.Key = key;
  if (patterns.empty()) return e;
  e.PatternWidth = patterns[0].W;
  e.PatternHeight = patterns[0].H;
  e.PatternCount = int(patterns.size());
  e.Pixels.reserve(size_t(e.PatternWidth) * e.PatternHeight * e.PatternCount);
  for (const Img& p : patterns) {
    std::vector<uint32_t> one;
    one.reserve(p.P.size());
    if (kind == Kind::Light) {
      AppendLight(p, one);
    } else {
      AppendPixels(p, one);
      BleedEdges(one, p.W, p.H);
    }
    e.Pixels.insert(e.Pixels.end(), one.begin(), one.end());
  }
  return e;
}

// Only whole columns are taken, left to right, and leftover columns are dropped: width 100 with
// Width 32 gives three patterns.
std::vector<Img> SplitColumns(const Img& im, int width) {
  std::vector<Img> out;
  for (int x = 0; x + width <= im.W; x += width) out.push_back(Crop(im, x, 0, width, im.H));
  return out;
}

}  // namespace art
