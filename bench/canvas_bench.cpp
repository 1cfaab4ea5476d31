// Canvas speed: a heavy flight-like frame, and two workloads compared with pixman and SDL2's software renderer.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "platform/canvas.h"
#include "platform/images.h"

namespace {

// Packs channels as 0xAABBGGRR with red in the low byte. Rgba(255, 0, 0, 128) is 0x800000FF, the
// order that ToPixman and SdlTarget::Texture later reshuffle for the peers.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}
// Rounds to the nearest byte and clamps both ends: -3 gives 0, 127.4 gives 127, 127.5 gives 128
// and 300 gives 255.
uint32_t Clamp8(double v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<uint32_t>(v + 0.5); }

// Small deterministic generator so every renderer draws the same scene.
struct Lcg {
  uint32_t s;
  // The state moves on with every call, so the number and order of calls fixes the whole scene.
  // One extra draw anywhere in the Scene constructor shifts every value after it.
  uint32_t Next() { return s = s * 1664525u + 1013904223u; }
  // Drops the low eight bits before taking the remainder, which gives 0 to n - 1. n must be
  // positive, since zero would divide by zero.
  int Below(int n) { return static_cast<int>((Next() >> 8) % static_cast<uint32_t>(n)); }
};

// A round glow on a transparent background: bright core, soft edge (additive art).
std::vector<uint32_t> GlowPixels(int size, uint32_t tint) {
  // Pixels outside the circle stay 0: fully transparent and black.
  std::vector<uint32_t> px(size * size, 0);
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance of the pixel centre from the image centre, in radii. For size 48, r is 24, pixel
      // (23, 23) gives about 0.03 and k is about 0.94.
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
      if (d >= 1.0) continue;
      // Squared falloff: the colour drops to a quarter at half the radius while alpha stays 255,
      // so the glow fades by darkening, which suits additive drawing.
      const double k = (1.0 - d) * (1.0 - d);
      px[y * size + x] = Rgba(Clamp8(k * (tint & 0xFF)), Clamp8(k * ((tint >> 8) & 0xFF)),
                              Clamp8(k * ((tint >> 16) & 0xFF)), 255);
    }
  return px;
}

// A cloudy 256 x 256 layer with smoothly varying alpha (like the sun and fog layers).
std::vector<uint32_t> CloudPixels(int seed) {
  std::vector<uint32_t> px(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // v stays within 0 to 1, since it is 0.5 plus two terms of at most 0.25 each. The seed
      // shifts the phases so each of the five layers differs.
      const double v = 0.5 + 0.25 * std::sin((x + seed * 13) * 0.05) * std::cos((y - seed * 7) * 0.043) +
                       0.25 * std::sin((x + y) * 0.021 + seed);
      // Distance to the nearest border divided by 40, so alpha ramps from 0 at the border to full
      // 40 pixels in. At x = 10, y = 100, alpha is a quarter of v.
      const double edge = std::min({x, y, 255 - x, 255 - y}) / 40.0;
      const double a = std::min(1.0, edge) * v;
      px[y * 256 + x] = Rgba(Clamp8(200 * v + 40), Clamp8(180 * v + 50), Clamp8(255 * v), Clamp8(a * 255));
    }
  return px;
}

// Eight 32 x 256 columns of a ground texture.
std::vector<uint32_t> GroundPixels() {
  // Eight 32-wide columns stored one after another, each as 256 rows of 32 pixels.
  std::vector<uint32_t> px(32 * 256 * 8);
  for (int p = 0; p < 8; ++p)
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 32; ++x) {
        // The x counted across all columns, so the pattern runs on from one column into the next.
        const int gx = p * 32 + x;
        // v stays within 0.2 to 1.0, so no channel reaches black.
        const double v = 0.6 + 0.2 * std::sin(gx * 0.2) * std::sin(y * 0.15) + 0.2 * std::sin((gx ^ y) * 0.7);
        px[(p * 256 + y) * 32 + x] = Rgba(Clamp8(150 * v), Clamp8(120 * v), Clamp8(90 * v), 255);
      }
  return px;
}

// 96 glyph cells of 8 x 14 with one-bit alpha, like a small bitmap font.
std::vector<uint32_t> GlyphPixels() {
  // Cells are stacked vertically in an 8-wide strip: cell g takes rows g*14 to g*14+13.
  std::vector<uint32_t> px(8 * 14 * 96, 0);
  for (int g = 0; g < 96; ++g)
    for (int y = 2; y < 12; ++y)
      for (int x = 1; x < 7; ++x)
        if (((g * 7 + x * 3 + y * 5) % 4) != 0) px[(g * 14 + y) * 8 + x] = 0xFFFFFFFFu;
  return px;
}

// Placement of the five large layers, shared by the frame and workload (b).
constexpr int kLayerX[5] = {-64, 160, 300, -20, 100};
// Several positions are negative or far right (300 + 384 = 684). The scaled layers therefore cross
// the edges of the 512 x 384 area the peers draw into, and every renderer has to clip.
constexpr int kLayerY[5] = {-40, 10, -100, 120, 60};

// Every image and placement the benchmarks share. It is built once, so ours and both peers draw
// from identical pixels.
struct Scene {
  ImageHandle Layers[5] = {};
  ImageHandle Ground = 0, Glyphs = 0;
  ImageHandle Glow[4] = {};
  ImageHandle Sprite48 = 0;
  TPoint Stars[256];
  struct Sprite {
    int X, Y, Angle, Scale, Image;
  } Sprites[160], Peers[160];
  // Raw pixels kept after the images are made, because the pixman and SDL workloads build their
  // own sources from them.
  std::vector<uint32_t> Glow48, LayerPx[5];

  Scene() {
    for (int i = 0; i < 5; ++i) {
      LayerPx[i] = CloudPixels(i);
      Layers[i] = CreateImage(256, 256, 1, LayerPx[i].data(), fmtARGB8888);
    }
    const auto ground = GroundPixels();
    // The count 8 matches the eight 32 x 256 columns that GroundPixels lays out one after another.
    Ground = CreateImage(32, 256, 8, ground.data(), fmtARGB8888);
    const auto glyphs = GlyphPixels();
    // One-bit-alpha format, which fits the all-or-nothing glyph pixels.
    Glyphs = CreateImage(8, 14, 96, glyphs.data(), fmtARGB1555);
    const int sizes[4] = {32, 40, 48, 64};
    for (int i = 0; i < 4; ++i) {
      const auto g = GlowPixels(sizes[i], Rgba(255, 190, 90, 255));
      Glow[i] = CreateImage(sizes[i], sizes[i], 1, g.data(), fmtARGB8888);
    }
    // A second glow with its own tint, for workload (a). It is kept as pixels so the peers can be
    // given the same art.
    Glow48 = GlowPixels(48, Rgba(255, 200, 120, 255));
    Sprite48 = CreateImage(48, 48, 1, Glow48.data(), fmtARGB8888);
    // Fixed seed: Stars and then Sprites and Peers draw from one sequence, in this order.
    Lcg rng{12345};
    for (TPoint& s : Stars) s = {rng.Below(512), rng.Below(384)};
    // Inside each braced list the calls run left to right, as the language requires. Sprites get X
    // from -24 to 535, Y from -24 to 405 and Scale from 128 to 384 over 256, and Image picks one
    // of the four Glow sizes. Peers get angles spread from 0 to 254 and scales from 256 (i = 0) to
    // 486 (i = 159).
    for (int i = 0; i < 160; ++i) {
      // Particles: 32 to 64 px art drawn at half to one and a half times its size.
      Sprites[i] = {rng.Below(560) - 24, rng.Below(430) - 24, rng.Below(256), 128 + rng.Below(257),
                    rng.Below(4)};
      // Workload (a): every sprite at its own angle, scaled 1.0 to 1.9.
      Peers[i] = {rng.Below(512), rng.Below(384), (i * 256) / 160, 256 + (i * 230) / 159, 0};
    }
  }
};

Scene& TheScene() {
  // A function-local static, built on first use. Every benchmark calls TheScene before its timed
  // loop, so building the images is never timed.
  static Scene scene;
  return scene;
}

// Warm tint shared by the frame's layers, workload (b) and the pixman and SDL copies of it, so all
// three tint alike.
const uint32_t kTint = Rgba(255, 220, 180, 255);

void DrawFlightFrame(Canvas& c, const Scene& s) {
  // Filtering stays on for the whole frame.
  c.SetFiltering(true);
  c.Clear(Rgba(0, 0, 8, 255));
  c.PlotPoints(s.Stars, 255, Rgba(255, 255, 255, 200), fxAddAlpha);
  for (int i = 0; i < 5; ++i)
    c.DrawImageScaledColored(s.Layers[i], kLayerX[i], kLayerY[i], 384, kTint, 0, fxBlend);
  // The 17 quads of 32 pixels span -16 to 528, past both sides. Each quad's right height is the
  // next quad's left height, so the strip is unbroken: i = 0 runs from 200 to 237 and i = 1 starts
  // at 237.
  for (int i = 0; i < 17; ++i) {
    const int x = i * 32 - 16, y = 200 + (i * 37) % 60, y2 = 200 + ((i + 1) * 37) % 60;
    // The i % 8 argument cycles through the eight ground columns.
    c.ShadedTextureQuad(s.Ground, x, y, x, y + 256, x + 32, y2 + 256, x + 32, y2, 255, 0, 0, 255, i % 8,
                        fxOpaque);
  }
  // The Image field picks among the four glow sizes.
  for (const auto& p : s.Sprites)
    c.DrawImageRotated(s.Glow[p.Image], p.X, p.Y, p.Angle, p.Scale, 0, fxAdd);
  // 200 glyphs in a 10 by 20 grid, cycling through the 96 cells.
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 20; ++col)
      c.DrawImageColored(s.Glyphs, 8 + col * 8, 20 + row * 16, Rgba(0, 255, 0, 255), (row * 20 + col) % 96,
                         fxBlend);
  // Four lines in different directions, one of them part transparent.
  c.WuLine(10, 370, 500, 300, Rgba(255, 255, 255, 255));
  c.WuLine(10, 300, 500, 370, Rgba(255, 0, 0, 255));
  c.WuLine(256, 0, 300, 383, Rgba(0, 255, 0, 255));
  c.WuLine(0, 0, 511, 383, Rgba(0, 128, 255, 200));
}

// The canvas is not cleared between iterations, since DrawFlightFrame clears first. The pixel read
// keeps the drawing from being optimised away.
void BM_FlightFrame(benchmark::State& state) {
  auto canvas = std::make_unique<Canvas>();
  Scene& s = TheScene();
  for (auto _ : state) {
    DrawFlightFrame(*canvas, s);
    benchmark::DoNotOptimize(canvas->Pixels()[1000]);
  }
}

// A full-surface clear: the memory floor every frame pays, for reading the other figures.
void BM_Clear(benchmark::State& state) {
  auto canvas = std::make_unique<Canvas>();
  uint32_t color = 0;
  for (auto _ : state) {
    // A fresh colour each iteration, so no clear repeats the previous value.
    canvas->Clear(++color);
    benchmark::DoNotOptimize(canvas->Pixels()[1000]);
  }
}

// ---- Workload (a): 160 rotated, scaled, additive, bilinear 48 x 48 sprites.
void BM_SpritesOurs(benchmark::State& state) {
  auto canvas = std::make_unique<Canvas>();
  Scene& s = TheScene();
  // Set once before the loop, since nothing inside changes it.
  canvas->SetFiltering(true);
  for (auto _ : state) {
    canvas->Clear(0);
    // Sprite48 rather than Glow, so the peers can be given the very same pixels from Glow48.
    for (const auto& p : s.Peers) canvas->DrawImageRotated(s.Sprite48, p.X, p.Y, p.Angle, p.Scale, 0, fxAdd);
    benchmark::DoNotOptimize(canvas->Pixels()[1000]);
  }
}

// Straight 0xAABBGGRR to premultiplied 0xAARRGGBB (pixman a8r8g8b8).
std::vector<uint32_t> ToPixman(const std::vector<uint32_t>& px, uint32_t tint) {
  std::vector<uint32_t> out(px.size());
  for (size_t i = 0; i < px.size(); ++i) {
    // Each channel is tinted, then multiplied by alpha, and red and blue swap places. With a white
    // tint, Rgba(255, 0, 0, 128), which is 0x800000FF, becomes 0x80800000.
    const uint32_t p = px[i], a = p >> 24;
    auto ch = [&](int sh, int tsh) { return (((p >> sh) & 0xFF) * ((tint >> tsh) & 0xFF) / 255) * a / 255; };
    out[i] = a << 24 | ch(0, 0) << 16 | ch(8, 8) << 8 | ch(16, 16);
  }
  return out;
}

struct PixmanTarget {
  // Bits must be declared before Image. Members initialise in declaration order, and Image wraps
  // Bits.data(), which would not exist yet the other way round.
  std::vector<uint32_t> Bits = std::vector<uint32_t>(512 * 384);
  pixman_image_t* Image = pixman_image_create_bits(PIXMAN_a8r8g8b8, 512, 384, Bits.data(), 512 * 4);
  // Runs before Bits is destroyed, so the image never outlives its memory.
  ~PixmanTarget() { pixman_image_unref(Image); }
  // Writes opaque black straight into the memory, without going through pixman.
  void Clear() { std::fill(Bits.begin(), Bits.end(), 0xFF000000u); }
};

// Fills the top two rows of an affine matrix, leaving the bottom row as identity, and converts it
// to pixman's fixed-point form. Pixman applies it to destination coordinates to find the source
// pixel.
void SetTransform(pixman_image_t* img, double a, double b, double c, double d, double e, double f) {
  pixman_f_transform ft;
  pixman_f_transform_init_identity(&ft);
  ft.m[0][0] = a; ft.m[0][1] = b; ft.m[0][2] = c;
  ft.m[1][0] = d; ft.m[1][1] = e; ft.m[1][2] = f;
  pixman_transform t;
  pixman_transform_from_pixman_f_transform(&t, &ft);
  pixman_image_set_transform(img, &t);
}

void BM_SpritesPixman(benchmark::State& state) {
  Scene& s = TheScene();
  PixmanTarget target;
  // A white tint leaves colours unchanged, so this only premultiplies and reorders Glow48. bits
  // must outlive src, which points into it.
  auto bits = ToPixman(s.Glow48, 0xFFFFFFFFu);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, 48, 48, bits.data(), 48 * 4);
  // With no repeat mode set, samples outside the 48 x 48 sprite are transparent, which ADD leaves
  // unchanged.
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    target.Clear();
    for (const auto& p : s.Peers) {
      // The 0 to 255 angle spans a full turn and the scale is based on 256: Angle 64 is a quarter
      // turn and Scale 384 is 1.5.
      const double t = p.Angle * 2 * std::numbers::pi / 256, k = p.Scale / 256.0;
      // Dividing by k turns screen distances into sprite distances: at scale 2, ten screen pixels
      // cover five sprite pixels.
      const double cs = std::cos(t) / k, sn = std::sin(t) / k;
      // Screen to sprite: the inverse clockwise turn about the centre, divided by the scale.
      SetTransform(src, cs, sn, 24 - cs * p.X - sn * p.Y, -sn, cs, 24 + sn * p.X - cs * p.Y);
      // Half the side of a square sure to hold the turned sprite: its half-diagonal at this scale
      // plus one pixel. At scale 1, 24 times 1.414 rounds up to 34, so r is 35 and a 70 x 70
      // square is composited.
      const int r = static_cast<int>(std::ceil(24 * k * std::numbers::sqrt2)) + 1;
      // The source origin equals the destination origin because the transform already maps screen
      // positions.
      pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, target.Image, p.X - r, p.Y - r, 0, 0, p.X - r,
                               p.Y - r, 2 * r, 2 * r);
    }
    benchmark::DoNotOptimize(target.Bits[1000]);
  }
  pixman_image_unref(src);
}

struct SdlTarget {
  // Created before the constructor body runs, so the renderer made there can draw into it.
  SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormat(0, 512, 384, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* Renderer = nullptr;
  SdlTarget() {
    // Set before any texture exists, since SDL reads this hint when a texture is created.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Renderer = SDL_CreateSoftwareRenderer(Surface);
  }
  ~SdlTarget() {
    // The renderer goes first, then the surface it draws into.
    SDL_DestroyRenderer(Renderer);
    SDL_FreeSurface(Surface);
  }
  // Straight alpha 0xAABBGGRR pixels as an ARGB8888 texture.
  SDL_Texture* Texture(const std::vector<uint32_t>& px, int w, int h) {
    std::vector<uint32_t> argb(px.size());
    for (size_t i = 0; i < px.size(); ++i) {
      const uint32_t p = px[i];
      // Swaps bytes 0 and 2 and keeps alpha and green, so 0x80112233 becomes 0x80332211. Alpha
      // stays straight, not premultiplied.
      argb[i] = (p & 0xFF00FF00u) | (p & 0xFF) << 16 | ((p >> 16) & 0xFF);
    }
    SDL_Texture* t = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    // The pitch is the width in bytes. SDL copies the pixels, so argb may be freed when this
    // returns.
    SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
  }
  void Clear() {
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
  }
};

void BM_SpritesSdl(benchmark::State& state) {
  Scene& s = TheScene();
  SdlTarget target;
  // Without a renderer the benchmark is reported as skipped with an error instead of drawing.
  if (!target.Renderer) {
    state.SkipWithError("no SDL software renderer");
    return;
  }
  SDL_Texture* tex = target.Texture(s.Glow48, 48, 48);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
  for (auto _ : state) {
    target.Clear();
    for (const auto& p : s.Peers) {
      const double k = p.Scale / 256.0;
      // A square of the scaled sprite size centred on the point: scale 1.5 gives 72 pixels, placed
      // 36 up and 36 left.
      const int size = static_cast<int>(std::lround(48 * k));
      const SDL_Rect dst{p.X - size / 2, p.Y - size / 2, size, size};
      // SDL takes degrees, so 256 steps make 360 and Angle 64 is 90. A null centre turns the
      // sprite about the middle of dst.
      SDL_RenderCopyEx(target.Renderer, tex, nullptr, &dst, p.Angle * 360.0 / 256.0, nullptr, SDL_FLIP_NONE);
    }
    // SDL may batch drawing, so the flush makes sure the surface holds the frame before the pixel
    // is read.
    SDL_RenderFlush(target.Renderer);
    benchmark::DoNotOptimize(static_cast<uint32_t*>(target.Surface->pixels)[1000]);
  }
  SDL_DestroyTexture(tex);
}

// ---- Workload (b): five 256 x 256 layers at 1.5x, bilinear, alpha blended, tinted.
void BM_LayersOurs(benchmark::State& state) {
  auto canvas = std::make_unique<Canvas>();
  Scene& s = TheScene();
  canvas->SetFiltering(true);
  for (auto _ : state) {
    canvas->Clear(0);
    for (int i = 0; i < 5; ++i)
      canvas->DrawImageScaledColored(s.Layers[i], kLayerX[i], kLayerY[i], 384, kTint, 0, fxBlend);
    benchmark::DoNotOptimize(canvas->Pixels()[1000]);
  }
}

void BM_LayersPixman(benchmark::State& state) {
  Scene& s = TheScene();
  PixmanTarget target;
  std::vector<uint32_t> bits[5];
  pixman_image_t* src[5];
  for (int i = 0; i < 5; ++i) {
    bits[i] = ToPixman(s.LayerPx[i], kTint);  // tinted once, ahead: the fastest way pixman has
    src[i] = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, bits[i].data(), 256 * 4);
    pixman_image_set_filter(src[i], PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // PAD extends the edge pixels beyond the 256 x 256 image, so samples just outside the border
    // take edge values instead of transparency.
    pixman_image_set_repeat(src[i], PIXMAN_REPEAT_PAD);
    // Maps a screen point back into the layer as (screen - position) / 1.5. Screen x = kLayerX +
    // 384 lands on 256, the right edge.
    SetTransform(src[i], 1 / 1.5, 0, -kLayerX[i] / 1.5, 0, 1 / 1.5, -kLayerY[i] / 1.5);
  }
  for (auto _ : state) {
    target.Clear();
    for (int i = 0; i < 5; ++i)
      pixman_image_composite32(PIXMAN_OP_OVER, src[i], nullptr, target.Image, kLayerX[i], kLayerY[i], 0, 0,
                               kLayerX[i], kLayerY[i], 384, 384);
    benchmark::DoNotOptimize(target.Bits[1000]);
  }
  for (auto* p : src) pixman_image_unref(p);
}

void BM_LayersSdl(benchmark::State& state) {
  Scene& s = TheScene();
  SdlTarget target;
  if (!target.Renderer) {
    state.SkipWithError("no SDL software renderer");
    return;
  }
  SDL_Texture* tex[5];
  for (int i = 0; i < 5; ++i) {
    tex[i] = target.Texture(s.LayerPx[i], 256, 256);
    SDL_SetTextureBlendMode(tex[i], SDL_BLENDMODE_BLEND);
    // Tints with colour modulation at draw time, taking the channels from kTint in Rgba order,
    // rather than baking the tint into the pixels as the pixman version does.
    SDL_SetTextureColorMod(tex[i], kTint & 0xFF, (kTint >> 8) & 0xFF, (kTint >> 16) & 0xFF);
  }
  for (auto _ : state) {
    target.Clear();
    for (int i = 0; i < 5; ++i) {
      // Stretches 256 to 384, the same 1.5x as the other two renderers.
      const SDL_Rect dst{kLayerX[i], kLayerY[i], 384, 384};
      SDL_RenderCopy(target.Renderer, tex[i], nullptr, &dst);
    }
    SDL_RenderFlush(target.Renderer);
    benchmark::DoNotOptimize(static_cast<uint32_t*>(target.Surface->pixels)[1000]);
  }
  for (auto* t : tex) SDL_DestroyTexture(t);
}

// Nine repetitions make the median the fifth run. ReportAggregatesOnly prints the aggregates
// instead of each repetition.
constexpr int kRepetitions = 9;
BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_FlightFrame)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SpritesOurs)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpritesPixman)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpritesSdl)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_LayersOurs)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_LayersPixman)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_LayersSdl)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

// Collects the median of each canvas benchmark, so the ratios to the peers can be printed after the run.
class CanvasRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Median CPU time per iteration: steadier than wall time when the machine is shared.
  std::map<std::string, double> Medians;
  // Stores only the median rows, keyed by function name, then prints every row as the plain
  // console reporter would. GetAdjustedCPUTime is in each benchmark's unit, which is microseconds
  // for all the canvas ones, so the ratios compare like with like.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.aggregate_name == "median") Medians[r.run_name.function_name] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    auto ratio = [&](const char* ours, const char* peer) {
      const auto a = Medians.find(ours), b = Medians.find(peer);
      // A pair prints nothing when either benchmark is absent or the peer's time is not positive,
      // which also avoids dividing by zero.
      if (a == Medians.end() || b == Medians.end() || b->second <= 0) return;
      std::printf("  %-16s / %-16s = %.2f\n", ours, peer, a->second / b->second);
    };
    // Nothing is printed when no median was collected, for example when only benchmarks without
    // repetitions ran.
    if (Medians.empty()) return;
    std::printf("\nCanvas time ratios (median CPU time, ours / peer; below 1 means ours is faster):\n");
    ratio("BM_SpritesOurs", "BM_SpritesPixman");
    ratio("BM_SpritesOurs", "BM_SpritesSdl");
    ratio("BM_LayersOurs", "BM_LayersPixman");
    ratio("BM_LayersOurs", "BM_LayersSdl");
    const auto frame = Medians.find("BM_FlightFrame");
    const auto clear = Medians.find("BM_Clear");
    if (frame != Medians.end()) {
      // Printed as microseconds, which holds because BM_FlightFrame is registered with
      // kMicrosecond.
      std::printf("  heavy flight frame median CPU time: %.0f us (goal 2000 us)", frame->second);
      if (clear != Medians.end() && clear->second > 0)
        std::printf(", %.0f full clears", frame->second / clear->second);
      std::printf("\n");
    }
  }
};

// The one main of kt_bench: runs every benchmark in bench/, then prints the canvas ratios.
int main(int argc, char** argv) {
  // Removes the benchmark flags from argv, so anything left over is unrecognised.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Replaces the default console output while printing the same rows, so the medians are gathered
  // during the run.
  CanvasRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Runs after every benchmark has finished, so all medians are in.
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
